/*
 * Runs the game frame by frame on its own thread. GameLoop takes the thread's messages first,
 * idles while the application is inactive and otherwise calls cGame::Frame, which recovers lost
 * surfaces, polls input, lets ChangeScene make the scene named by m_nScene, steps it and presents
 * the back buffer. Recovery comes before the step because the scene may draw with those surfaces,
 * and the frame-rate text goes on last so that the scene cannot cover it. Music and device
 * recovery belong to the window thread and are requested by message.
 */
#include "shell/cGame.h"

#include <new>

#include "data/player/cOptionData.h"
#include "data/stage/cStageData.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDRestore.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/input/InputDevice.h"
#include "media/input/JoystickScan.h"
#include "media/input/KeyConfig.h"
#include "media/text/FontSetup.h"
#include "platform/input/ScriptedInput.h"
#include "platform/system/Clock.h"
#include "platform/system/ThreadHost.h"
#include "platform/window/WindowMessages.h"
#include "shell/PrivateMessages.h"
#include "shell/ProgramObjects.h"
#include "shell/SystemIni.h"
#include "shell/cScene.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Timer.h"

cGame gameMain;
std::atomic<int> bAppActive{1};
FPSRING ringFps;
// Start-up's choice for DirectDraw full screen: copy the back buffer instead of flipping.
int bBltPresent = 0;

// Indexed by scene id, so the order of the enum matters. The last two values are out of sequence
// because the play scene needs slot 6, BGM_STAGE_SLOT, which leaves slot 5 to the option scene.
const int tblSceneBgmSlot[SCENE_COUNT] = {0, 1, 1, 2, 3, 4, 6, 5};

