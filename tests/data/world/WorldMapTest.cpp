/*
 * Pins down how a world map is saved, loaded, resized and queried. The file tests either spell out
 * the expected bytes by hand or save a map, load the result into a second one and compare. The
 * grid ties them together: a cell lies at column + (row << shift), where the pitch is 1 << shift
 * and may exceed the width. Saving tidies the map that is being saved, so tests that need a
 * malformed file write its bytes directly. The last tests need no file and cover which stage entry
 * of an event is active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "../player/PlayerFiles.h"
#include "data/world/cWorldMapData.h"

using namespace player_test;
using testing_support::WriteBytes;

class WorldMapTest : public PlayerTest {};

namespace {

// A stage entry of the current version as the file holds it.
void StageBody(RecordBytes& b, int32_t needScore, int32_t varNo, const std::string& file) {
    b.I32(14);
    for (int i = 0; i < 10; ++i) b.I32(0);
    b.I32(needScore).I32(0).I32(varNo).I32(0);
    b.I32(2).Str("").Str(file);
}

// Sets just the fields that IsStageLinked is tested on. The score requirement and the conditions
// keep the values of a new entry.
cWorldMapData MapWithStage(const std::string& file, int kind, int variation, int varNo, int varValue) {
    cWorldMapData map;
    map.m_vEvent.resize(1);
    cWorldStage& stage = map.m_vEvent[0].m_vStage.At(0);
    stage.m_strStageFile = file;
    stage.m_nKind = kind;
    stage.m_bVariation = variation;
    stage.m_nVarNo = varNo;
    stage.m_nVarValue = varValue;
    return map;
}

// A map file as it stands, unnormalised: the size fields, no chips, the cells, no events.
Bytes RawMap(int32_t width, int32_t height, int32_t pitch, int32_t shift, const std::vector<int32_t>& cells) {
    RecordBytes b;
    b.U32(967).I32(8);
    for (int32_t v : {width, height, pitch, shift, 0, 0, 0, 0}) b.I32(v);
    // The cell count comes from the vector and not from width and height, so an empty list gives a
    // file with a stored count of 0.
    b.I32(2).Str("").Str("").I32(0).I32(static_cast<int32_t>(cells.size()));
    for (int32_t cell : cells) b.I32(cell);
    b.I32(0).I32(0);
    return b.bytes;
}

}  // namespace

TEST_F(WorldMapTest, DefaultMapSavesItsDocumentedFile) {
    cWorldMapData map;
    RecordBytes b;
    b.U32(967).I32(8);
    // The first four are width, height, pitch and shift: 20 columns are rounded up to a pitch of
    // 32, which is 1 << 5, so the grid below has 15 * 32 = 480 cells.
    for (int32_t v : {20, 15, 32, 5, 9, 7, 16, 0}) b.I32(v);
    b.I32(2).Str("ワールド").Str("");
    b.I32(0);              // chips
    b.I32(15 * 32);        // cells
    for (int i = 0; i < 15 * 32; ++i) b.I32(0);
    b.I32(0);              // events
    b.I32(1);              // extra events: one named デフォルト with one new entry
    b.I32(2).I32(0).I32(0).I32(1).Str("デフォルト").I32(1);
    StageBody(b, 0, 1, "");
    EXPECT_EQ(File(map), b.bytes);
}

TEST_F(WorldMapTest, SaveLoadSaveKeepsEveryByte) {
    cWorldMapData map;
    map.m_vChip.resize(3);
    map.m_vChip[2].m_nReserved = 77;
    map.m_vChip[2].m_strText = "ここは通れない";
    // Column 3 of row 4, index 131. Chip 2 is the last of the three, so saving leaves the cell as
    // it is.
    map.m_vCell.At(3 + (4 << 5)) = 2;
    map.m_vEvent.resize(2);
    // Column 19 of row 14 is the last cell of a 20 x 15 map; one further and saving would drop the
    // event.
    map.m_vEvent[1].m_nX = 19;
    map.m_vEvent[1].m_nY = 14;
    map.m_vEvent[1].m_vStage.resize(2);
    map.m_vEvent[1].m_vStage[1].m_strStageFile = "B-1.stg4";
    map.m_vEvent[1].m_vStage[1].m_nVarValue = -3;
    // A new map has one extra event. Clearing it shows that an empty list comes back empty and
    // isn't filled with that default.
    map.m_vExtraEvent.clear();
    const Bytes first = File(map);
    cWorldMapData loaded;
    ASSERT_EQ(LoadFile(loaded, first), 1);
    EXPECT_EQ(File(loaded), first);
    EXPECT_TRUE(loaded.m_vExtraEvent.empty());
    // Two equal saves can't reveal a field that saving leaves out, so the value is also checked in
    // memory.
    EXPECT_EQ(loaded.m_vChip[2].m_nReserved, 77);
}

TEST_F(WorldMapTest, FilesBefore812GetTheTenFixedChips) {
    cWorldMapData map;
    map.m_vChip.resize(12);
    map.m_vChip[3].m_strText = "old";
    // Chip 11 is valid among the twelve here and becomes invalid only when loading puts the ten
    // fixed chips in their place.
    map.m_vCell.At(1) = 11;
    cWorldMapData loaded;
    ASSERT_EQ(LoadFile(loaded, FileAt(811, map)), 1);
    ASSERT_EQ(loaded.m_vChip.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(loaded.m_vChip[i].m_nGraphic, i);
        EXPECT_EQ(loaded.m_vChip[i].m_bBlocked, i < 5 ? 1 : 0);
        EXPECT_EQ(loaded.m_vChip[i].m_strName, i < 5 ? "移動不可" : "移動可");
        EXPECT_EQ(loaded.m_vChip[i].m_strText, "");
    }
    EXPECT_EQ(loaded.m_vCell[1], 0) << "a cell naming a chip beyond the ten is chip 0";

    cWorldMapData current;
    // In a current file the chip count is kept: two chips stay two and aren't replaced by the ten.
    map.m_vChip.resize(2);
    ASSERT_EQ(LoadFile(current, File(map)), 1);
    EXPECT_EQ(current.m_vChip.size(), 2u);
}

TEST_F(WorldMapTest, EntriesBefore209NeedNoScoreAndBefore758HaveNoVariation) {
    cWorldMapData map = MapWithStage("A.stg4", WS_WORLD, 1, 7, 8);
    // The extra event has a stage entry of its own, which would add a second score field to the
    // size difference measured below.
    map.m_vExtraEvent.clear();
    map.m_vEvent[0].m_vStage[0].m_nNeedScore = 500;
    const Bytes v208 = FileAt(208, map);
    const Bytes v757 = FileAt(757, map);
    EXPECT_EQ(v757.size() - v208.size(), 4u) << "the score requirement is one int";
    cWorldMapData loaded;
    loaded.m_vEvent.resize(1);
    ASSERT_EQ(LoadFile(loaded, v208), 1);
    EXPECT_EQ(loaded.m_vEvent[0].m_vStage[0].m_nNeedScore, 0);
    // Loads into the same map again, so the 0 left by the first file must give way to the stored
    // 500.
    ASSERT_EQ(LoadFile(loaded, v757), 1);
    const cWorldStage& stage = loaded.m_vEvent[0].m_vStage[0];
    EXPECT_EQ(stage.m_nNeedScore, 500);
    EXPECT_EQ(stage.m_bVariation, 0);
    EXPECT_EQ(stage.m_nVarNo, 1) << "a new entry's variable number";
}

// The grid is addressed by width, height and shift everywhere: a file whose grid does not match
// them is refused.
TEST_F(WorldMapTest, GridThatDoesNotFitTheSizeIsRefused) {
    struct Case {
        const char* what;
        void (*change)(cWorldMapData&);
    };
    // Each case spoils one thing in a valid map of 20 x 15 with pitch 32, shift 5 and 480 cells.
    // The pitch has to be the smallest power of two that holds the width, so 16 and 64 both fail.
    // Sixteen rows would need 512 cells. No power of two that fits an int reaches INT_MAX.
    const Case cases[] = {
        {"width 0", [](cWorldMapData& m) { m.m_nWidth = 0; }},
        {"height 0", [](cWorldMapData& m) { m.m_nHeight = 0; }},
        {"negative width", [](cWorldMapData& m) { m.m_nWidth = -20; }},
        {"pitch below the width", [](cWorldMapData& m) { m.m_nPitch = 16; }},
        {"pitch above the next power of two", [](cWorldMapData& m) { m.m_nPitch = 64; }},
        {"shift not the pitch's", [](cWorldMapData& m) { m.m_nPitch_Shift = 4; }},
        {"one cell short", [](cWorldMapData& m) { m.m_vCell.pop_back(); }},
        {"more rows than cells", [](cWorldMapData& m) { m.m_nHeight = 16; }},
        {"huge width", [](cWorldMapData& m) { m.m_nWidth = INT_MAX; }},
    };
    for (const Case& c : cases) {
        cWorldMapData map;
        c.change(map);
        WriteBytes("WorldMap.dat", RawMap(map.m_nWidth, map.m_nHeight, map.m_nPitch, map.m_nPitch_Shift, map.m_vCell));
        cWorldMapData loaded;
        EXPECT_EQ(loaded.LoadFromFile("WorldMap.dat"), 0) << c.what;
    }
    // The counterpart: a map resized properly loads, so the refusals above come from the grid and
    // not from the way the file is written.
    cWorldMapData fine;
    fine.SetSize(33, 2);
    WriteBytes("WorldMap.dat", File(fine));
    cWorldMapData loaded;
    EXPECT_EQ(loaded.LoadFromFile("WorldMap.dat"), 1);
    EXPECT_EQ(loaded.m_nPitch, 64);
}

TEST_F(WorldMapTest, AStoredCellCountOf0KeepsTheGridOnlyWhenItFits) {
    cWorldMapData loaded;
    loaded.m_vCell.At(2) = 3;
    EXPECT_EQ(LoadFile(loaded, RawMap(20, 15, 32, 5, {})), 1) << "the grid held fits 20 x 15";
    EXPECT_EQ(loaded.m_vCell.size(), 480u);
    EXPECT_EQ(loaded.m_vCell[2], 0) << "no chips: every cell is chip 0";
    cWorldMapData other;
    // 40 columns need a pitch of 64 and so 15 * 64 = 960 cells, but a new map holds 480.
    EXPECT_EQ(LoadFile(other, RawMap(40, 15, 64, 6, {})), 0) << "the 20 x 15 grid does not fit 40 columns";
}

TEST_F(WorldMapTest, SavingNormalisesStartCellsAndEvents) {
    cWorldMapData map;
    map.m_vChip.resize(2);
    map.m_nStartX = 25;
    map.m_nStartY = 15;
    map.m_vCell.At(0) = 1;
    // With two chips only 0 and 1 are valid, so 2 and -1 both become chip 0.
    map.m_vCell.At(5) = 2;
    map.m_vCell.At(6) = -1;
    map.m_vCell.At(25) = 9;  // padding column: not looked at
    map.m_vEvent.resize(4);
    map.m_vEvent[0].m_strName = "in";
    // Column 20 and row 15 are each one past the edge, so events 1 and 2 are dropped; the other
    // two keep their order.
    map.m_vEvent[1].m_nX = 20;
    map.m_vEvent[2].m_nY = 15;
    map.m_vEvent[3].m_nX = 19;
    map.m_vEvent[3].m_nY = 14;
    map.m_vEvent[3].m_strName = "corner";
    // The saved bytes don't matter here: the checks look at what saving did to the map itself.
    File(map);
    EXPECT_EQ(map.m_nStartX, 19);
    EXPECT_EQ(map.m_nStartY, 14);
    EXPECT_EQ(map.m_vCell[0], 1);
    EXPECT_EQ(map.m_vCell[5], 0);
    EXPECT_EQ(map.m_vCell[6], 0);
    EXPECT_EQ(map.m_vCell[25], 9);
    ASSERT_EQ(map.m_vEvent.size(), 2u);
    EXPECT_EQ(map.m_vEvent[0].m_strName, "in");
    EXPECT_EQ(map.m_vEvent[1].m_strName, "corner");
}

TEST_F(WorldMapTest, SetSizeRoundsThePitchAndKeepsTheCellsThatFit) {
    cWorldMapData map;
    // Column 19 of row 1 is index 51 at pitch 32. At pitch 64 the same cell is index 83, so
    // resizing has to move cells row by row.
    map.m_vCell.At(19 + (1 << 5)) = 4;
    map.m_vCell.At(2 + (14 << 5)) = 5;
    ASSERT_EQ(map.SetSize(33, 2), 1);
    EXPECT_EQ(map.m_nPitch, 64);
    EXPECT_EQ(map.m_nPitch_Shift, 6);
    ASSERT_EQ(map.m_vCell.size(), 128u);
    EXPECT_EQ(map.m_vCell[19 + 64], 4);
    EXPECT_EQ(std::count(map.m_vCell.begin(), map.m_vCell.end(), 5), 0) << "row 14 is gone";

    // A width that is already a power of two keeps it as its pitch; 33 is the first to need 64.
    const struct {
        int width, pitch, shift;
    } pitches[] = {{1, 1, 0}, {2, 2, 1}, {20, 32, 5}, {32, 32, 5}, {33, 64, 6}};
    for (const auto& p : pitches) {
        ASSERT_EQ(map.SetSize(p.width, 3), 1);
        EXPECT_EQ(map.m_nPitch, p.pitch) << p.width;
        EXPECT_EQ(map.m_nPitch_Shift, p.shift) << p.width;
        EXPECT_EQ(map.m_vCell.size(), static_cast<size_t>(3 * p.pitch));
    }
    EXPECT_EQ(map.SetSize(0, 5), 0);
    EXPECT_EQ(map.SetSize(5, -1), 0);
    // A refused size leaves the map alone: 33 is the width from the last round of the loop.
    EXPECT_EQ(map.m_nWidth, 33);
}

TEST_F(WorldMapTest, FindEventGivesTheFirstOnTheCell) {
    cWorldMapData map;
    map.m_vEvent.resize(3);
    // Events 1 and 2 share a cell, and event 0 stays at 0, 0. Column and row differ so that
    // swapping them would show.
    map.m_vEvent[1].m_nX = map.m_vEvent[2].m_nX = 4;
    map.m_vEvent[1].m_nY = map.m_vEvent[2].m_nY = 6;
    EXPECT_EQ(map.FindEvent(4, 6), &map.m_vEvent[1]);
    EXPECT_EQ(map.FindEvent(0, 0), &map.m_vEvent[0]);
    EXPECT_EQ(map.FindEvent(6, 4), nullptr);
    EXPECT_EQ(map.FindEventAt(CURSORPOS{4, 6, 99, 99}), &map.m_vEvent[1]) << "column and row, not pixels";
    EXPECT_EQ(map.FindEventAt(CURSORPOS{6, 4, 4, 6}), nullptr);
}

TEST_F(WorldMapTest, IsStageLinkedComparesBaseNamesAndVariations) {
    // An entry links only if it is of kind WS_WORLD and its name matches, case included. A-1.x and
    // B-12.x count as A and B, but A-2.x doesn't count as A. Without a variation on either side
    // the variable number is ignored; with one, both sides must have it and agree on number and
    // value.
    const struct {
        const char* file;
        int kind, variation, varNo, varValue;
        const char* name;
        int qVariation, qNo, qValue;
        int linked;
    } cases[] = {
        {"A-1.x", WS_WORLD, 0, 1, 0, "A.", 0, 0, 0, 1},
        {"A.x", WS_WORLD, 0, 1, 0, "A.", 0, 0, 0, 1},
        {"A", WS_WORLD, 0, 1, 0, "A.", 0, 0, 0, 1},
        {"A-2.x", WS_WORLD, 0, 1, 0, "A.", 0, 0, 0, 0},
        {"B-12.x", WS_WORLD, 0, 1, 0, "B.", 0, 0, 0, 1},
        {"A.x", WS_ROAD, 0, 1, 0, "A.", 0, 0, 0, 0},
        {"A.x", WS_WORLD, 1, 5, 3, "A.", 0, 0, 0, 0},
        {"A.x", WS_WORLD, 1, 5, 3, "A.", 1, 5, 3, 1},
        {"A.x", WS_WORLD, 1, 5, 3, "A.", 1, 5, 4, 0},
        {"A.x", WS_WORLD, 0, 5, 3, "A.", 1, 5, 3, 0},
        {"a.x", WS_WORLD, 0, 1, 0, "A.", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        cWorldMapData map = MapWithStage(c.file, c.kind, c.variation, c.varNo, c.varValue);
        EXPECT_EQ(map.IsStageLinked(c.name, c.qVariation, c.qNo, c.qValue), c.linked) << c.file << " " << c.kind;
    }
}

TEST(WorldStageTest, ConditionOperators) {
    // Operators 0 to 7 are equal, not equal, at least, at most, greater, less, divisible and not
    // divisible; others are never met. A divisor of 0 counts as divisible. INT_MIN with -1 is
    // listed because the plain remainder overflows in C++.
    const struct {
        int op, value, condValue;
        bool met;
    } cases[] = {
        {0, 5, 5, true},   {0, 5, 6, false},      {1, 5, 6, true},      {1, 5, 5, false},
        {2, 5, 5, true},   {2, 4, 5, false},      {3, 5, 5, true},      {3, 6, 5, false},
        {4, 6, 5, true},   {4, 5, 5, false},      {5, 4, 5, true},      {5, 5, 5, false},
        {6, 9, 3, true},   {6, 10, 3, false},     {6, 7, 0, true},      {6, INT_MIN, -1, true},
        {7, 10, 3, true},  {7, 9, 3, false},      {7, 7, 0, false},     {7, INT_MIN, -1, false},
        {6, -9, 3, true},  {8, 0, 0, false},      {-1, 0, 0, false},
    };
    for (const auto& c : cases) {
        cWorldStage stage;
        stage.m_nCondOp = c.op;
        stage.m_nCondValue = c.condValue;
        EXPECT_EQ(stage.IsConditionMet(c.value), c.met) << c.op << " " << c.value << " " << c.condValue;
    }
}

TEST(WorldStageTest, TheActiveEntryIsTheFirstWhoseSwitchConditionAndScoreHold) {
    cWorldEvent event;
    // Entry 0 waits for switch 3, entry 1 for variable 10 to reach 100, entry 2 for a score of
    // 500. Entry 3 holds while the switches are all 0, so it is the fallback. Each step below
    // makes an earlier entry hold, which then wins over the later ones.
    event.m_vStage.resize(4);
    event.m_vStage[0].m_nNeedSwitch = 3;
    event.m_vStage[1].m_nCondVar = 10;
    event.m_vStage[1].m_nCondOp = 2;
    event.m_vStage[1].m_nCondValue = 100;
    event.m_vStage[2].m_nNeedScore = 500;
    event.m_vStage[3].m_nNeedSwitch = -4;
    cVector<int32_t> switches(1000), vars(1001);
    EXPECT_EQ(event.FindActiveStage(switches, vars, 0), &event.m_vStage[3]);
    EXPECT_EQ(event.FindActiveStage(switches, vars, 500), &event.m_vStage[2]);
    vars[10] = 100;
    EXPECT_EQ(event.FindActiveStage(switches, vars, 0), &event.m_vStage[1]);
    switches[3] = 1;
    EXPECT_EQ(event.FindActiveStage(switches, vars, 0), &event.m_vStage[0]);
    // Without the fallback, and with a score one short of 500, no entry holds and the result is
    // null.
    event.m_vStage.resize(3);
    switches[3] = 0;
    vars[10] = 0;
    EXPECT_EQ(event.FindActiveStage(switches, vars, 499), nullptr);
}
