#pragma once
// One movement sub-step of the hero through the play scene's own steps, with `flows` standing for
// what the hero's flows do between the start and the end of its flow step (its commands adding
// speeds, its jump command). The scene's result: 2 when the hero dies.
#include <functional>

#include "game/objects/cHero.h"
#include "play/cPlayScene.h"

namespace play_test {

inline int HeroSubStep(cPlayScene& scene, cHero& hero, const std::function<void()>& flows) {
    hero.StartMoveStep();
    hero.StartFlowStep();
    if (flows) flows();
    if (hero.EndFlowStep()) return PLAY_HERO_DIES;
    return scene.MoveHeroAfterFlows();
}

}  // namespace play_test
