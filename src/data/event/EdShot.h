#pragma once
// The settings of a shot, a sword swing or a summon. A command holds one through a shared pointer; a
// shot in play keeps a copy.
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "support/DataRecord.h"

// What a summoned block does with the cell it is put in.
enum { PUT_BLOCK = 0, PUT_ERASE = 1, PUT_TOGGLE = 2 };

class cEdShot : public cDataRecord {
public:
    cEdShot();
    void RegisterFields(uint32_t version) override;
    void Load(cLoadFile& file) override;
    void Save(cSaveFile& file) override;
    // Keeps the size at 1 or more and drops an effect the database does not hold.
    void Normalize();

    // What a shot in play reads every sub-step, for its step and for its hits, comes first (the
    // members' order is not the file's, which the registration keeps).
    // The movement type of a shot; the sword type of a sword swing.
    int8_t m_nMoveType = 0;
    int8_t m_bShotOptJ = 0;
    int8_t m_bRangeLimit = 0;
    int8_t m_bStopAtRange = 0;
    int8_t m_bLifeLimit = 0;
    int8_t m_nBlockHit = 0;
    int8_t m_nPierce = 0;
    int8_t m_nPierceB = 0;
    int8_t m_bShotVsShot = 0;
    int8_t m_nVanish = 0;
    int8_t m_nImpact = 0;
    // 0 none, 1 the common palette, 2 the stage palette.
    int8_t m_nItemPalette = 0;
    int32_t m_nPower = 0;
    int16_t m_nItem = 0;
    int16_t m_nMoveArg[3] = {};
    int8_t m_nCount = 0;
    int8_t m_nFormation = 0;
    int16_t m_nFormationArg[3] = {};
    int8_t m_nAimAt = 0;
    int8_t m_nDir = 0;
    int8_t m_bAim = 0;
    int8_t m_nAimTarget = 0;
    int16_t m_nAngleOfs = 0;
    int16_t m_nAngleOfsAdd = 0;
    int8_t m_bMirrorAngle = 0;
    int16_t m_nSpread = 0;
    int8_t m_bTurnRow = 0;
    int8_t m_nCountClone = 0;
    int16_t m_nOfsX = 0;
    int16_t m_nOfsXAdd = 0;
    int16_t m_nOfsY = 0;
    int16_t m_nOfsYAdd = 0;
    int8_t m_bMirrorOfsX = 0;
    int8_t m_bMirrorOfsY = 0;
    int16_t m_nGraphic = 0;
    int8_t m_nZ = 0;
    int8_t m_bHidden = 0;
    int8_t m_bSideFromUser = 0;
    int8_t m_nSide = 0;
    // In units of 16 pixels.
    int8_t m_nSize = 0;
    int8_t m_bShotOptL = 0;
    int8_t m_nHomingTarget = 0;
    int8_t m_bHoming = 0;
    int16_t m_nSpeed = 0;
    int16_t m_nSpeedAdd = 0;
    int8_t m_bAccel = 0;
    int16_t m_nAccel = 0;
    int16_t m_nAccelAdd = 0;
    int16_t m_nRange = 0;
    int16_t m_nRangeAdd = 0;
    int16_t m_nLife = 0;
    int16_t m_nLifeAdd = 0;
    int16_t m_nShotOptV = 0;
    int16_t m_nEffect = 0;
    // A summoned block's put mode (PUT_*).
    int8_t m_nSummonOptA = 0;
    // 0 the common palette, 1 the stage palette.
    int8_t m_nSummonPalette = 0;
    int16_t m_nSummon = 0;
    int8_t m_nSummonSide = 0;
    int8_t m_nSummonOptC = 0;
    int8_t m_nSummonOptD = 0;
    int8_t m_bSummonNoScore = 0;
    int8_t m_bSummonReverse = 0;
    int8_t m_bSummonerAttack = 0;
    int8_t m_nSummonerFlowId = 0;
};

// The pointer gets a new shot with the defaults of its own.
void NewEdShot(boost::shared_ptr<cEdShot>& shot);
