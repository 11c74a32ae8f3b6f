/*
 * Turns joystick and keyboard readings into a direction word, a button word and a grid number, and
 * keeps a record of how long each state has lasted. Poll rebuilds the three from nothing; the
 * history rings, run lists, repeat filter and button latch then work on the words it left.
 * ApplyRepeat and LatchButtons remove bits from those words in place, so whatever is called after
 * them, recording included, sees the reduced input.
 */
#include "media/input/InputDevice.h"

#include <climits>

#include "data/event/KeyCondData.h"
#include "media/input/KeyConfig.h"
#include "platform/input/Joystick.h"
#include "platform/input/Keyboard.h"


namespace {

using enum cInputDevice::Dir;

// With any set, one shared bit is enough to meet the condition; otherwise the word must equal
// value exactly, so holding up and left does not meet the plain left condition.
struct Condition {
    uint16_t value;
    bool any;
};

static_assert(cKeyCondData::KEY_NUM == cInputDevice::kDirConditions + cInputDevice::kButtonConditions,
              "a key-input step holds one state per run list of the input device");

// The order of the key states of the flows' key conditions.
constexpr Condition kDirRunConditions[cInputDevice::kDirConditions] = {
    {0, false}, {kLeft, false}, {kRight, false}, {kUp, false}, {kDown, false},
    {kUp | kLeft, false}, {kDown | kLeft, false}, {kUp | kRight, false}, {kDown | kRight, false},
    {kLeft | kRight | kUp | kDown, true}};

// The hat's eight angles (hundredths of a degree, clockwise from up) and the directions they give.
struct HatDirection {
    uint32_t angle;
    uint16_t dir;
    int dirNum;
};
constexpr HatDirection kHatDirections[] = {
    {0, kUp, 2},       {4500, kUp | kRight, 3},    {9000, kRight, 6},  {13500, kDown | kRight, 9},
    {18000, kDown, 8}, {22500, kDown | kLeft, 7}, {27000, kLeft, 4}, {31500, kUp | kLeft, 1}};

// The keys of buttons 1 to 8 without a key configuration.
constexpr int kButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// Every list starts at full length with runs of state 0 and 0 frames, so AddRun can drop the last
// entry from the first call on.
cVector<cVector<INPUTRUN>> NewRunLists(int count) {
    return cVector<cVector<INPUTRUN>>(count, cVector<INPUTRUN>(cInputDevice::kRunCount));
}

// Stops at the largest value instead of overflowing during a very long hold.
void Grow(int32_t& frames) {
    if (frames < INT32_MAX) ++frames;
}

}  // namespace

cInputDevice::cInputDevice()
    : m_vDirRuns(NewRunLists(kDirConditions)), m_vButtonRuns(NewRunLists(kButtonConditions)) {}

void cInputDevice::SetDefaultButtons() {
    for (int i = 0; i < 8; ++i) m_wJoyButton[i] = static_cast<uint16_t>(1 << i);
}

void cInputDevice::SetRepeat(int delay, int interval) {
    m_nRepeatDelay = delay;
    m_nRepeatInterval = interval;
}

// Each direction moves the number on the 3 x 3 grid: left and right by one column, up and down by
// one row.
void cInputDevice::AddDir(uint16_t bit) {
    // Expects one bit at a time, since the number moves by one step per call: from 5, up gives 2
    // and left then gives 1.
    m_wDir |= bit;
    m_nDirNum += bit == kLeft ? -1 : bit == kRight ? 1 : bit == kUp ? -3 : 3;
}

bool cInputDevice::PollJoystick() {
    platform::JoystickPosition pos;
    if (!platform::ReadJoystickPosition(m_nJoyId, pos)) {
        // After a failed read Poll skips the joystick until m_bJoystick is set again.
        m_bJoystick = 0;
        return false;
    }
    if (pos.dwXpos <= m_nJoyXLow) AddDir(kLeft);
    else if (pos.dwXpos >= m_nJoyXHigh) AddDir(kRight);
    if (pos.dwYpos <= m_nJoyYLow) AddDir(kUp);
    else if (pos.dwYpos >= m_nJoyYHigh) AddDir(kDown);
    // The hat counts only while the stick is neutral. An angle not in the table leaves the
    // direction neutral.
    if (m_bJoyPov && m_wDir == 0) {
        for (const HatDirection& h : kHatDirections) {
            if (pos.dwPOV != h.angle) continue;
            m_wDir = h.dir;
            m_nDirNum = h.dirNum;
            break;
        }
    }
    for (int i = 0; i < 8; ++i)
        if (pos.dwButtons & m_wJoyButton[i]) m_wButton |= static_cast<uint16_t>(1 << i);
    return true;
}

