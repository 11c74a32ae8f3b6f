#include "game/world/cScreenColor.h"

#include "media/graphics/DDState.h"
#include "support/MathConst.h"

void cScreenColor::Change(int red, int green, int blue, int strength, int mode, int time, int flash, int repeat) {
    // Nothing to return from: Direct3D has no change running, a palette display no tint applied.
    if (mode != 0 && (lpDTCon ? !m_bActive : nBpp == 8 && !m_bTinted)) return;
    m_byPrevRed = m_byRed;
    m_byPrevGreen = m_byGreen;
    m_byPrevBlue = m_byBlue;
    m_nPrevStrength = m_nStrength;
    m_nPrevAlpha = m_nAlpha;
    m_byRed = static_cast<uint8_t>(red);
    m_byGreen = static_cast<uint8_t>(green);
    m_byBlue = static_cast<uint8_t>(blue);
    m_nStrength = strength;
    m_nMode = mode;
    m_nTime = WrapMul(time, 6);
    m_bFlash = flash;
    m_nRepeat = repeat;
    m_bActive = 1;
    m_nCounter = 0;
    m_nFlashes = 0;
    if (mode == 0) {
        m_nAlpha = 0;
        m_bTinted = 1;
        return;
    }
    // The return starts from the tint now on screen.
    m_byRed = m_byPrevRed;
    m_byGreen = m_byPrevGreen;
    m_byBlue = m_byPrevBlue;
    m_nStrength = m_nPrevStrength;
    m_nAlpha = m_nPrevAlpha;
}
