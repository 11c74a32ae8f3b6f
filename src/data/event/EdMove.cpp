/*
 * Builds, reads and migrates the movement settings of a command. A new record starts from the
 * authoring tool's defaults; loading then reads the fields that the file's version holds, and the
 * migration steps set the ones it lacks. Defaults and old-file values can differ, so a field added
 * later needs both a version test and a step.
 */
#include "data/event/EdMove.h"

#include <boost/checked_delete.hpp>

#include "data/RecordMigration.h"

namespace {

const MigrationStep<cEdMove> kMoveMigrations[] = {
    // Each of these fields keeps its default only in files that hold it.
    {158, [](cEdMove& m) { m.m_bMirrorAngle = 0; }},
    {159, [](cEdMove& m) { m.m_nDistUnit = 0; }},
    {162, [](cEdMove& m) {
         // Both fields entered the file at 162, so an older file supplies neither.
         m.m_bKeepFacing = 0;
         m.m_nAnimeMode = 0;
     }},
    // Animation choice 1 was removed; what it chose is choice 2 now.
    {830, [](cEdMove& m) { if (m.m_nAnimeMode == 1) m.m_nAnimeMode = 2; }},
};

}  // namespace

cEdMove::cEdMove() {
    Register(dwDataVersion);
    SetDefaults();
}

void cEdMove::SetDefaults() {
    // Clear has to come first, since it would wipe the non-zero defaults set below.
    Clear();
    m_bMirrorAngle = 1;
    m_bUseX = 1;
    m_bUseY = 1;
    m_bUntilTarget = 1;
    m_bMirrorX = 1;
    m_bFollowFacing = 1;
    // In tenths of a pixel, so a new movement goes 1 pixel per frame.
    m_nSpeed = 10;
    m_dFactor = 1.0;
}

// The calls follow the file's byte order, and the digit in each name matches the member's width in
// bytes. A wrong width or place would misread what follows.
void cEdMove::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField1(&m_nSpec, 1);
    AddField1(&m_nDir, 1);
    AddField2(&m_nAngle, 1);
    AddField2(&m_nAngleAdd, 1);
    if (version >= 158) AddField1(&m_bMirrorAngle, 1);
    AddField1(&m_bUseX, 1);
    AddField1(&m_bUseY, 1);
    AddField2(&m_nTargetX, 1);
    AddField2(&m_nTargetY, 1);
    AddField2(&m_nTargetDotX, 1);
    AddField2(&m_nTargetDotY, 1);
    AddField1(&m_nCoord, 1);
    if (version >= 891) AddField1(&m_nUnit, 1);
    if (version >= 892) AddField1(&m_nAnchor, 1);
    AddField1(&m_bUntilTarget, 1);
    AddField1(&m_bFixX, 1);
    AddField1(&m_bFixY, 1);
    AddField1(&m_bMirrorX, 1);
    AddField1(&m_bMirrorY, 1);
    AddField1(&m_bFollowFacing, 1);
    AddField1(&m_bStopAtTarget, 1);
    if (version >= 162) AddField1(&m_bKeepFacing, 1);
    AddField1(&m_nTiming, 1);
    AddField2(&m_nSpeed, 1);
    AddField2(&m_nSpeedAdd, 1);
    AddField2(&m_nDist, 1);
    AddField2(&m_nDistAdd, 1);
    if (version >= 159) AddField1(&m_nDistUnit, 1);
    AddField2(&m_nHoming, 1);
    AddField2(&m_nHomingAdd, 1);
    AddField1(&m_bInertia, 1);
    AddField2(&m_nAccel, 1);
    AddField8(&m_dFactor, 1);
    if (version >= 162) AddField1(&m_nAnimeMode, 1);
    if (version >= 767) AddField1(&m_nTarget, 1);
}

void cEdMove::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    // The steps change values already read, so they must run after the base class has loaded them.
    RunMigrations(*this, kMoveMigrations, dwFileVersion);
}

void NewEdMove(boost::shared_ptr<cEdMove>& move) { move.reset(new cEdMove, boost::checked_deleter<cEdMove>()); }
