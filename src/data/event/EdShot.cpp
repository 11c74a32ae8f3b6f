/*
 * Builds, reads and writes the settings of shots, sword swings and summons. Loading reads the
 * fields known to the file's version, migrates them to present meanings and then brings the size
 * and effect into range. Saving applies the same range check first, so values edited in memory are
 * corrected in the record itself as well as in the file.
 */
#include "data/event/EdShot.h"

#include <boost/checked_delete.hpp>

#include "data/ProjectRefs.h"
#include "data/RecordMigration.h"

namespace {

// Movement types that home on a character.
bool IsHomingType(int type) { return type >= 4 && type <= 7; }

// Several steps derive a newer field from an older one, so that old data keeps its behaviour:
// movement type 5 sets m_bHoming to 1, while type 3 sets it to 0. Such a step needs its source
// field already loaded.
const MigrationStep<cEdShot> kShotMigrations[] = {
    {158, [](cEdShot& s) { s.m_bMirrorAngle = 0; }},
    // The second summon setting was split from the first.
    {197, [](cEdShot& s) { s.m_nSummonOptD = s.m_nSummonOptC; }},
    // Homing was a property of the movement type.
    {212, [](cEdShot& s) { s.m_bHoming = IsHomingType(s.m_nMoveType) ? 1 : 0; }},
    {213, [](cEdShot& s) {
         // The acceleration group is registered from 213 on, so older files get all three values
         // as 0 here.
         s.m_bAccel = 0;
         s.m_nAccel = 0;
         s.m_nAccelAdd = 0;
     }},
    // The second hit class was treated like the first.
    {636, [](cEdShot& s) { s.m_nPierceB = s.m_nPierce; }},
    {671, [](cEdShot& s) { s.m_nAimAt = 0; }},
};

}  // namespace

cEdShot::cEdShot() {
    Register(dwDataVersion);
    Clear();
    // These non-zero defaults must follow Clear. A file before 158 does not keep the mirrored
    // angle, as its migration step sets that to 0.
    m_bMirrorAngle = 1;
    m_bMirrorOfsX = 1;
    m_bSideFromUser = 1;
    m_nSize = 1;
}

void cEdShot::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nCount, 1);
    AddField1(&m_nFormation, 1);
    // One call covers the three array elements, which lie one after another in the file.
    AddField2(m_nFormationArg, 3);
    if (version >= 671) AddField1(&m_nAimAt, 1);
    AddField1(&m_nDir, 1);
    AddField1(&m_bAim, 1);
    if (version >= 767) AddField1(&m_nAimTarget, 1);
    AddField2(&m_nAngleOfs, 1);
    AddField2(&m_nAngleOfsAdd, 1);
    if (version >= 158) AddField1(&m_bMirrorAngle, 1);
    AddField2(&m_nSpread, 1);
    AddField1(&m_bTurnRow, 1);
    AddField1(&m_nCountClone, 1);
    AddField2(&m_nOfsX, 1);
    AddField2(&m_nOfsXAdd, 1);
    AddField2(&m_nOfsY, 1);
    AddField2(&m_nOfsYAdd, 1);
    AddField1(&m_bMirrorOfsX, 1);
    AddField1(&m_bMirrorOfsY, 1);
    AddField2(&m_nGraphic, 1);
    AddField1(&m_nZ, 1);
    AddField1(&m_bHidden, 1);
    AddField1(&m_bSideFromUser, 1);
    AddField1(&m_nSide, 1);
    AddField1(&m_bShotOptJ, 1);
    AddField1(&m_nSize, 1);
    AddField1(&m_bShotOptL, 1);
    AddField1(&m_nMoveType, 1);
    AddField2(m_nMoveArg, 3);
    if (version >= 767) AddField1(&m_nHomingTarget, 1);
    if (version >= 211) AddField1(&m_bHoming, 1);
    AddField2(&m_nSpeed, 1);
    AddField2(&m_nSpeedAdd, 1);
    // The flag and its two values enter the layout together; testing them apart would shift the
    // fields behind them.
    if (version >= 213) {
        AddField1(&m_bAccel, 1);
        AddField2(&m_nAccel, 1);
        AddField2(&m_nAccelAdd, 1);
    }
    AddField2(&m_nRange, 1);
    AddField1(&m_bRangeLimit, 1);
    AddField2(&m_nRangeAdd, 1);
    AddField1(&m_bStopAtRange, 1);
    AddField1(&m_bLifeLimit, 1);
    AddField2(&m_nLife, 1);
    AddField2(&m_nLifeAdd, 1);
    AddField1(&m_nBlockHit, 1);
    AddField1(&m_nPierce, 1);
    if (version >= 636) AddField1(&m_nPierceB, 1);
    AddField1(&m_bShotVsShot, 1);
    AddField1(&m_nVanish, 1);
    AddField4(&m_nPower, 1);
    AddField2(&m_nShotOptV, 1);
    AddField1(&m_nImpact, 1);
    AddField2(&m_nEffect, 1);
    AddField1(&m_nItemPalette, 1);
    AddField2(&m_nItem, 1);
    AddField1(&m_nSummonOptA, 1);
    AddField1(&m_nSummonOptC, 1);
    if (version >= 197) AddField1(&m_nSummonOptD, 1);
    AddField1(&m_nSummonPalette, 1);
    AddField2(&m_nSummon, 1);
    AddField1(&m_nSummonSide, 1);
    AddField1(&m_bSummonNoScore, 1);
    AddField1(&m_bSummonReverse, 1);
    if (version >= 762) {
        AddField1(&m_bSummonerAttack, 1);
        AddField1(&m_nSummonerFlowId, 1);
    }
}

void cEdShot::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    RunMigrations(*this, kShotMigrations, dwFileVersion);
    // Runs last so that it checks the final values, after the migrations.
    Normalize();
}

void cEdShot::Save(cSaveFile& file) {
    // This changes the record being saved, not a copy.
    Normalize();
    cDataRecord::Save(file);
}

void cEdShot::Normalize() {
    // A size of 0 or a negative one becomes 1, the same as in a new shot.
    if (m_nSize < 1) m_nSize = 1;
    // Without project references the effect stays as it is, because there is no table to check it
    // against. With a table of 20 effects, 19 is kept, while 20 and -1 become 0.
    if (const cProjectRefs* refs = GetProjectRefs())
        if (m_nEffect < 0 || m_nEffect >= refs->TableSize(DbTable::Effect)) m_nEffect = 0;
}

void NewEdShot(boost::shared_ptr<cEdShot>& shot) { shot.reset(new cEdShot, boost::checked_deleter<cEdShot>()); }
