#pragma once
// The game thread's frame tick and the scene manager. All game logic runs on the game thread, one
// frame per call of Frame: pacing, surface recovery, input, the scene switch, one step of the current
// scene, the frame-rate display and presenting. The manager keeps only the current scene alive; the
// scene classes live above the shell and tell the manager how each is made.
#include <atomic>
#include <cstdint>

#include "support/cVector.h"

class cScene;
class cInputDevice;

enum {
    SCENE_TITLE,
    SCENE_WORLDMAP,
    SCENE_STORYMENU,
    SCENE_CHALLENGE,
    SCENE_STAGEFILE,
    SCENE_REPLAY,
    SCENE_PLAY,
    SCENE_OPTION,
    SCENE_COUNT
};

// The music slot each scene's Init asks for; the play scene's slot plays the stage's own music.
extern const int tblSceneBgmSlot[SCENE_COUNT];

// Makes the scene of one id; null when there is no memory for it. A constructor may throw a C string.
using SceneFactory = cScene* (*)();

// cGame::m_nPlayMode: the title entry the play was chosen from.
enum {
    PLAY_MODE_NEW,
    PLAY_MODE_CONTINUE,
    PLAY_MODE_CHALLENGE,
    PLAY_MODE_FREE,
    PLAY_MODE_REPLAY,
    PLAY_MODE_OPTION,
    PLAY_MODE_QUIT
};

class cGame {
public:
    cGame() = default;
    ~cGame() { DeleteScenes(); }
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    // One frame; 0 asks the game thread to end.
    int Frame();
    // Keeps only the scene `id`, creating it when it does not exist.
    void ChangeScene(unsigned id);
    void DeleteScenes();
    // Asks the window thread to play music slot `slot`, unless the same looping track is playing.
    int RequestBgm(int track, int loop, int slot);
    // Once per frame, by the frame tick or by the interlude loop that stands in for it: the joystick
    // scan the first time and then, while the options ask for it, on every frame outside stage play's
    // main step; then the devices from the key configuration when it is enabled, otherwise device 0
    // from its joystick and the keyboard and every other device from its joystick alone.
    void PollInput(cVector<cInputDevice>& devices);
    void Present();
    // DirectDraw: brings lost surfaces back (the table, the stage's bitmap groups, the pictures, the
    // menu page, the message windows and the digit strips); 0 when a bitmap cannot be loaded again:
    // the game ends with the fatal stop.
    int RestoreSurfaces();

    cScene* GetScene(int id) const { return id >= 0 && id < SCENE_COUNT ? m_apScene[id] : nullptr; }
    // Until a scene class registers, its id creates nothing.
    static void SetSceneFactory(int id, SceneFactory factory);

    cScene* m_apScene[SCENE_COUNT] = {};  // by scene id
    // Also read by the window thread when the window is closed (the question is asked outside the
    // title), while the game thread switches scenes.
    std::atomic<int> m_nScene{0};
    int m_nNextScene = 0;
    int m_nPrevScene = 0;
    int m_nPlayMode = 0;  // the title entry chosen (PLAY_MODE_...)
    int m_nGameKind = 0;  // 0 story, 1 challenge, 2 free, 3 replay
    int m_nChallengeCursor = 0;
    int m_nChallengeTop = 0;
    int m_bRanking = 0;
    int m_nFps = 60;
    int m_nFadeStep = 10;
    int m_nLastBgm = 0;
    int m_bLastBgmLoop = 0;
    // Set by the first input poll, which looks for joysticks whatever the options say.
    int m_bJoyScanDone = 0;
};

// The frame-rate display: the work time of the last 16 frames; the average changes when the ring
// wraps.
constexpr int FPS_RING_SIZE = 16;
struct FPSRING {
    uint32_t adwSample[FPS_RING_SIZE] = {};
    int nPos = 0;
    uint32_t dwAverage = 0;
};
extern FPSRING ringFps;

// Stores one frame's work time; the "FPS%2d(%2d)" figures are the frames-per-second count and this
// average.
void AddFpsSample(FPSRING& ring, uint32_t workMs);

extern cGame gameMain;

inline bool IsReplayPlayback() { return gameMain.m_nPlayMode == PLAY_MODE_REPLAY; }
// Written by the window thread when the application is activated or deactivated.
extern std::atomic<int> bAppActive;

// The game thread's procedure: frames until Frame says stop or WM_QUIT arrives.
int GameLoop(void* argument);
// DirectDraw: waits for the next frame time at gameMain.m_nFps.
void WaitFrame();
// A wait point of a game loop's thread, then 1 ms of sleep.
void SleepOneMs();

// Copies the loading picture onto the back buffer and presents it.
void ShowLoadingScreen();
