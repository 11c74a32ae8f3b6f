/*
 * Records the two input words of each frame as run-length lists and hands them back one frame at a
 * time. Recording touches only the ends of the lists, while playback moves a position and a frame
 * count through each list separately. Loading accepts the lists only if words and runs pair up,
 * because playback indexes both with the same position.
 */
#include "data/player/cReplayInput.h"

#include <algorithm>
#include <limits>


namespace {

// The longest run a file holds. A run that has reached it goes on as a new run of the same word;
// playback walks the two runs one after the other.
constexpr int32_t LONGEST_RUN = std::numeric_limits<int32_t>::max();

// The words 4, 4, 0 on successive frames are kept as words {4, 0} with runs {2, 1}.
void RecordWord(cVector<int16_t>& words, cVector<int32_t>& runs, int16_t word) {
    if (!words.empty() && words.back() == word && !runs.empty() && runs.back() < LONGEST_RUN) {
        ++runs.back();
        return;
    }
    words.push_back(word);
    runs.push_back(1);
}

int16_t PlayWord(const cVector<int16_t>& words, const cVector<int32_t>& runs, int& pos, int& count) {
    const int16_t word = words.At(pos);
    // For a run of 3 the count goes to 1, then 2, and the third call sets it back to 0 and moves
    // to the next run.
    if (++count >= runs.At(pos)) {
        count = 0;
        ++pos;
    }
    return word;
}

bool IsRunList(const cVector<int16_t>& words, const cVector<int32_t>& runs) {
    return words.size() == runs.size() && std::all_of(runs.begin(), runs.end(), [](int32_t run) { return run >= 1; });
}

}  // namespace

cReplayInput::cReplayInput() {
    Register(dwDataVersion);
    Reset();
}

// The default constructor runs first, so this object registers its own fields before the
// assignment fills them.
cReplayInput::cReplayInput(const cReplayInput& other) : cReplayInput() { *this = other; }

cReplayInput& cReplayInput::operator=(const cReplayInput& other) {
    if (this == &other) return *this;
    cDataRecord::operator=(other);
    m_vDir = other.m_vDir;
    m_vButton = other.m_vButton;
    m_vDirRun = other.m_vDirRun;
    m_vButtonRun = other.m_vButtonRun;
    m_nSeed = other.m_nSeed;
    m_bCleared = other.m_bCleared;
    m_dwFileVersion = other.m_dwFileVersion;
    m_nDirPos = m_nButtonPos = m_nDirCount = m_nButtonCount = 0;
    return *this;
}

void cReplayInput::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_nSeed, 1);
    if (version >= 931) AddField4(&m_bCleared, 1);
}

void cReplayInput::Load(cLoadFile& file) {
    Reset();
    // Set after Reset, which puts this program's own version here.
    m_dwFileVersion = dwFileVersion;
    cDataRecord::Load(file);
    file.ReadValuesOrKeep(m_vDir);
    file.ReadValuesOrKeep(m_vButton);
    file.ReadValuesOrKeep(m_vDirRun);
    file.ReadValuesOrKeep(m_vButtonRun);
    // Playback walks the word and run lists with one cursor each and a run of 0 frames would never end.
    if (!IsRunList(m_vDir, m_vDirRun) || !IsRunList(m_vButton, m_vButtonRun)) file.Fail();
    // This covers a read that failed earlier as well as a bad run list, and it also puts the
    // version back to this program's own.
    if (file.Failed()) Reset();
}

void cReplayInput::Save(cSaveFile& file) {
    cDataRecord::Save(file);
    file.WriteValues(m_vDir);
    file.WriteValues(m_vButton);
    file.WriteValues(m_vDirRun);
    file.WriteValues(m_vButtonRun);
}

void cReplayInput::Record(const int16_t words[2]) {
    RecordWord(m_vDir, m_vDirRun, words[0]);
    RecordWord(m_vButton, m_vButtonRun, words[1]);
}

int cReplayInput::Play(int16_t words[2]) {
    // Both lists are checked before either position moves, so a frame is delivered whole or not at
    // all.
    if (m_nDirPos >= static_cast<int>(m_vDir.size()) || m_nButtonPos >= static_cast<int>(m_vButton.size())) return 1;
    words[0] = PlayWord(m_vDir, m_vDirRun, m_nDirPos, m_nDirCount);
    words[1] = PlayWord(m_vButton, m_vButtonRun, m_nButtonPos, m_nButtonCount);
    return 0;
}

void cReplayInput::Reset() {
    Clear();
    m_vDir.clear();
    m_vButton.clear();
    m_vDirRun.clear();
    m_vButtonRun.clear();
    m_dwFileVersion = DATA_VERSION;
    m_nDirPos = m_nButtonPos = m_nDirCount = m_nButtonCount = 0;
}

// Any value other than PLAY_PREVIOUS gives the current play's recording.
cReplayInput& ReplayInputOf(int which) { return which == PLAY_PREVIOUS ? recPrevReplayInput : recReplayInput; }
