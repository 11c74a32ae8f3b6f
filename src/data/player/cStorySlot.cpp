#include "data/player/cStorySlot.h"

#include "data/DataPath.h"
#include "data/player/cPlayState.h"
#include "data/system/SystemData.h"
#include "support/NumberFormat.h"
#include "support/StrFormat.h"


namespace {

bool IsStorySlot(int slot) { return slot >= 0 && slot < STORY_SLOT_COUNT; }

// Loads the file over a copy of the state, so that a failed load leaves the state as it was.
int LoadOver(cPlayState& state, const std::string& path) {
    cPlayState loaded = state;
    if (!loaded.LoadFromFile(path)) return 0;
    state = loaded;
    return 1;
}

// A file saved while the game kind's lives were unlimited holds the unlimited count.
void FixLives(cPlayState& state, int kind) {
    if (recSystem.m_vUnlimitedLives.At(kind)) {
        state.m_nStartLife = state.m_nLife = UNLIMITED_LIVES;
    } else if (state.m_nLife == UNLIMITED_LIVES) {
        state.m_nLife = recSystem.m_vStartLives.At(kind);
    }
}

}  // namespace

cStorySlot::cStorySlot() {
    Register(dwDataVersion);
    Clear();
}

void cStorySlot::RegisterFields(uint32_t version) {
    ClearRefs();
    AddField4(&m_bPresent, 1);
}

void cStorySlot::CopySummary(const cPlayState& state) {
    m_bPresent = 1;
    m_stSaveTime = state.m_stSaveTime;
}

void MakeStorySlotPath(std::string& path, int slot) {
    std::string number;
    FormatPaddedInt(number, slot + 1, 2, 1, 0);
    path = StrFormat("%s%s.dat", strDataPath[DP_STORYFILE].c_str(), number.c_str());
}

void ScanStorySlots(cVector<cStorySlot>& slots) {
    for (size_t i = 0; i < slots.size(); ++i) {
        cStorySlot summary;
        std::string path;
        MakeStorySlotPath(path, static_cast<int>(i));
        if (std::unique_ptr<cLoadFile> file = OpenLoadFile(path)) {
            // A state of its own for every slot: nothing of one file shows in the next one's summary.
            cPlayState state;
            state.Load(*file);
            if (CloseDataFile(std::move(file))) summary.CopySummary(state);
        }
        slots[i] = summary;
    }
}

int cPlayState::SaveStorySlot(int slot) {
    if (!IsStorySlot(slot)) return 0;
    RecalcTotalScore();
    GetLocalTime(&m_stSaveTime);
    std::string path;
    MakeStorySlotPath(path, slot);
    if (!SaveToFile(path)) return 0;
    vecStorySlot.At(slot).CopySummary(*this);
    return 1;
}

int cPlayState::LoadStorySlot(int slot) {
    if (!IsStorySlot(slot)) return 0;
    std::string path;
    MakeStorySlotPath(path, slot);
    if (!LoadOver(*this, path)) return 0;
    FixLives(*this, GK_STORY);
    return 1;
}

int cPlayState::LoadChallenge() {
    if (!LoadOver(*this, strDataPath[DP_CHALLENGEFILE])) return 0;
    FixLives(*this, GK_CHALLENGE);
    return 1;
}