void cInputDevice::PollKeyboard() {
    platform::KeyStates keys = platform::TakeKeyboardSnapshot();
    // The keyboard fills only what the joystick left empty, and direction and buttons are decided
    // separately: a stick direction can combine with keyboard buttons.
    if (m_wDir == 0) {
        // Opposite keys held together both count: left and right give bits 3 and number 5.
        if (keys.IsDown(platform::VK_LEFT)) AddDir(kLeft);
        if (keys.IsDown(platform::VK_RIGHT)) AddDir(kRight);
        if (keys.IsDown(platform::VK_UP)) AddDir(kUp);
        if (keys.IsDown(platform::VK_DOWN)) AddDir(kDown);
    }
    if (m_wButton == 0) {
        for (int i = 0; i < 8; ++i)
            if (keys.IsDown(kButtonKeys[i])) m_wButton |= static_cast<uint16_t>(1 << i);
    }
}

void cInputDevice::Poll(int sources) {
    m_wDir = 0;
    m_wButton = 0;
    // AddDir moves the number relative to its present value, so it must start from neutral each
    // time.
    m_nDirNum = 5;
    if ((sources & 1) && m_bJoystick) PollJoystick();
    if (sources & 2) PollKeyboard();
}

bool cInputDevice::IsButtonDown(const KEYASSIGN* assign) const {
    // The four direction codes lie above the eight button bits, so they cannot clash with a button
    // mask.
    switch (assign->wCode) {
        case 256: return (m_wDir & kLeft) != 0;
        case 512: return (m_wDir & kRight) != 0;
        case 1024: return (m_wDir & kUp) != 0;
        case 2048: return (m_wDir & kDown) != 0;
        default: return (m_wButton & assign->wCode) != 0;
    }
}

// Worked out from m_wDir as it stands now, not from m_nDirNum. Left wins over right and up over
// down, so left and right together give 4 here, while the keyboard poll leaves m_nDirNum at 5.
int cInputDevice::GetDirNum() const {
    int num = 5;
    if (m_wDir & kLeft) num = 4;
    else if (m_wDir & kRight) num = 6;
    if (m_wDir & kUp) num -= 3;
    else if (m_wDir & kDown) num += 3;
    return num;
}

void cInputDevice::UpdateHistory() {
    const uint16_t words[2] = {m_wDir, m_wButton};
    for (int ring = 0; ring < 2; ++ring) {
        INPUTHIST& newest = m_aHist[ring][m_nHistPos[ring]];
        if (newest.word == words[ring]) {
            Grow(newest.frames);
            continue;
        }
        // A changed word takes the next slot, overwriting the oldest entry once the ring is full.
        m_nHistPos[ring] = (m_nHistPos[ring] + 1) % kHistSize;
        m_aHist[ring][m_nHistPos[ring]] = {words[ring], 1};
    }
}

uint16_t cInputDevice::GetHistory(int ring, int framesBack) const {
    if (ring < 0 || ring > 1) return 0;
    // Counted wide: a caller asking for the most frames a run can last must not overflow.
    int64_t remaining = static_cast<int64_t>(framesBack) + 1;
    int pos = m_nHistPos[ring];
    // Walks back run by run. If the newest run has lasted 3 frames, framesBack 2 gives remaining 3
    // and stays on it, while framesBack 3 gives 4, leaves 1 after the subtraction and lands on the
    // run before. Unused entries have 0 frames and are passed over; the step limit ends the walk.
    for (int step = 0; step < kHistSize && remaining > m_aHist[ring][pos].frames; ++step) {
        remaining -= m_aHist[ring][pos].frames;
        pos = (pos + kHistSize - 1) % kHistSize;
    }
    return m_aHist[ring][pos].word;
}

void cInputDevice::ClearHistory() {
    for (auto& ring : m_aHist)
        for (INPUTHIST& h : ring) h = INPUTHIST{};
    m_nHistPos[0] = m_nHistPos[1] = 0;
    // With no earlier direction on record, one held at the next ApplyRepeat counts as newly
    // pressed.
    m_wDirHist = 0;
}

void cInputDevice::AddRun(cVector<INPUTRUN>& runs, uint16_t word, uint16_t value, bool any) {
    int32_t met = (any ? (word & value) != 0 : word == value) ? 1 : 0;
    if (runs.empty()) runs.resize(kRunCount);
    if (runs.front().state == met) {
        Grow(runs.front().frames);
        return;
    }
    // The oldest run goes as the new one enters at the front, so the length stays the same.
    runs.pop_back();
    runs.insert(runs.begin(), INPUTRUN{met, 1});
}

