// The shots' part of a movement sub-step.
#include <cstddef>
#include <iterator>

#include "data/stage/cStageData.h"
#include "game/objects/cShot.h"
#include "play/cPlayScene.h"
#include "support/Prefetch.h"

namespace {

// The removal areas of the hero's shots and of the computer characters' shots.
constexpr int AREA_HERO_SHOTS = 3;
constexpr int AREA_CHARA_SHOTS = 4;

// The parts of a shot that its step reads and writes: its place, facing, speed and sizes, its own
// motion and hit rectangle, and the settings that steer it.
[[gnu::always_inline]] inline void PrefetchStep(const cShot& shot) {
    PrefetchBytes(&shot.m_nSide, &shot.m_rcHit + 1);
    PrefetchBytes(&shot.m_setShot.m_nMoveType, std::end(shot.m_setShot.m_nMoveArg));
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(OffsetsWithin(offsetof(cShot, m_nSide), offsetof(cShot, m_rcHit),
                            {offsetof(cShot, m_nFacing), offsetof(cShot, m_dX), offsetof(cShot, m_dY),
                             offsetof(cShot, m_dRight), offsetof(cShot, m_dBottom), offsetof(cShot, m_nCellL),
                             offsetof(cShot, m_nCellB), offsetof(cShot, m_dSpeedX), offsetof(cShot, m_dSpeedY),
                             offsetof(cShot, m_dMoveX), offsetof(cShot, m_dMoveY), offsetof(cShot, m_nWidth),
                             offsetof(cShot, m_nHeight), offsetof(cShot, m_bAirborne), offsetof(cShot, m_byBlockHit),
                             offsetof(cShot, m_bOnScreen), offsetof(cShot, m_bAccel), offsetof(cShot, m_nRangeLeft),
                             offsetof(cShot, m_nLifeLeft), offsetof(cShot, m_dVX), offsetof(cShot, m_dVY)}),
              "a shot's step reads its place, speeds, sizes and own motion between its side and its hit rectangle");
static_assert(OffsetsWithin(offsetof(cEdShot, m_nMoveType), offsetof(cEdShot, m_nMoveArg),
                            {offsetof(cEdShot, m_bShotOptJ), offsetof(cEdShot, m_bRangeLimit),
                             offsetof(cEdShot, m_bStopAtRange), offsetof(cEdShot, m_bLifeLimit),
                             offsetof(cEdShot, m_nBlockHit)}),
              "the settings that steer a shot come first in its settings");
#pragma GCC diagnostic pop

}  // namespace

void cPlayScene::MoveShots(int s) {
    for (auto it = m_listShot.begin(); it != m_listShot.end();) {
        cShot& shot = *it;
        if (const auto next = std::next(it); next != m_listShot.end()) {
            PrefetchListNode(next);
            PrefetchStep(*next);
        }
        if (shot.UpdateMotion()) {
            it = EraseShotNode(m_listShot, it);
            continue;
        }
        shot.ApplyGravity();
        shot.MoveY();
        shot.MoveX();
        // The removal area exempts a shot by the view flag the sub-step began with.
        const bool leftArea =
            s == 1 && shot.m_setShot.m_bShotOptJ &&
            shot.IsOutsideArea(recStage.m_aRemoveArea[shot.m_bComputer ? AREA_CHARA_SHOTS : AREA_HERO_SHOTS]);
        if (leftArea || shot.HitsBlock()) {
            it = EraseShotNode(m_listShot, it);
            continue;
        }
        ++it;
    }
}
