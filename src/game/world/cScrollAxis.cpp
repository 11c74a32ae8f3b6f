/*
 * Moves a view along one map axis: SetRange sets the limits, and Clamp pulls the position back
 * inside them after each Advance.
 */
#include "game/world/cScrollAxis.h"

#include "data/stage/cStageData.h"

void cScrollAxis::Clamp() {
    if (m_dPos > m_nMin) {
        if (m_dPos + m_nView < m_nMax) {
            m_bAtEdge = 0;
            return;
        }
        m_dPos = m_nMax - m_nView;
        if (m_dPos >= m_nMin) {
            m_bAtEdge = 1;
            return;
        }
    }
    // At the minimum, or a range narrower than the view: the view starts at the minimum.
    m_dPos = m_nMin;
    m_bAtEdge = 1;
}

void cScrollAxis::Advance() {
    m_dPos += m_dAutoSpeed;
    Clamp();
}

int cScrollAxis::SetAutoScroll(int on, int speed) {
    if (on) {
        m_bAuto = 1;
        // The frame's movement is shared among its sub-steps: speed 20 at m_dHitLevel 4 gives 2.0
        // / 4 = 0.5 pixel per Advance.
        m_dAutoSpeed = speed * 0.1 / recStage.m_dHitLevel;
    } else {
        m_dAutoSpeed = 0;
        m_bAuto = 0;
    }
    return 0;
}

void cScrollAxis::SetRange(int minCell, int maxCell, int limitMin, int limitMax) {
    m_nMin = limitMin ? m_nAreaMin + minCell * 32 : m_nAreaMin;
    if (limitMax) {
        // The last cell counts whole: maxCell 19 ends 640 pixels past m_nAreaMin.
        m_nMax = m_nAreaMin + maxCell * 32 + 32;
        if (m_nMax < m_nMin) m_nMax = m_nMin;
    } else {
        m_nMax = m_nAreaMax;
    }
}
