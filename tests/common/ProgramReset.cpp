#include "ProgramReset.h"

#include "Eventually.h"
#include "TestSupport.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/palette/cCommonPalette.h"
#include "data/player/cOptionData.h"
#include "data/player/cPlayState.h"
#include "data/player/cRankingSet.h"
#include "data/player/cReplayData.h"
#include "data/player/cReplayInput.h"
#include "data/stage/LoadStageForPlay.h"
#include "data/stage/StartStageFile.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDState.h"
#include "media/input/InputDevice.h"
#include "media/input/JoystickScan.h"
#include "media/input/KeyConfig.h"
#include "media/sound/DSound.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/d3d/SoftD3DDevice.h"
#include "platform/ddraw/SoftDDraw.h"
#include "platform/input/Joystick.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"
#include "play/replay/ReplayFile.h"
#include "play/replay/ReplayFileList.h"
#include "scenes/cWorldMapScene.h"
#include "shell/App.h"
#include "shell/ColorOption.h"
#include "shell/SystemIni.h"
#include "shell/cGame.h"
#include "shell/cMainWindow.h"
#include "support/Timer.h"

namespace testing_support {

void ResetWholeProgram() {
    // A thread the closing had to leave running (a slow machine, a sanitizer build) still uses the
    // program-wide objects: it ends at its next wait point, and nothing is reset under it before.
    Eventually([] { return platform::LiveThreadCount() == 0; });
    ResetProgramState();
    platform::d3d::ResetDriver();
    platform::ddraw::ResetDriver();
    platform::HeadlessDisplay().Set({});
    platform::GetPresenter().Reset();
    platform::SetInputScript(nullptr);
    ResetGraphicsState();
    ResetTimerState();
    ResetUiColors();
    ringFps = FPSRING();
    ResetWorldMapView();
    SetProjectRefs(nullptr);
    bStarted = 0;
    bClosing = 0;
    bDirectPlay = 0;
    bFreeStageBoot = 0;
    bTestPlay = 0;
    strTestStage.clear();
    iniSystem = SYSTEMINIDATA();
    gameMain.m_nScene = gameMain.m_nNextScene = gameMain.m_nPrevScene = 0;
    gameMain.m_nPlayMode = gameMain.m_nGameKind = gameMain.m_bRanking = 0;
    gameMain.m_nFps = 60;
    gameMain.m_nLastBgm = gameMain.m_bLastBgmLoop = 0;
    gameMain.m_bJoyScanDone = 0;
    bAppActive = 1;
    // The input devices as a fresh process has them: a button latch left set by the last menu read
    // would swallow the next run's first press.
    vecInput = cVector<cInputDevice>(1);
    SetDefaultKeyConfig(&KeyConfig);
    // The joysticks as a fresh process finds them: none plugged in, none looked for yet.
    platform::DetachAllJoysticks();
    ResetJoystickScan();
    platform::SetNullAudioDeviceAvailable(true);
    platform::CloseAudioOutput();
    platform::AudioMixer().Clear();
    vecSound.clear();
    vecSoundLoad.clear();
    // The project's records (the default project's writer installs its own), the stage, the play
    // state, the options and the replay records as a fresh process has them.
    recSystem = cSystemData();
    recDatabase = cDatabase();
    recCommonPalette = cCommonPalette();
    recStage = cStageData();
    recStageOrg = cStageData();
    recHero = cCharaPalette();
    recPlayState = cPlayState();
    recPlayStart = cPlayState();
    recPrevPlayStart = cPlayState();
    recReplayInput = cReplayInput();
    recPrevReplayInput = cReplayInput();
    recOption = cOptionData();
    recReplay = cReplayData();
    ResetRankingSet(recRanking);
    vecReplayFile.clear();
    bLoadNextReplay = 0;
    bReplayAutoSaved = 0;
    nReplayKeyCooldown = 0;
    // The objects of play, unless a closing that left a thread running left the play scene too: its
    // shots point at the characters.
    if (!gameMain.GetScene(SCENE_PLAY)) ResetPlayObjects();
}

}  // namespace testing_support
