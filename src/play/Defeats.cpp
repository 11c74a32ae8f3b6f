/*
 * Turns a defeat into a play result and carries out what follows from it.
 */
#include "game/objects/cCharaBase.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "play/cPlayScene.h"

int cPlayScene::DefeatChara(cCharaBase& chara) {
    if (!chara.m_bComputer) return PLAY_HERO_DIES;
    if (chara.m_bDefeated) return PLAY_GO_ON;
    return chara.OnDefeated();
}

int cPlayScene::ProcessDefeat(cCharaBase& chara) {
    const int result = DefeatChara(chara);
    if (result == PLAY_STAGE_ENDS) {
        StageEnds();
    } else if (result == PLAY_HERO_DIES) {
        RequestSe(SE_HERO_DEFEATED);
        // The result may come from another character's OnDefeated, so the hero is taken from
        // vecHero, not from chara.
        if (vecHero.At(0).OnDefeated()) StageEnds();
    }
    return result;
}
