// The interlude wait, pass by pass: the key delay of message waits, keys held from before the wait,
// frame waits and the automatic progress of replay playback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/cPauseWait.h"
#include "play/PauseLoop.h"

namespace {

constexpr uint16_t DECIDE = 1;

// Runs passes with the decide key held on the passes marked 'x' ('.' released), one-shot as the
// loop makes it (reported on the first pass of a press only); answers what each pass decided, up to
// and with the first that ends the wait.
std::vector<int> Passes(cPauseWait& wait, PAUSEWAITRUN& run, const std::string& keys) {
    std::vector<int> results;
    bool latched = run.wPrevButtons & DECIDE;
    for (char c : keys) {
        const uint16_t held = c == 'x' ? DECIDE : 0;
        const uint16_t pressed = held && !latched ? DECIDE : 0;
        latched = held != 0;
        results.push_back(StepPauseWait(wait, run, held, pressed));
        if (results.back() != WAIT_GOES_ON) break;
    }
    return results;
}

// n passes that go on, then `last`.
std::vector<int> After(int n, int last) {
    std::vector<int> results(static_cast<size_t>(n), WAIT_GOES_ON);
    results.push_back(last);
    return results;
}

TEST(PauseWaitTest, SetGivesOnlyKeyWaitsOfMessagesTheKeyDelay) {
    struct Case {
        int mode, waitKey, frames, noDelay;
        int delay;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 10},  // a message waiting for the key
        {1, 1, 0, 1, 0},   // a chained message opens without the delay
        {1, 0, 90, 0, 0},  // a message shown for a time
        {0, 1, 0, 0, 0},   // a plain key wait
        {4, 0, 30, 0, 0},  // the extra-life notice
    };
    for (const Case& c : cases) {
        cPauseWait wait;
        wait.m_nSpare = 7;
        wait.Set(c.mode, c.waitKey, c.frames, c.noDelay);
        EXPECT_EQ(wait.m_nMode, c.mode);
        EXPECT_EQ(wait.m_bWaitKey, c.waitKey);
        EXPECT_EQ(wait.m_nFrames, c.frames);
        EXPECT_EQ(wait.m_nKeyDelay, c.delay);
        EXPECT_EQ(wait.m_nSpare, 0);
    }
}

TEST(PauseWaitTest, AMessageKeyWaitIgnoresDecideForItsFirstTenPasses) {
    cPauseWait wait;
    wait.Set(1, 1, 0, 0);
    PAUSEWAITRUN run;
    // Pressed on pass 1, released on 2, pressed again on 10: all ignored; the press of pass 12 ends it.
    EXPECT_EQ(Passes(wait, run, "x........x.x"), After(11, WAIT_ENDED_BY_KEY));

    // A press that begins in the delay and is still held after it does not end the wait.
    wait.Set(1, 1, 0, 0);
    run = PAUSEWAITRUN();
    EXPECT_EQ(Passes(wait, run, ".........xxxxxx"), std::vector<int>(15, WAIT_GOES_ON));

    // A fresh press on pass 11 ends it.
    wait.Set(1, 1, 0, 0);
    run = PAUSEWAITRUN();
    EXPECT_EQ(Passes(wait, run, "..........x"), After(10, WAIT_ENDED_BY_KEY));
}

TEST(PauseWaitTest, AKeyHeldSinceBeforeTheWaitMustBeReleasedAndPressedAgain) {
    cPauseWait wait;
    wait.Set(1, 1, 0, 1);
    PAUSEWAITRUN run;
    run.wPrevButtons = DECIDE;
    EXPECT_EQ(Passes(wait, run, "xxxxxxxxxxxxxxxxxxxx"), std::vector<int>(20, WAIT_GOES_ON));
    EXPECT_EQ(Passes(wait, run, "..x"), After(2, WAIT_ENDED_BY_KEY));

    // Without the key held before, a wait without delay ends on its first pass.
    wait.Set(1, 1, 0, 1);
    run = PAUSEWAITRUN();
    EXPECT_EQ(Passes(wait, run, "x"), After(0, WAIT_ENDED_BY_KEY));
}

TEST(PauseWaitTest, AFrameWaitOfNFramesTakesNPlusOnePassesAndNoKeyEndsIt) {
    const int frames[] = {0, 1, 30};
    for (int n : frames) {
        cPauseWait wait;
        wait.Set(4, 0, n, 0);
        PAUSEWAITRUN run;
        EXPECT_EQ(Passes(wait, run, std::string(100, '.')), After(n, WAIT_ENDED)) << n;
    }
    cPauseWait wait;
    wait.Set(1, 0, 30, 0);
    PAUSEWAITRUN run;
    EXPECT_EQ(Passes(wait, run, "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x"), After(30, WAIT_ENDED));
}

TEST(PauseWaitTest, ReplayPlaybackWaitsHalfSecondsAsTheOptionsLabelThem) {
    struct Case {
        int value, fps, frames;
    };
    // v x 0.5 s at the stage's frames per second, rounded: 1 at 60 -> 30, 3 at 60 -> 90, 20 -> 600;
    // 0 is a tenth of a second (6 frames at 60); 21 is off.
    const Case cases[] = {
        {0, 60, 6}, {1, 60, 30}, {2, 60, 60}, {3, 60, 90}, {20, 60, 600}, {21, 60, -1},
        {1, 45, 23}, {3, 25, 38}, {0, 30, 3}, {22, 60, -1}, {-1, 60, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplayMsgWaitFrames(c.value, c.fps), c.frames) << c.value << " " << c.fps;
}

TEST(PauseWaitTest, InReplayPlaybackAKeyWaitGoesOnByItselfAndAFrameWaitKeepsItsCount) {
    cPauseWait wait;
    wait.Set(0, 1, 0, 0);
    PAUSEWAITRUN run;
    run.nAutoFrames = 30;
    EXPECT_EQ(Passes(wait, run, std::string(100, '.')), After(30, WAIT_ENDED_BY_TIME));

    // The message delay counts towards the time: 6 frames are over before the key is heard.
    wait.Set(1, 1, 0, 0);
    run = PAUSEWAITRUN();
    run.nAutoFrames = 6;
    EXPECT_EQ(Passes(wait, run, std::string(100, '.')), After(10, WAIT_ENDED_BY_TIME));

    // A real key still ends it first.
    wait.Set(0, 1, 0, 0);
    run = PAUSEWAITRUN();
    run.nAutoFrames = 30;
    EXPECT_EQ(Passes(wait, run, ".....x"), After(5, WAIT_ENDED_BY_KEY));

    wait.Set(0, 0, 5, 0);
    run = PAUSEWAITRUN();
    run.nAutoFrames = 1;
    EXPECT_EQ(Passes(wait, run, std::string(100, '.')), After(5, WAIT_ENDED));
}

}  // namespace