namespace {

// While an entry is null, selecting its scene leaves no scene alive; Frame then steps nothing but
// still presents.
SceneFactory tblSceneFactory[SCENE_COUNT] = {};

// The order in which a scene switch deletes the scenes it does not keep.
constexpr int tblSceneDeleteOrder[SCENE_COUNT] = {SCENE_TITLE,     SCENE_STORYMENU, SCENE_WORLDMAP, SCENE_CHALLENGE,
                                                  SCENE_STAGEFILE, SCENE_REPLAY,    SCENE_PLAY,     SCENE_OPTION};

constexpr int INPUT_JOYSTICK = 1;
constexpr int INPUT_KEYBOARD = 2;

ddraw::Surface* DirectDrawSurface(DDSURFACEDATA& sd) {
    return sd.lpDDS ? sd.lpDDS->lpDDSurface.get() : nullptr;
}

// A surface that was not created counts as not lost, so the recovery loops pass over it.
bool IsLost(DDSURFACEDATA& sd) {
    ddraw::Surface* surface = DirectDrawSurface(sd);
    return surface && surface->IsLost() == DDERR_SURFACELOST;
}

void DrawFps(int fps) {
    if (iniSystem.nShowFps == 2) {
        fontMain[0].Printf(&BackBuffer, 549, 469, "FPS%2d(%2d)", fps, ringFps.dwAverage);
    } else {
        fontMain[1].PrintfWindow(&BackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", fps, ringFps.dwAverage);
    }
}

}  // namespace

void cGame::SetSceneFactory(int id, SceneFactory factory) {
    if (id >= 0 && id < SCENE_COUNT) tblSceneFactory[id] = factory;
}

void AddFpsSample(FPSRING& ring, uint32_t workMs) {
    ring.adwSample[ring.nPos] = workMs;
    ring.nPos = (ring.nPos + 1) % FPS_RING_SIZE;
    // The average is renewed only when the position returns to 0, so it reads 0 until 16 samples
    // are in. The shift by 4 divides by FPS_RING_SIZE and has to change with it: fifteen samples
    // of 5 ms and one of 20 sum to 95, which gives 5.
    if (ring.nPos != 0) return;
    uint32_t sum = 0;
    for (uint32_t sample : ring.adwSample) sum += sample;
    ring.dwAverage = sum >> 4;
}

void SleepOneMs() {
    platform::ThreadWaitPoint();
    platform::CurrentClock().SleepMs(1);
}

void WaitFrame() {
    // Under Direct3D there is no wait here; Present hands the frame rate to DDPresent instead.
    if (!lpDDCon) return;
    while (!IsFrameTime(static_cast<uint32_t>(gameMain.m_nFps))) SleepOneMs();
}

int GameLoop(void*) {
    for (;;) {
        platform::ThreadMessage message;
        // Looked at before the activity test, so that WM_QUIT also ends an inactive game. Other
        // messages are discarded.
        if (platform::PeekThreadMessage(message)) {
            if (message.msg == WM_QUIT) {
                WriteDebugLog("GameLoop WM_QUIT!");
                return 1;
            }
            continue;
        }
        if (!bAppActive) {
            SleepOneMs();
            continue;
        }
        platform::ThreadWaitPoint();
        if (!gameMain.Frame()) break;
    }
    // Posted rather than sent, so that this thread can return while the window thread closes the
    // program.
    platform::PostWindowMessage(hMainWnd, WM_CLOSE, 0, 0);
    return 1;
}

int cGame::Frame() {
    WaitFrame();
    // Started after the wait and read before Present, so the work time contains neither.
    StartFrameTimer();
    if (lpDDCon && !RestoreSurfaces()) return 0;
    PollInput(vecInput);
    try {
        // A scene constructor that throws its text leaves the slot null, because ChangeScene
        // stores the pointer only after the factory has returned.
        ChangeScene(static_cast<unsigned>(m_nScene));
    } catch (const char* text) {
        FatalErrorF(hMainWnd, "%s", text);
    }
    if (cScene* scene = GetScene(m_nScene)) scene->Step();
    int fps = CountFPS(1);
    uint32_t workMs = GetFrameTime(1);
    if (cScene* play = GetScene(SCENE_PLAY)) play->SetFrameRate(fps);
    if (iniSystem.nShowFps) {
        AddFpsSample(ringFps, workMs);
        DrawFps(fps);
    }
    Present();
    return 1;
}

// The other scenes are deleted before the new one is made, so two scenes never exist together
// during its construction. A scene that already exists is kept as it is. A negative m_nScene
// arrives as a huge unsigned number: it matches no id, so every scene is deleted and none is made.
void cGame::ChangeScene(unsigned id) {
    for (int other : tblSceneDeleteOrder) {
        if (static_cast<unsigned>(other) == id || !m_apScene[other]) continue;
        delete m_apScene[other];
        m_apScene[other] = nullptr;
    }
    if (id >= SCENE_COUNT || m_apScene[id] || !tblSceneFactory[id]) return;
    cScene* scene = nullptr;
    try {
        scene = tblSceneFactory[id]();
    } catch (const std::bad_alloc&) {
        scene = nullptr;
    }
    if (!scene) {
        OutOfMemoryExit();
        return;
    }
    m_apScene[id] = scene;
}

void cGame::DeleteScenes() {
    // Clearing each pointer lets the destructor run after an earlier call without deleting twice.
    for (cScene*& scene : m_apScene) {
        delete scene;
        scene = nullptr;
    }
}

int cGame::RequestBgm(int track, int loop, int slot) {
    const int loopByte = loop & 0xFF;
    // Only a looping track requested again as looping is skipped. Track 0 and tracks played once
    // are sent every time. Just the low byte of loop counts: 0x100 gives 0 and means no loop.
    if (track && loopByte && track == m_nLastBgm && m_bLastBgmLoop) return 0;
    m_nLastBgm = track;
    m_bLastBgmLoop = loopByte;
    platform::SendWindowMessage(hMainWnd, WM_PLAYBGM, static_cast<WPARAM>(slot), 0);
    return 1;
}

void cGame::PollInput(cVector<cInputDevice>& devices) {
    // A headless run's scripted input shows its next frame in the key and joystick tables.
    platform::AdvanceInputFrame();
    const cScene* play = m_apScene[SCENE_PLAY];
    const bool inPlayMainStep = play && play->InPlayMainStep();
    if (!m_bJoyScanDone || (recOption.m_bJoyScan && !inPlayMainStep)) {
        ScanJoysticks(hMainWnd, m_nFps, devices);
        m_bJoyScanDone = 1;
    }
    if (PollKeyConfig(devices)) return;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        devices.At(i).Poll(i == 0 ? INPUT_JOYSTICK | INPUT_KEYBOARD : INPUT_JOYSTICK);
    }
}

