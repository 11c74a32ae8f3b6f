#include "scenes/Scenes.h"

#include "play/cPlayScene.h"
#include "shell/cGame.h"

namespace {

cScene* MakePlayScene() {
    auto* scene = new cPlayScene;
    lpPlayScene = scene;
    return scene;
}

}  // namespace

void RegisterScenes() { cGame::SetSceneFactory(SCENE_PLAY, MakePlayScene); }
