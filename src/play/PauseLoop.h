#pragma once
// Interludes: events of a stage that stop the game for a while without leaving the frame (a timed
// wait, a message or picture waiting for the confirm key, an extra-life notice) and the ranking
// display after the name entry. The game thread starts a loop thread and waits for it: PauseLoop on
// thPause keeps the picture alive until the wait ends, RankingLoop on thRanking shows the ranking
// until the confirm key. Each pass of a loop paces the frame, restores surfaces, polls the input,
// draws the stage frozen and presents, as the frame tick would.
#include <cstdint>

class cPlayScene;

// The interlude wait of the play scene (its m_Wait).
class cPauseWait {
public:
    // A key wait of mode 1 ignores the confirm key for its first 10 passes unless noDelay is set.
    void Set(int mode, int waitKey, int frames, int noDelay);

    int m_nMode = 0;      // 1 message wait (ending sounds 12), other plain wait (ending sounds 1)
    int m_nKeyDelay = 0;  // passes during which the confirm key is ignored
    int m_bWaitKey = 0;   // 1 wait for the confirm key, 0 wait m_nFrames passes
    int m_nFrames = 0;
    int m_nSpare = 0;     // cleared by Set and by stage set-up
};

constexpr int PAUSE_KEY_DELAY = 10;
// PauseLoop leaves by itself this long after the play scene's quit flag was set.
constexpr uint32_t PAUSE_QUIT_WATCHDOG_MS = 2000;

// What one pass of a wait decides.
enum { WAIT_GOES_ON, WAIT_ENDED_BY_KEY, WAIT_ENDED_BY_TIME, WAIT_ENDED };

// What the passes of one wait have seen.
struct PAUSEWAITRUN {
    uint16_t wPrevButtons = 0;  // buttons held in the pass before (first pass: the frame before the wait)
    int nPasses = 0;
    int nAutoFrames = -1;  // replay playback: a key wait goes on by itself after this many passes; -1 never
};

// One pass of the wait with the buttons held in it and the one-shot buttons made of them. A key wait
// ends on a fresh press of the confirm key (held now, not in the pass before), or by itself in replay
// playback; a frame wait of n frames ends in its pass n + 1.
int StepPauseWait(cPauseWait& wait, PAUSEWAITRUN& run, uint16_t held, uint16_t pressed);
// The passes after which a key wait of replay playback goes on by itself, for the option value v and
// the stage's frames per second: v half-seconds (1-20), a tenth of a second for 0, -1 (never) for
// 21 (off) and anything else.
int ReplayMsgWaitFrames(int value, int fps);

// Thread procedures; the argument is the play scene. PauseLoop answers 0 when the scene is already
// quitting, else 1; RankingLoop answers 1.
int PauseLoop(void* scene);
int RankingLoop(void* scene);
// An interlude over the scene's wait: PauseLoop on thPause, waited for.
void RunPauseLoop(cPlayScene& scene);
// The ranking display on thRanking, waited for.
void RunRankingLoop(cPlayScene& scene);