void cGame::Present() {
    if (lpDTCon) {
        // Full screen gets its device back when the application is activated again.
        if (!DDPresent(static_cast<DWORD>(m_nFps), 0, nullptr) && nWindowMode) {
            platform::SendWindowMessage(hMainWnd, WM_RESTOREDEVICE, 0, 0);
        }
        return;
    }
    ddraw::Surface* primary = DirectDrawSurface(PrimarySD);
    ddraw::Surface* back = DirectDrawSurface(BackBuffer);
    if (!lpDDCon || !primary || !back) return;
    // A stage that runs above 60 frames per second cannot wait for the display's refresh.
    const bool fastStage = m_apScene[SCENE_PLAY] && recStage.m_nFps > 60;
    // Waiting for the refresh would hold a stage of 120 frames per second to 60 on a 60 Hz
    // display. The copy to rcClient also scales the picture to the window.
    if (nWindowMode) {
        if (lpDD && !fastStage) lpDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
        primary->Blt(&rcClient, back, nullptr, DDBLT_WAIT, nullptr);
    } else if (bBltPresent || fastStage) {
        RECT screen{0, 0, 640, 480};
        primary->Blt(&screen, back, &screen, DDBLT_WAIT, nullptr);
    } else {
        // A flip exchanges the surfaces, so the back buffer no longer holds the picture just
        // shown.
        primary->Flip(nullptr, DDFLIP_WAIT);
    }
}

void ShowLoadingScreen() {
    DDSURFACEDATA& loading = sdBitmap[BMP_LOADING];
    const bool exists = lpDTCon ? loading.lpDT != nullptr : loading.lpDDS != nullptr;
    if (!exists) return;
    DDBlt(&BackBuffer, 0, 0, 640, 480, &loading, 0, 0, BLT_KEYED);
    gameMain.Present();
}

namespace {

// A lost surface comes back without its picture when it lives in video memory: it is flagged, so
// that the owner of one the program draws (a menu page, a message) draws it again, and one loaded
// from a bitmap is loaded again at the current depth. false when that load fails.
template <class Surfaces>
bool RestoreGroup(Surfaces& surfaces) {
    for (DDSURFACEDATA& sd : surfaces) {
        if (!IsLost(sd)) continue;
        // The surface memory has to be restored before a picture can be loaded into it.
        DirectDrawSurface(sd)->Restore();
        if (sd.nDDMemory != 0) continue;
        sd.bReload = 1;
        if (!DDReloadBitmap(&sd, nBpp)) return false;
    }
    return true;
}

}  // namespace

int cGame::RestoreSurfaces() {
    // The primary surface decides for all: the others are examined only when it is lost.
    if (!lpDDCon || !IsLost(PrimarySD)) return 1;
    DDRestore();
    if (!RestoreGroup(vecCharaSD) || !RestoreGroup(vecEffectSD) || !RestoreGroup(vecSwordSD) ||
        !RestoreGroup(listPictureSD) || !RestoreGroup(vecScreenSD) || !RestoreGroup(listMessageSD)) {
        FatalStop(hMainWnd, "失われた画像を読み込み直せないため終了します。");
        return 0;
    }
    // The digit strips have no bitmap to load; they are drawn again from their fonts.
    for (int i = 0; i < DIGIT_COUNT; ++i) {
        if (!IsLost(sdDigit[i])) continue;
        DirectDrawSurface(sdDigit[i])->Restore();
        DrawDigitStrip(&sdDigit[i], &fontMain[i]);
    }
    return 1;
}
