/*
 * Holds a background layer's defaults and the fields its record has in each file version.
 * Registration follows the order of the file body, so the version branches must stay where they
 * are.
 */
#include "data/stage/cBackLayer.h"

cBackLayer::cBackLayer() {
    Register(dwDataVersion);
    SetDefaults();
}

void cBackLayer::SetDefaults() {
    // Clear comes first because it would wipe the defaults set below.
    Clear();
    m_bShow = 1;
    m_nFillColor = 16;
    m_dScrollX = 0.1;
    m_dScrollY = 0.1;
}

void cBackLayer::RegisterFields(uint32_t version) {
    ClearRefs();
    if (version >= 62) AddField4(&m_bShow, 1);
    AddField4(&m_bFill, 1);
    AddField4(&m_nFillColor, 1);
    AddField4(&m_nFront, 1);
    if (version <= 60) {
        AddField4(&m_nDropped[0], 1);
        AddField4(&m_nDropped[1], 1);
    } else {
        AddField8(&m_dScrollX, 1);
        AddField8(&m_dScrollY, 1);
    }
    if (version >= 61) {
        AddField4(&m_bMoveX, 1);
        AddField4(&m_bMoveY, 1);
    }
    if (version >= LAYER_SPEED_VERSION) {
        AddField8(&m_dSpeedX, 1);
        AddField8(&m_dSpeedY, 1);
    }
    AddString(&m_strFile);
    // Version 61 has two 4-byte values here, version 62 and later two 8-byte offsets, and older
    // files nothing.
    if (version == 61) {
        AddField4(&m_nDropped[0], 1);
        AddField4(&m_nDropped[1], 1);
    } else if (version >= 62) {
        AddField8(&m_dOffsetX, 1);
        AddField8(&m_dOffsetY, 1);
    }
}
