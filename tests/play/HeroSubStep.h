#pragma once
// One movement sub-step of the hero in the order of the play scene's main step, with `flows` standing
// for what the hero's flows do between the start and the end of its flow step (its commands adding
// speeds, its jump command). Blocks only: no block characters, items or hits. 2 when the hero dies.
#include <functional>

#include "game/objects/cHero.h"
#include "play/cPlayScene.h"

namespace play_test {

inline int HeroSubStep(cPlayScene& scene, cHero& hero, const std::function<void()>& flows) {
    hero.ClearContacts();
    hero.SavePrevPos();
    hero.SavePrevFacing();
    hero.SavePrevGround();
    hero.StartFlowStep();
    if (flows) flows();
    if (hero.EndFlowStep()) return PLAY_HERO_DIES;
    if (const int r = scene.ApplyBlockEffect(hero)) return r;
    hero.MoveX();
    scene.ClampToScreenX(hero);
    if (scene.CollideX(hero) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    scene.ClampToScreenX(hero);
    hero.ApplyGravity();
    if (hero.MoveY() == MOVE_FELL_OUT || scene.ClampToScreenY(hero) == PLAY_HERO_DIES ||
        scene.CollideY(hero) == PLAY_HERO_DIES || scene.ClampToScreenY(hero) == PLAY_HERO_DIES)
        return PLAY_HERO_DIES;
    // Touched on both sides of an axis it is squeezed; touched on one side it is tested against the
    // blocks on both sides again.
    if ((hero.m_bTouchLeft && hero.m_bTouchRight) || (hero.m_bTouchAbove && hero.m_bTouchBelow)) {
        hero.RestorePrevPos();
        return PLAY_HERO_DIES;
    }
    if ((hero.m_bTouchLeft || hero.m_bTouchRight) && scene.CollideXBoth(hero) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    if ((hero.m_bTouchAbove || hero.m_bTouchBelow) && scene.CollideYBoth(hero) == PLAY_HERO_DIES) return PLAY_HERO_DIES;
    if (hero.IsCrushedX() || hero.IsCrushedY()) {
        hero.RestorePrevPos();
        return PLAY_HERO_DIES;
    }
    hero.DecayImpactX();
    hero.DecayImpactY();
    return PLAY_GO_ON;
}

}  // namespace play_test