void cInputDevice::UpdateRuns() {
    for (int i = 0; i < kDirConditions; ++i)
        AddRun(m_vDirRuns.At(i), m_wDir, kDirRunConditions[i].value, kDirRunConditions[i].any);
    // List 0 is met while no button is held; list i follows button i, whatever else is held.
    AddRun(m_vButtonRuns.At(0), m_wButton, 0, false);
    for (int i = 1; i < kButtonConditions; ++i)
        AddRun(m_vButtonRuns.At(i), m_wButton, static_cast<uint16_t>(1 << (i - 1)), true);
}

void cInputDevice::ResetRuns() {
    m_vDirRuns = NewRunLists(kDirConditions);
    m_vButtonRuns = NewRunLists(kButtonConditions);
}

void cInputDevice::ClearDir() {
    m_wDir = 0;
    m_nDirNum = 5;
}

void cInputDevice::ClearButtons() { m_wButton = 0; }

void cInputDevice::ResetAll() {
    ClearHistory();
    ResetRuns();
    ClearDir();
    ClearButtons();
}

void cInputDevice::ApplyRepeat() {
    const uint16_t previous = m_wDirHist & 0xF;
    // Stored before the filter below removes bits, so the next frame compares what was really
    // held, not what was let through.
    m_wDirHist = static_cast<uint16_t>((m_wDirHist << 4) | (m_wDir & 0xF));
    // An interval of 0 would divide by zero; it repeats every frame after the delay instead.
    const int32_t interval = m_nRepeatInterval > 0 ? m_nRepeatInterval : 1;
    struct Axis {
        uint16_t bits;
        int32_t& counter;
    };
    // Each axis has its own counter, so a change up or down does not restart the repeat of a held
    // left or right.
    for (Axis axis : {Axis{kLeft | kRight, m_nRepeatH}, Axis{kUp | kDown, m_nRepeatV}}) {
        if ((m_wDir & axis.bits) != (previous & axis.bits)) {
            // The frame of a change passes unfiltered, so a new press is felt at once.
            axis.counter = 0;
            continue;
        }
        Grow(axis.counter);
        // Passes need both the delay reached and a multiple of the interval: with delay 12 and
        // interval 5, the held direction passes at counts 15, 20 and 25, not at 12.
        if (axis.counter < m_nRepeatDelay || axis.counter % interval != 0)
            m_wDir &= static_cast<uint16_t>(~axis.bits);
    }
}

// Lets a press through for one frame, then hides the masked buttons until a frame in which none of
// them is held. A second masked button pressed while the first is still down is therefore hidden
// too. A mask of 0 means all eight buttons.
void cInputDevice::LatchButtons(uint16_t mask) {
    if (mask == 0) mask = 0xFF;
    // The loop clears bits in m_wButton, so the release test needs this copy of what was held.
    const uint16_t held = m_wButton;
    for (int i = 0; i < 8; ++i) {
        const uint16_t bit = static_cast<uint16_t>(1 << i);
        if (!(mask & bit) || !(held & bit)) continue;
        if (!m_bLatch) {
            // The first press after a release: everything held this frame is reported once.
            m_bLatch = 1;
            return;
        }
        m_wButton &= static_cast<uint16_t>(~bit);
    }
    if (!(held & mask)) m_bLatch = 0;
    else m_wButton &= static_cast<uint16_t>(~mask);
}

// The repeat counters and latch go along, so a button or direction held across the copy continues
// as a hold in the target, under the target's own delay and interval.
void cInputDevice::CopyTo(cInputDevice& target) const {
    target.m_wDir = m_wDir;
    target.m_wButton = m_wButton;
    target.m_wDirHist = m_wDirHist;
    for (int ring = 0; ring < 2; ++ring) {
        for (int i = 0; i < kHistSize; ++i) target.m_aHist[ring][i] = m_aHist[ring][i];
        target.m_nHistPos[ring] = m_nHistPos[ring];
    }
    target.m_vDirRuns = m_vDirRuns;
    target.m_vButtonRuns = m_vButtonRuns;
    target.m_nDirNum = m_nDirNum;
    target.m_nRepeatH = m_nRepeatH;
    target.m_nRepeatV = m_nRepeatV;
    target.m_bLatch = m_bLatch;
}

void cInputDevice::CopyFrom(const cInputDevice& source) { source.CopyTo(*this); }
