/*
 * Holds the world map as a grid of chip indices whose row pitch is a power of two, along with its
 * chips and events. Load checks the grid against the sizes, migrates old files and then
 * normalizes; Save normalizes first and writes the lists in the order Load reads them. SetSize
 * changes width, height, pitch, shift and cells together, and the other methods rely on that
 * agreement when they compute x + (y << shift).
 */
#include "data/world/cWorldMapData.h"

#include <algorithm>

#include "data/RecordMigration.h"
#include "data/StageName.h"
#include "support/MesBox.h"


namespace {

// The widest map whose pitch is an int32.
constexpr int32_t MAX_WIDTH = int32_t{1} << 30;

// The shift of the smallest power of two not below width (>= 1): how often width - 1 halves to 0.
int32_t PitchShift(int32_t width) {
    int32_t shift = 0;
    // Width 20 runs through 19, 9, 4, 2, 1 and gives shift 5, pitch 32. Width 16 runs through 15,
    // 7, 3, 1 and gives shift 4, pitch 16. Width 1 gives shift 0.
    for (int32_t rest = width - 1; rest > 0; rest /= 2) ++shift;
    return shift;
}

// Maps of the first versions had a fixed set of ten chips: five blocked pictures, five open ones.
void TenFixedChips(cWorldMapData& map) {
    map.m_vChip.resize(10);
    for (int i = 0; i < 10; ++i) {
        cMapChip& chip = map.m_vChip[i];
        chip.m_nGraphic = i;
        chip.m_bBlocked = i < 5;
        chip.m_strName = i < 5 ? "移動不可" : "移動可";
        chip.m_strText.clear();
    }
}

constexpr MigrationStep<cWorldMapData> tblWorldMapMigration[] = {{812, TenFixedChips}};

bool HasValidGrid(const cWorldMapData& map) {
    // The range is tested first, because the pitch of a wider map would not fit the int32 shift
    // below.
    if (map.m_nWidth < 1 || map.m_nWidth > MAX_WIDTH || map.m_nHeight < 1) return false;
    const int32_t shift = PitchShift(map.m_nWidth);
    if (map.m_nPitch_Shift != shift || map.m_nPitch != (int32_t{1} << shift)) return false;
    // Both factors are widened before the multiplication, as the product can exceed 32 bits.
    return map.m_vCell.size() == static_cast<uint64_t>(map.m_nHeight) * static_cast<uint64_t>(map.m_nPitch);
}

}  // namespace

cWorldMapData::cWorldMapData() {
    Register(dwDataVersion);
    SetDefaults();
}

void cWorldMapData::RegisterFields(uint32_t version) {
    ClearRefs();
    for (int32_t* field : {&m_nWidth, &m_nHeight, &m_nPitch, &m_nPitch_Shift, &m_nStartX, &m_nStartY, &m_nBackColor,
                           &m_bBackPicture})
        AddField4(field, 1);
    AddString(&m_strName);
    AddString(&m_strBackPicture);
}

void cWorldMapData::Load(cLoadFile& file) {
    cDataRecord::Load(file);
    LoadRecordList(file, m_vChip);
    file.ReadValuesOrKeep(m_vCell);
    LoadRecordList(file, m_vEvent);
    LoadRecordList(file, m_vExtraEvent);
    // Every reader of the grid addresses it by the width, height and shift: a map whose grid does not
    // match them is refused rather than read outside its cells.
    if (file.Failed() || !HasValidGrid(*this)) {
        file.Fail();
        return;
    }
    // Has to run before Normalize, which compares the cells with the number of chips: without the
    // ten chips in place, cells naming them would be set to 0.
    RunMigrations(*this, tblWorldMapMigration, dwFileVersion);
    Normalize();
}

void cWorldMapData::Save(cSaveFile& file) {
    Normalize();
    cDataRecord::Save(file);
    SaveRecordList(file, m_vChip);
    file.WriteValues(m_vCell);
    SaveRecordList(file, m_vEvent);
    SaveRecordList(file, m_vExtraEvent);
}

void cWorldMapData::SetDefaults() {
    Clear();
    m_strName = "ワールド";
    m_nStartX = 9;
    m_nStartY = 7;
    m_nBackColor = 16;
    m_bBackPicture = 0;
    SetSize(20, 15);
    m_vEvent.clear();
    m_vExtraEvent.assign(1, cWorldEvent());
    m_vExtraEvent[0].SetDefaults();
    m_vExtraEvent[0].m_strName = "デフォルト";
}

int cWorldMapData::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        DebugBoxF("SetSize()で 0 を指定しました！");
        return 0;
    }
    if (width > MAX_WIDTH) return 0;
    // A copy, because the assign below overwrites m_vCell. The refusals stand above it, so a
    // refused size leaves the map as it was.
    const cVector<int32_t> before = m_vCell;
    const int32_t beforeWidth = m_nWidth, beforeHeight = m_nHeight, beforeShift = m_nPitch_Shift;
    if (!before.empty())
        DebugBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", beforeWidth, m_nPitch, beforeShift);
    m_nWidth = width;
    m_nHeight = height;
    m_nPitch_Shift = PitchShift(width);
    m_nPitch = int32_t{1} << m_nPitch_Shift;
    m_vCell.assign(static_cast<size_t>(height) << m_nPitch_Shift, 0);
    if (before.empty()) return 1;
    // Old and new cells have different shifts. Growing from width 20 to 40 raises the shift from 5
    // to 6, so cell (3, 2) moves from index 67 to 131. New cells and padding stay 0.
    const int rows = std::min(beforeHeight, height), columns = std::min(beforeWidth, width);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) m_vCell[x + (y << m_nPitch_Shift)] = before.At(x + (y << beforeShift));
    return 1;
}

void cWorldMapData::Normalize() {
    if (m_nStartX >= m_nWidth) m_nStartX = m_nWidth - 1;
    if (m_nStartY >= m_nHeight) m_nStartY = m_nHeight - 1;
    const uint32_t chips = static_cast<uint32_t>(m_vChip.size());
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x) {
            int32_t& cell = m_vCell.At(x + (y << m_nPitch_Shift));
            // The unsigned cast turns a negative cell into a huge number, so it is reset as well.
            // With no chips at all, each cell inside the width becomes 0.
            if (static_cast<uint32_t>(cell) >= chips) cell = 0;
        }
    // Pointers obtained from FindEvent do not survive this removal.
    std::erase_if(m_vEvent, [&](const cWorldEvent& e) { return e.m_nX >= m_nWidth || e.m_nY >= m_nHeight; });
}

cWorldEvent* cWorldMapData::FindEvent(int x, int y) {
    for (cWorldEvent& event : m_vEvent)
        if (event.m_nX == x && event.m_nY == y) return &event;
    return nullptr;
}

int cWorldMapData::IsStageLinked(const std::string& stageName, int variationOn, int varNo, int varValue) const {
    // The extra events are not searched. varNo and varValue count only when variationOn is
    // nonzero; otherwise the entry just has to be without a variation.
    for (const cWorldEvent& event : m_vEvent)
        for (const cWorldStage& stage : event.m_vStage) {
            if (stage.m_nKind != WS_WORLD || WorldStageBaseName(stage.m_strStageFile) != stageName) continue;
            const bool sameVariation = variationOn ? stage.m_bVariation && stage.m_nVarNo == varNo &&
                                                         stage.m_nVarValue == varValue
                                                   : !stage.m_bVariation;
            if (sameVariation) return 1;
        }
    return 0;
}
