/*
 * Registers the cleared flag and best value of a challenge stage.
 */
#include "data/player/cStageClear.h"

cStageClear::cStageClear() {
    Register(dwDataVersion);
    Clear();
}

void cStageClear::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bCleared, 1);
    AddField4(&m_nBest, 1);
}
