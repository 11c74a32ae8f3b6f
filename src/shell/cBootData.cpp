/*
 * Registers the two start-up answers as record fields and presets drawing mode 1.
 */
#include "shell/cBootData.h"

cBootData recBoot;

cBootData::cBootData() {
    Register(dwDataVersion);
    Clear();
    m_nDrawMode = 1;
}

void cBootData::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nDrawMode, 1);
    AddField4(&m_bNoAsk, 1);
}
