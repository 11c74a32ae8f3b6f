#include "scenes/Scenes.h"

#include "play/cPlayScene.h"
#include "play/replay/ReplayFile.h"
#include "scenes/cChallengeScene.h"
#include "scenes/cOptionScene.h"
#include "scenes/cReplaySelectScene.h"
#include "scenes/cStageFileSelectScene.h"
#include "scenes/cStoryMenuScene.h"
#include "scenes/cTitleScene.h"
#include "scenes/cWorldMapScene.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"

namespace {

cScene* MakePlayScene() {
    auto* scene = new cPlayScene;
    lpPlayScene = scene;
    return scene;
}

template <class Scene>
cScene* MakeScene() {
    return new Scene;
}

// The window thread closes the play scene through its quit flag while the interlude runs, or takes the
// close back when the player does not want to quit.
void SetPlaySceneQuit(int value) {
    if (cPlayScene* scene = lpPlaySceneShared.load()) scene->m_bQuit = value;
}

}  // namespace

void RegisterScenes() {
    cGame::SetSceneFactory(SCENE_TITLE, MakeScene<cTitleScene>);
    cGame::SetSceneFactory(SCENE_WORLDMAP, MakeScene<cWorldMapScene>);
    cGame::SetSceneFactory(SCENE_STORYMENU, MakeScene<cStoryMenuScene>);
    cGame::SetSceneFactory(SCENE_CHALLENGE, MakeScene<cChallengeScene>);
    cGame::SetSceneFactory(SCENE_STAGEFILE, MakeScene<cStageFileSelectScene>);
    cGame::SetSceneFactory(SCENE_REPLAY, MakeScene<cReplaySelectScene>);
    cGame::SetSceneFactory(SCENE_PLAY, MakePlayScene);
    cGame::SetSceneFactory(SCENE_OPTION, MakeScene<cOptionScene>);
    pfnSetPlaySceneQuit = SetPlaySceneQuit;
    InstallReplayFileCalls();
}
