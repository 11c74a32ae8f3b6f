#pragma once
// One input device: what the player holds this frame, built from the keyboard and a joystick, with
// what was held before. Direction bits are 1 left, 2 right, 4 up, 8 down; button bit i is button
// i + 1; the direction number reads a 3 x 3 grid from the top left, 5 being neutral.
#include <cstdint>

#include "support/cVector.h"

struct KEYASSIGN;

// A value of the direction or button word and for how many frames in a row it has been held.
struct INPUTHIST {
    uint16_t word = 0;
    int32_t frames = 0;
};

// A stretch of frames during which a key condition was met (state 1) or not (state 0).
struct INPUTRUN {
    int32_t state = 0;
    int32_t frames = 0;
};

class cInputDevice {
public:
    static constexpr int kHistSize = 32;
    static constexpr int kRunCount = 32;
    static constexpr int kDirConditions = 10;
    static constexpr int kButtonConditions = 9;
    // The direction bits of m_wDir.
    enum Dir : uint16_t { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

    cInputDevice();

    void SetDefaultButtons();
    void SetRepeat(int delay, int interval);

    // Source bit 1 reads the bound joystick, bit 2 the keyboard.
    void Poll(int sources);
    // Held as a key assignment names it: 256, 512, 1024, 2048 the four directions, any other code a
    // mask of button bits.
    bool IsButtonDown(const KEYASSIGN* assign) const;
    int GetDirNum() const;

    void UpdateHistory();
    uint16_t GetHistory(int ring, int framesBack) const;
    void ClearHistory();

    void UpdateRuns();
    void ResetRuns();
    void AddRun(cVector<INPUTRUN>& runs, uint16_t word, uint16_t value, bool any);

    void ClearDir();
    void ClearButtons();
    // What stage set-up does to every device.
    void ResetAll();

    void ApplyRepeat();
    void LatchButtons(uint16_t mask);

    // The input state only: the joystick binding, the repeat settings and the button masks stay.
    void CopyTo(cInputDevice& target) const;
    void CopyFrom(const cInputDevice& source);

    uint16_t m_wDir = 0;
    uint16_t m_wButton = 0;
    // The direction bits of the last four frames, newest in the low nibble.
    uint16_t m_wDirHist = 0;
    // Ring 0 holds direction words, ring 1 button words; m_nHistPos is each ring's newest entry.
    INPUTHIST m_aHist[2][kHistSize] = {};
    int32_t m_nHistPos[2] = {0, 0};
    // Each run list holds kRunCount runs, the newest first.
    cVector<cVector<INPUTRUN>> m_vDirRuns;
    cVector<cVector<INPUTRUN>> m_vButtonRuns;
    int32_t m_nDirNum = 5;
    int32_t m_nRepeatH = 0, m_nRepeatV = 0;
    int32_t m_nRepeatDelay = 0, m_nRepeatInterval = 0;
    int32_t m_bLatch = 0;
    uint16_t m_wJoyButton[8] = {};
    int32_t m_bJoystick = 0;
    int32_t m_nJoyId = 0;
    int32_t m_bJoyPov = 0;
    // At or below the low threshold is left or up, at or above the high one right or down.
    uint32_t m_nJoyXLow = 0, m_nJoyXHigh = 0, m_nJoyYLow = 0, m_nJoyYHigh = 0;

private:
    void AddDir(uint16_t bit);
    bool PollJoystick();
    void PollKeyboard();
};

// The program's devices; it holds one.
extern cVector<cInputDevice> vecInput;
