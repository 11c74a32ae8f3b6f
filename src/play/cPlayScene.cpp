#include "play/cPlayScene.h"

cPlayScene* lpPlayScene = nullptr;
SCREENPOS posPauseMenu{320, 272, 0, 0};
SCREENPOS posContinueMenu{320, 272, 0, 0};
SCREENPOS posRankingTable{184, 64, 0, 0};

cPlayScene::cPlayScene() {
    m_apfnStep = {
        static_cast<StepFunction>(&cPlayScene::StepFadeIn),     static_cast<StepFunction>(&cPlayScene::StepReady),
        static_cast<StepFunction>(&cPlayScene::StepMain),       static_cast<StepFunction>(&cPlayScene::StepPauseMenu),
        static_cast<StepFunction>(&cPlayScene::StepStageEnd),   static_cast<StepFunction>(&cPlayScene::StepContinue),
        static_cast<StepFunction>(&cPlayScene::StepGameOver),   static_cast<StepFunction>(&cPlayScene::StepFadeOut),
    };
}

cPlayScene::~cPlayScene() {
    if (lpPlayScene == this) lpPlayScene = nullptr;
}

int cPlayScene::Step() { return cScene::Step(); }
void cPlayScene::Init() {}
int cPlayScene::FadeIn() { return 0; }
int cPlayScene::FadeOut() { return 0; }
int cPlayScene::StepReady() { return 0; }
int cPlayScene::StepMain() { return 0; }
int cPlayScene::StepPauseMenu() { return 0; }
int cPlayScene::StepStageEnd() { return 0; }
int cPlayScene::StepContinue() { return 0; }
int cPlayScene::StepGameOver() { return 0; }
void cPlayScene::ResetPlay() {}
int cPlayScene::UseLife() { return 0; }
void cPlayScene::SetupStage(int, int) {}
void cPlayScene::DrawFrame(int, int, int, int) {}
void cPlayScene::DrawHero(int) {}
