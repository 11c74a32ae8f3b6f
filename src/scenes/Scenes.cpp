#include "scenes/Scenes.h"

#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"

namespace {

cScene* MakePlayScene() {
    auto* scene = new cPlayScene;
    lpPlayScene = scene;
    return scene;
}

// The window thread closes the play scene through its quit flag while the interlude runs, or takes the
// close back when the player does not want to quit.
void SetPlaySceneQuit(int value) {
    if (cPlayScene* scene = lpPlaySceneShared.load()) scene->m_bQuit = value;
}

}  // namespace

void RegisterScenes() {
    cGame::SetSceneFactory(SCENE_PLAY, MakePlayScene);
    pfnSetPlaySceneQuit = SetPlaySceneQuit;
    InstallReplayFileCalls();
}
