// The shots' part of a movement sub-step.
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

}  // namespace

void cPlayScene::MoveShots(int s) {
    // Moving shots never scrolls the view.
    const double sx = m_scrX.m_dPos;
    const double sy = m_scrY.m_dPos;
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
        shot.m_bOnScreen = shot.IsInViewAt(sx, sy, 0, 0) ? 1 : 0;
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
