#include <algorithm>

#include "data/palette/cItemPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "game/objects/Movement.h"
#include "game/objects/cHero.h"
#include "play/BlockMap.h"
#include "play/ItemPickup.h"
#include "play/SoundRequest.h"
#include "play/cPlayScene.h"

namespace {

// How far below its feet the ground is looked for, and how fast a character follows it down, per
// frame.
constexpr int kGroundLook = 4;
constexpr double kGroundFollow = 7;
// A block hands out its item at most once a second.
constexpr int kItemCooldownFrames = 60;

// The block under the hero that it stands on: solid for it.
const cBlockPalette* Footing(const cHero& hero) {
    const cBlockCell* cell = hero.m_pGround;
    return cell && cell->IsSolidFor(hero.m_nSide) != 0 ? &cell->Entry() : nullptr;
}

}  // namespace

int cPlayScene::ApplyBlockEffect(cHero& hero) {
    if (hero.m_bAirborne) return PLAY_GO_ON;
    int result = PLAY_GO_ON;
    const int b = recStage.m_nHitLevel;
    const cBlockPalette* cell = Footing(hero);
    if (cell && hero.m_nGroundEffectSteps == 0) {
        switch (cell->m_nEffect) {
        case GROUND_SPRING:
            RequestSe(SE_SPRING);
            hero.m_dSpeedY = hero.JumpSpeedForHbl(cell->m_nEffectValue);
            hero.m_bJumping = hero.m_bHeadBump = 1;
            hero.m_bJumpAllowed = 0;
            // The jump counts as held to its apex: it cannot be cut short.
            hero.m_nJumpHold = StepsToApex(hero.m_dSpeedY);
            if (cell->m_nItemFrom != 0) result = GiveBlockItem(hero);
            break;
        case GROUND_JUMP_CUT:
            hero.m_bJumpEnded = 1;
            break;
        case GROUND_ICE:
            hero.m_nGroundEffect = GROUND_ICE;
            hero.m_dGroundEffect = cell->m_nEffectValue * 0.01;
            hero.m_nGroundEffectSteps = b;
            break;
        case GROUND_CONVEYOR_LEFT:
        case GROUND_CONVEYOR_RIGHT:
            // Tenths of a pixel per frame.
            hero.m_nGroundEffect = cell->m_nEffect;
            hero.m_dGroundEffect = cell->m_nEffectValue * 0.1 / recStage.m_dHitLevel;
            hero.m_nGroundEffectSteps = b;
            break;
        default:
            break;
        }
        if (cell->m_nEffect != GROUND_JUMP_CUT) hero.m_bJumpEnded = 0;
    }
    if (hero.m_nGroundEffectSteps != 0) {
        switch (hero.m_nGroundEffect) {
        case GROUND_ICE:
            hero.m_dSpeedX = hero.m_dGroundEffect * hero.m_dSpeedX;
            break;
        case GROUND_CONVEYOR_LEFT:
            hero.m_dSpeedX -= hero.m_dGroundEffect;
            if (hero.m_dMoveX > 0) hero.m_dMoveX = 0;
            break;
        case GROUND_CONVEYOR_RIGHT:
            hero.m_dSpeedX += hero.m_dGroundEffect;
            if (hero.m_dMoveX < 0) hero.m_dMoveX = 0;
            break;
        default:
            break;
        }
        if (--hero.m_nGroundEffectSteps == 0) KeepOnGround(hero);
    }
    return result;
}

void cPlayScene::KeepOnGround(cCharaBase& obj) {
    const double b = recStage.m_nHitLevel;
    if (NoGroundSnap()) {
        if (obj.m_dSpeedY >= 0) obj.m_dSpeedY += 1;
        return;
    }
    if (obj.m_dSpeedY < 0 || obj.m_dSpeedY > 1 / b || obj.m_bRiding || obj.m_bFalling) return;
    // The row a little below the feet, where the character will be after this step's move.
    const int y = TruncInt(obj.m_dBottom) + kGroundLook;
    if (FindHit(obj, TruncInt(obj.m_dX + obj.m_dSpeedX), y, TruncInt(obj.m_dRight + obj.m_dSpeedX), y).kind != 0) {
        obj.m_dSpeedY = kGroundFollow / b;
    }
}

int cPlayScene::GiveBlockItem(cHero& hero) {
    if (hero.m_bAirborne) return PLAY_GO_ON;
    const cBlockPalette* cell = Footing(hero);
    bool given = false;
    const cItemPalette* item =
        cell && hero.m_nItemCooldown == 0 && cell->m_nItemFrom != 0
            ? GetItemPaletteEntry(cell->m_nItemFrom, cell->m_nItemIndex)
            : nullptr;
    if (item) {
        if (const int result = PickUpItemEntry(*item, hero)) return result;
        hero.m_nItemCooldown = recStage.m_nHitLevel * kItemCooldownFrames;
        given = true;
    }
    if (hero.m_nItemCooldown != 0) {
        if (hero.m_bFalling) {
            hero.m_nItemCooldown = 0;
        } else {
            hero.m_nItemCooldown = std::max(hero.m_nItemCooldown - 1, 0);
            // Stepping onto another block ends the wait, so that each block hands out its item.
            if (hero.m_pGround && hero.m_nGround != hero.m_nPrevGround && !given) {
                hero.m_nItemCooldown = 0;
                KeepOnGround(hero);
            }
        }
    }
    return PLAY_GO_ON;
}
