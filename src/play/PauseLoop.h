#pragma once
// The interlude: the game stops without leaving the frame it is in. The game thread starts the
// interlude thread thPause on PauseLoop and waits for it; the loop keeps the picture alive (frame
// pacing, input, the frozen stage, present) until the play scene's wait (m_Wait) is over. After a
// ranking entry the ranking display runs the same way on thRanking until the confirm key.
#include <cstdint>

class cPlayScene;
class cPauseWait;

// The thread procedure; its argument is the play scene. 0 when the scene is already quitting, else 1.
int PauseLoop(void* scene);
// Runs PauseLoop on thPause and waits for it to end. With postWake the thread is sent WM_APP until
// the post is accepted, as a message wait does before it waits.
void RunInterlude(cPlayScene& scene, int postWake);
// The wait of a message that stops the game, then the interlude: until the confirm key (duration 0,
// with the message sound unless the message follows another at once) or for `frames` frames
// (duration 2). A message shown until the stage ends (duration 1) cannot be waited out inside the
// frame, so it waits for the confirm key as duration 0 does.
void RunMessageWait(cPlayScene& scene, int duration, int frames, int chained);

// PauseLoop leaves by itself this long after the play scene's quit flag was set.
constexpr uint32_t PAUSE_QUIT_WATCHDOG_MS = 2000;

// The button that ends a wait for the confirm key.
constexpr uint16_t BUTTON_CONFIRM = 1;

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

// The ranking display's thread procedure; its argument is the play scene. Answers 1.
int RankingLoop(void* scene);
// Runs RankingLoop on thRanking and waits for it to end.
void RunRankingLoop(cPlayScene& scene);
