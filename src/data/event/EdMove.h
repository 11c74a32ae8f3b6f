#pragma once
// The movement settings of a command: the movement commands, the warp and the jump.
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "support/DataRecord.h"

// cEdMove::m_nSpec of a warp: by direction and distance, the same from target 1 to 4, to a point.
enum { WARP_BY_DIR = 0, WARP_FROM_TARGET1 = 1, WARP_FROM_TARGET4 = 4, WARP_TO_POINT = 5 };

class cEdMove : public cDataRecord {
public:
    cEdMove();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    // Every field 0 except those a new movement of the authoring tool starts with.
    void SetDefaults();

    // Straight move: 0 by direction, 1 to a target point; warp: 0 direction and distance, 1 to 4 the
    // same from target 1 to 4, 5 to a target point.
    int8_t m_nSpec = 0;
    int8_t m_nDir = 0;
    int16_t m_nAngle = 0;
    int16_t m_nAngleAdd = 0;
    int8_t m_bMirrorAngle = 0;
    int8_t m_bUseX = 0;
    int8_t m_bUseY = 0;
    int16_t m_nTargetX = 0;
    int16_t m_nTargetY = 0;
    int16_t m_nTargetDotX = 0;
    int16_t m_nTargetDotY = 0;
    int8_t m_nCoord = 0;
    int8_t m_nUnit = 0;
    int8_t m_nAnchor = 0;
    int8_t m_bUntilTarget = 0;
    int8_t m_bFixX = 0;
    int8_t m_bFixY = 0;
    int8_t m_bMirrorX = 0;
    int8_t m_bMirrorY = 0;
    int8_t m_bFollowFacing = 0;
    int8_t m_bStopAtTarget = 0;
    int8_t m_bKeepFacing = 0;
    int8_t m_nTiming = 0;
    // Tenths of a pixel per frame.
    int16_t m_nSpeed = 0;
    int16_t m_nSpeedAdd = 0;
    int16_t m_nDist = 0;
    int16_t m_nDistAdd = 0;
    int8_t m_nDistUnit = 0;
    int16_t m_nHoming = 0;
    int16_t m_nHomingAdd = 0;
    int8_t m_bInertia = 0;
    int16_t m_nAccel = 0;
    double m_dFactor = 0;
    int8_t m_nAnimeMode = 0;
    int8_t m_nTarget = 0;
};

// The pointer gets a new movement with the defaults of its own.
void NewEdMove(boost::shared_ptr<cEdMove>& move);
