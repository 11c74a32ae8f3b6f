/*
 * Builds stage files field by field for a chosen data version, loads them, and checks the
 * resulting members or the bytes written when the stage is saved again. Most tests fill a
 * StageParts, pass it through StageFile and LoadStage, and then read the stage; others change a
 * cStageData directly and follow it through SavedStage, Normalize or SetHitTestLevel. LoadStage
 * gives 1 only when the file is read to its end with nothing left over, so those assertions also
 * check the layout's length. Some tests work in recStage, the program's own stage, and others
 * check that work on a local stage leaves it alone.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "StageTestSupport.h"
#include "data/palette/PaletteInherit.h"
#include "data/stage/cStageData.h"

using namespace event_test;
using namespace stage_test;

namespace {

// Adds nothing to PaletteTest; the separate type gives these tests their own suite name on the
// same fixture.
class StageDataTest : public PaletteTest {};

// The file a new stage is saved as, from the field tables.
std::vector<uint8_t> DefaultStageFile() {
    // The values map stays empty, so the fields take the values of the field table. The placement
    // lists and variable names stay empty too.
    StageParts parts;
    const Bytes block = DefaultBody(Entry::Block), chara = DefaultBody(Entry::Chara), item = DefaultBody(Entry::Item);
    // A new stage is saved with two default entries in each palette and with one layer whose fill
    // switch is 1, where Layer itself starts at 0.
    parts.blockPal = {block, block};
    parts.charaPal = {chara, chara};
    parts.itemPal = {item, item};
    Layer filled;
    filled.fill = 1;
    parts.layers = {filled};
    return StageFile(DATA_VERSION, parts);
}

// The parts of a stage file whose every whole-number field is marked with 1000 + its number.
StageParts MarkedParts() {
    StageParts parts;
    // The 8-byte fields (22 and 89 to 93) hold doubles and keep their table values. Each mark is
    // unique, so a value that lands in the wrong member names the field it came from: 1043 can
    // only be field 43.
    for (const FieldSpec& f : kStageFields)
        if (f.size == 4) parts.values[f.number] = 1000 + f.number;
    return parts;
}

TEST_F(StageDataTest, ANewStageIsSavedAsTheFieldTableSaysAndLoadsBackEqual) {
    cStageData stage;
    const std::vector<uint8_t> saved = SavedStage(stage);
    EXPECT_EQ(saved, DefaultStageFile());
    // The header, 98 fields of 416 bytes, and the trailer as the last four bytes.
    ASSERT_GT(saved.size(), 12u);
    // Numbers are stored low byte first: 0xC7, 3 is 0x03C7 = 967, the data version, and 98 is the
    // count of fields 2 to 99. Of these, 92 take 4 bytes and 6 take 8 bytes, 368 + 48 = 416.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 8), (std::vector<uint8_t>{0xC7, 3, 0, 0, 98, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(saved.end() - 4, saved.end()), (std::vector<uint8_t>{0x15, 0xCD, 0x5B, 0x07}));
    // After the fields: the name (1 string, empty), the five result switches and five 40-byte areas.
    const size_t afterFields = 8 + 416;
    // Comparing one byte is enough for these small counts, because the low byte comes first. The
    // name takes 8 bytes here: its count of 1 and a length of 0.
    EXPECT_EQ(saved[afterFields], 1);
    EXPECT_EQ(saved[afterFields + 8], 5);
    // Skips the name (8), the switch count (4) and five switches (20), which gives 424 + 32 = 456.
    // An area is its count of 8, eight values and a closing 0, so 4 + 32 + 4 = 40 bytes.
    const size_t areas = afterFields + 8 + 4 + 20;
    EXPECT_EQ(saved[areas], 8);
    EXPECT_EQ(saved[areas + 40], 8);
    EXPECT_EQ(saved[areas + 5 * 40], 2);  // two block palette entries

    cStageData back;
    // A name set beforehand shows that an empty name in the file replaces the old one instead of
    // being skipped.
    back.m_strName = "something else";
    ASSERT_EQ(LoadStage(back, saved), 1);
    EXPECT_EQ(SavedStage(back), saved);
    EXPECT_EQ(back.m_strName, "");
    EXPECT_EQ(back.m_nHitLevel, 10);
    // The step is gravity divided by the square of the sub-steps: 0.4 / (10 * 10) = 0.004.
    EXPECT_DOUBLE_EQ(back.m_dGravityStep, 0.004);
}

TEST_F(StageDataTest, AStageFileOfVersion150) {
    StageParts parts;
    // Field 26 exists only from version 166, so StageFile leaves its 5 out of this file. The music
    // parameter below must therefore come out as 1, not 5.
    parts.values = {{41, 20}, {42, 28}, {65, 14}, {66, 26}, {26, 5}};
    parts.showResult = {1, 1, 1};
    const Bytes block = EntryBody(Entry::Block, 150), chara = EntryBody(Entry::Chara, 150);
    parts.blockPal = {block, block};
    parts.charaPal = {chara, chara};
    parts.charaPlace = {chara};
    parts.layers = {Layer{}};
    // No trailer: a version-150 file ends after the variable names.
    const std::vector<uint8_t> file = StageFile(150, parts);
    cStageData& stage = recStage;
    ASSERT_EQ(LoadStage(stage, file), 1);
    // The flying box has its own fields only from version 155. Before that it copies the ordinary
    // box: 20 and 28 come from fields 41 and 42, and 14 and 26 from fields 65 and 66.
    EXPECT_EQ(stage.m_nHeroCharaFlyW, 20);
    EXPECT_EQ(stage.m_nHeroCharaFlyH, 28);
    EXPECT_EQ(stage.m_nCharaCharaFlyW, 14);
    EXPECT_EQ(stage.m_nCharaCharaFlyH, 26);
    // A new stage has the hero's switch at 1, but a file older than 155 must load it as 0, so
    // keeping the new-stage value would be wrong here.
    EXPECT_EQ(stage.m_bHeroCharaBottom, 0);
    EXPECT_EQ(stage.m_bCharaCharaFlyBottom, 0);
    EXPECT_EQ(stage.m_nBgmParam, 1);
    // This 5 is the fixed colour given to files before version 200. It has nothing to do with the
    // 5 in field 26, as the version 199 row of the migration table shows with other field values.
    EXPECT_EQ(stage.m_nHeroBoxColor[0], 5);
    EXPECT_EQ(stage.m_nCharaBodyH, 30);
    EXPECT_EQ(stage.m_bShowReady, 0);
    EXPECT_EQ(stage.m_vShowResult, (cVector<int32_t>{1, 1, 1, 0, 0}));
    // Files before version 754 always end up with 1000 variable names, even when, as here, the
    // file lists none.
    EXPECT_EQ(stage.m_vVarName.size(), 1000u);
    EXPECT_EQ(stage.m_vVarName[999].m_strName, "");
    EXPECT_EQ(stage.m_vCharaPlace.size(), 1u);
}

// Before version 876 a layer had no speed fields, and for an axis that moves by itself the scroll
// factor held the speed. Loading moves that value over and sets the factor to 1. Each axis is
// judged by its own switch: X has moveX = 1, so 2.5 becomes the speed, while Y has moveY = 0 and
// keeps 0.5 as its factor.
TEST_F(StageDataTest, MovingLayersOfVersion875KeepTheirSpeedInTheScrollFactor) {
    Layer moving;
    moving.moveX = 1;
    moving.scrollX = 2.5;
    moving.scrollY = 0.5;
    moving.speedX = 9;  // not in files before 876
    StageParts parts;
    parts.layers = {moving};
    cStageData stage;
    ASSERT_EQ(LoadStage(stage, StageFile(875, parts)), 1);
    ASSERT_EQ(stage.m_vBack.size(), 1u);
    EXPECT_EQ(stage.m_vBack[0].m_dSpeedX, 2.5);
    EXPECT_EQ(stage.m_vBack[0].m_dScrollX, 1.0);
    EXPECT_EQ(stage.m_vBack[0].m_dSpeedY, 0.0);
    EXPECT_EQ(stage.m_vBack[0].m_dScrollY, 0.5);

    // The same parts now carry the speed of 9, so both values are taken as stored. Converting here
    // as well would overwrite the 9 with 2.5.
    ASSERT_EQ(LoadStage(stage, StageFile(876, parts)), 1);
    EXPECT_EQ(stage.m_vBack[0].m_dSpeedX, 9.0);
    EXPECT_EQ(stage.m_vBack[0].m_dScrollX, 2.5);
}

// Loads one set of marked parts as many versions. Most settings appear as a pair of rows, the last
// version before a change and the first one after it, so a version comparison that is off by one
// fails on one of the two.
TEST_F(StageDataTest, MigrationsOfOlderFiles) {
    StageParts parts = MarkedParts();
    parts.showResult = {2, 2, 2, 2, 2};
    parts.varNames = {"a", "b"};
    using Get = double (*)(const cStageData&);
    // The getters capture nothing and so convert to plain function pointers. Returning double lets
    // switches, sizes and 32-bit fields share one column without loss.
    struct Row {
        uint32_t version;
        const char* what;
        Get get;
        double expected;
    };
    // An expected value above 1000 names the field it was read from. For the hero's flying width,
    // version 154 gives 1041, copied from field 41, and version 155 gives 1043 from its own field.
    // Small values such as 0, 1, 5, 24 and 30 are fixed replacements for fields the file does not
    // hold.
    const Row rows[] = {
        {154, "hero flying box", [](const cStageData& s) -> double { return s.m_nHeroCharaFlyW; }, 1041},
        {155, "hero flying box", [](const cStageData& s) -> double { return s.m_nHeroCharaFlyW; }, 1043},
        {154, "character flying box", [](const cStageData& s) -> double { return s.m_nCharaCharaFlyH; }, 1066},
        {155, "character flying box", [](const cStageData& s) -> double { return s.m_nCharaCharaFlyH; }, 1068},
        {154, "hero box alignment", [](const cStageData& s) -> double { return s.m_bHeroCharaBottom; }, 0},
        {155, "hero box alignment", [](const cStageData& s) -> double { return s.m_bHeroCharaBottom; }, 1051},
        {154, "character box alignment", [](const cStageData& s) -> double { return s.m_bCharaCharaFlyBottom; }, 0},
        {165, "music parameter", [](const cStageData& s) -> double { return s.m_nBgmParam; }, 1},
        {166, "music parameter", [](const cStageData& s) -> double { return s.m_nBgmParam; }, 1026},
        {180, "result line 4", [](const cStageData& s) -> double { return s.m_vShowResult[3]; }, 0},
        {181, "result line 4", [](const cStageData& s) -> double { return s.m_vShowResult[3]; }, 2},
        {182, "status display", [](const cStageData& s) -> double { return s.m_bShowStatus; }, 1},
        {183, "status display", [](const cStageData& s) -> double { return s.m_bShowStatus; }, 1031},
        {183, "automatic end", [](const cStageData& s) -> double { return s.m_bAutoEnd; }, 0},
        {184, "automatic end", [](const cStageData& s) -> double { return s.m_bAutoEnd; }, 1032},
        {198, "music kept", [](const cStageData& s) -> double { return s.m_bBgmKeep; }, 0},
        {199, "music kept", [](const cStageData& s) -> double { return s.m_bBgmKeep; }, 1027},
        {199, "hero body box", [](const cStageData& s) -> double { return s.m_nHeroBodyH; }, 24},
        {200, "hero body box", [](const cStageData& s) -> double { return s.m_nHeroBodyH; }, 1038},
        {199, "hero body alignment", [](const cStageData& s) -> double { return s.m_bHeroBodyBottom; }, 1},
        {199, "hero body display", [](const cStageData& s) -> double { return s.m_nHeroBoxShow[0]; }, 0},
        {199, "hero body colour", [](const cStageData& s) -> double { return s.m_nHeroBoxColor[0]; }, 5},
        {200, "hero body colour", [](const cStageData& s) -> double { return s.m_nHeroBoxColor[0]; }, 1057},
        {199, "character flying body", [](const cStageData& s) -> double { return s.m_nCharaBodyFlyH; }, 30},
        {199, "character flying alignment", [](const cStageData& s) -> double { return s.m_bCharaBodyFlyBottom; }, 1},
        {200, "character flying alignment", [](const cStageData& s) -> double { return s.m_bCharaBodyFlyBottom; }, 1072},
        {224, "start banner", [](const cStageData& s) -> double { return s.m_bShowReady; }, 0},
        {225, "start banner", [](const cStageData& s) -> double { return s.m_bShowReady; }, 1034},
        {753, "variable names", [](const cStageData& s) -> double { return s.m_vVarName.size(); }, 1000},
        {754, "variable names", [](const cStageData& s) -> double { return s.m_vVarName.size(); }, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.what << " v" << r.version);
        // A new stage for each row keeps a value loaded by an earlier version from satisfying a
        // later row.
        cStageData stage;
        ASSERT_EQ(LoadStage(stage, StageFile(r.version, parts)), 1);
        EXPECT_EQ(r.get(stage), r.expected);
    }
}

// Fills the stage with leftovers first and then loads files that are silent about them, so
// anything that survives would come from the earlier contents.
TEST_F(StageDataTest, EachLoadStartsFromANewStage) {
    cStageData& stage = recStage;
    stage.m_aRemoveArea[0].m_bRight = 1;
    stage.m_vShowResult.assign(5, 0);
    stage.m_vVarName.resize(3);
    stage.m_vCharaPlace.resize(4);
    StageParts parts;
    parts.showResult = {};  // a count of 0: the defaults stay
    parts.varNames = {"x"};
    // Version 124: the removal areas hold no right, top and bottom switches.
    ASSERT_EQ(LoadStage(stage, StageFile(124, parts)), 1);
    // The 1 set above must be gone. The file cannot overwrite it, so only a reset to the new-stage
    // areas gives 0 here, and the same reset gives area 4 its bottom switch.
    EXPECT_EQ(stage.m_aRemoveArea[0].m_bRight, 0);
    EXPECT_EQ(stage.m_aRemoveArea[4].m_bBottom, 1);
    EXPECT_EQ(stage.m_vShowResult, (cVector<int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(stage.m_vCharaPlace.size(), 0u);

    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    EXPECT_EQ(stage.m_vShowResult, (cVector<int32_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(stage.m_vVarName.size(), 1u);
}

// A list with at least one switch replaces the defaults and is padded with 0 up to five, unlike a
// count of 0, which keeps them. Longer lists are not cut: seven stay seven.
TEST_F(StageDataTest, ShortResultSwitchListsArePaddedWithHiddenLines) {
    StageParts parts;
    parts.showResult = {1, 0, 1};
    cStageData stage;
    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    EXPECT_EQ(stage.m_vShowResult, (cVector<int32_t>{1, 0, 1, 0, 0}));
    parts.showResult = {1, 1, 1, 1, 1, 0, 1};
    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    EXPECT_EQ(stage.m_vShowResult.size(), 7u);
}

TEST_F(StageDataTest, PalettesAreResolvedAgainstTheStageBeingLoaded) {
    // Entry 2 takes the hit rule of entry 3 (still a default entry), entry 3 the graphic of entry 2
    // (already loaded); a placed block takes its name from entry 3.
    EntryParts two({{1, 2}, {2, 3}, {5, 7}, {12, 2}}, "two");
    // In these entries, fields 1 and 2 name the source palette and entry, field 5 is the graphic
    // and field 12 the hit rule. The switches select what is inherited: position 6 the hit rule,
    // position 2 the graphic and position 0 the name.
    two.switches = {0, 0, 0, 0, 0, 0, 1};
    EntryParts three({{1, 2}, {2, 2}, {5, 9}, {12, 2}}, "three");
    three.switches = {0, 0, 1};
    EntryParts placed({{1, 2}, {2, 3}, {5, 1}}, "", 4, 6);
    placed.switches = {1};
    EntryParts zero({{5, 3}, {12, 2}}, "zero", 1, 2);
    StageParts parts;
    parts.blockPal = {EntryBody(Entry::Block, DATA_VERSION, zero), EntryBody(Entry::Block, DATA_VERSION),
                      EntryBody(Entry::Block, DATA_VERSION, two), EntryBody(Entry::Block, DATA_VERSION, three)};
    parts.itemPal = {EntryBody(Entry::Item, DATA_VERSION, zero)};
    parts.blockPlace = {EntryBody(Entry::Block, DATA_VERSION, placed)};
    cStageData& stage = recStage;
    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    ASSERT_EQ(stage.m_vBlockPal.size(), 4u);
    // Both entries store a hit rule of 2, so this 1 can only come from entry 3 as it stood before
    // it was loaded. Entries are resolved in file order, and resolving them after the whole
    // palette was read would give 2.
    EXPECT_EQ(stage.m_vBlockPal[2].m_nHit, 1);
    EXPECT_EQ(stage.m_vBlockPal[2].m_nGraphic, 7);
    // Its own 9 is replaced by the 7 of entry 2, which was loaded just before.
    EXPECT_EQ(stage.m_vBlockPal[3].m_nGraphic, 7);
    EXPECT_EQ(stage.m_vBlockPal[3].m_nHit, 2);
    EXPECT_EQ(stage.m_vBlockPlace[0].m_strName, "three");
    EXPECT_EQ(stage.m_vBlockPlace[0].m_nX, 4);
    // Entry 0 of every palette is the empty entry; short palettes grow to two entries.
    EXPECT_EQ(stage.m_vBlockPal[0].m_strName, "");
    // The file gives entry 0 the name "zero" and graphic 3, and both are reset; the row of 2 is
    // kept.
    EXPECT_EQ(stage.m_vBlockPal[0].m_nGraphic, 0);
    EXPECT_EQ(stage.m_vBlockPal[0].m_nY, 2);
    EXPECT_EQ(stage.m_vItemPal.size(), 2u);
    EXPECT_EQ(stage.m_vItemPal[0].m_nGraphicKind, 2);
    EXPECT_EQ(stage.m_vCharaPal.size(), 2u);
}

TEST_F(StageDataTest, AStageSavedWhileAnotherIsPlayedChecksItsReferencesAgainstItsOwnPalettes) {
    // The stage being played has 1 block and 1 item entry and 5 character entries; the saved one 3 of
    // each. References to the saved stage's entry 2 stay; one to its entry 4, which only the played
    // stage has, is cleared.
    recStage.m_vCharaPal.resize(5);
    cStageData stage;
    stage.m_vBlockPal.resize(3);
    stage.m_vCharaPal.resize(3);
    stage.m_vItemPal.resize(3);
    stage.m_vBlockPal[2].m_nItemFrom = PAL_STAGE;
    stage.m_vBlockPal[2].m_nItemIndex = 2;
    stage.m_vItemPlace.resize(1);
    stage.m_vItemPlace[0].m_nInheritFrom = PAL_STAGE;
    stage.m_vItemPlace[0].m_nInheritIndex = 2;
    stage.m_vCharaPlace.resize(1);
    stage.m_vCharaPlace[0].m_nInheritFrom = PAL_STAGE;
    // Index 4 is valid among the five played entries but not among the three saved ones, so the
    // expected file holds a plain default character here.
    stage.m_vCharaPlace[0].m_nInheritIndex = 4;

    StageParts parts;
    const Bytes block = DefaultBody(Entry::Block), chara = DefaultBody(Entry::Chara), item = DefaultBody(Entry::Item);
    // Block fields 16 and 17 name the held item, fields 1 and 2 of every entry its source.
    parts.blockPal = {block, block, EntryBody(Entry::Block, DATA_VERSION, {{{12, 0}, {16, PAL_STAGE}, {17, 2}}})};
    parts.charaPal = {chara, chara, chara};
    parts.itemPal = {item, item, item};
    parts.charaPlace = {chara};
    parts.itemPlace = {EntryBody(Entry::Item, DATA_VERSION, {{{1, PAL_STAGE}, {2, 2}}})};
    Layer filled;
    filled.fill = 1;
    parts.layers = {filled};
    EXPECT_EQ(SavedStage(stage), StageFile(DATA_VERSION, parts));
    // Saving must not change the stage being played.
    EXPECT_EQ(recStage.m_vCharaPal.size(), 5u);
}

// The results follow a view of 20 x 15 cells. Right and bottom are capped at the last cell, width
// - 1 and height - 1, and left and top at width - 20 and height - 15. For a 100 x 50 map, left 90
// becomes 80 and top 40 becomes 35. A 10 x 10 map is smaller than the view, so left becomes 10 -
// 20 = -10 and top 10 - 15 = -5.
TEST_F(StageDataTest, NormalizeKeepsTheViewInsideTheMapAndTheMusicInTheTable) {
    FakeProject project;
    // With four entries the valid music numbers are 0 to 3, so both 4 and -1 become 0.
    project.sizes = {{DbTable::Bgm, 4}};
    struct Case {
        int width, height, left, right, top, bottom, bgm;
        int leftOut, rightOut, topOut, bottomOut, bgmOut;
    };
    const Case cases[] = {
        {100, 50, 3, 120, 2, 60, 3, 3, 99, 2, 49, 3},
        {100, 50, 90, 99, 40, 49, 4, 80, 99, 35, 49, 0},
        {10, 10, 0, 0, 0, 0, -1, -10, 0, -5, 0, 0},
    };
    for (const Case& c : cases) {
        cStageData stage;
        stage.m_nWidth = c.width, stage.m_nHeight = c.height;
        stage.m_nScrollLimitL = c.left, stage.m_nScrollLimitR = c.right;
        stage.m_nScrollLimitT = c.top, stage.m_nScrollLimitB = c.bottom;
        stage.m_nBgm = c.bgm;
        // Normalize derives the sub-step values from this level: 15 gives 5 sub-steps.
        stage.m_nHitTestLevel = 15;
        stage.Normalize();
        EXPECT_EQ(stage.m_nScrollLimitL, c.leftOut);
        EXPECT_EQ(stage.m_nScrollLimitR, c.rightOut);
        EXPECT_EQ(stage.m_nScrollLimitT, c.topOut);
        EXPECT_EQ(stage.m_nScrollLimitB, c.bottomOut);
        EXPECT_EQ(stage.m_nBgm, c.bgmOut);
        // The stage being normalised gets its own hit-test values, not the program's stage.
        EXPECT_EQ(stage.m_nHitLevel, 5);
        EXPECT_EQ(recStage.m_nHitLevel, 0);
    }
}

// Levels 1 to 10 run that many sub-steps with a speed limit of 6 per sub-step, so level 5 gives
// 30. Levels 11 to 19 run level - 10 sub-steps with the limit fixed at 60, so level 15 also runs 5
// but allows 60. Level 20 runs 20 with a limit of 120.
TEST_F(StageDataTest, HitTestLevels) {
    struct Case {
        int level, steps;
        double limit;
        int level6, level8;
    };
    const Case cases[] = {
        {15, 5, 60.0, 30, 40}, {5, 5, 30.0, 30, 40},  {10, 10, 60.0, 60, 80}, {11, 1, 60.0, 6, 8},
        {19, 9, 60.0, 54, 72}, {1, 1, 6.0, 6, 8},     {20, 20, 120.0, 120, 160},
        // Levels of 0 and below still run one sub-step and divide by nothing else.
        {0, 1, 6.0, 6, 8},     {-4, 1, 6.0, 6, 8},
        // Above 20 (no level the authoring tool writes) a frame runs the 20 sub-steps of level 20.
        {21, 20, 120.0, 120, 160}, {100000000, 20, 120.0, 120, 160}, {INT32_MAX, 20, 120.0, 120, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        cStageData stage;
        // Set before the call, because the gravity step is computed from it there.
        stage.m_dGravity = 0.4;
        stage.SetHitTestLevel(c.level);
        // The level is kept as given even when the sub-steps are limited: 21 stays 21 while 20
        // sub-steps run.
        EXPECT_EQ(stage.m_nHitTestLevel, c.level);
        EXPECT_EQ(stage.m_nHitLevel, c.steps);
        EXPECT_EQ(stage.m_dHitLevel, c.steps);
        EXPECT_EQ(stage.m_dHitLevelSq, c.steps * c.steps);
        EXPECT_EQ(stage.m_dSpeedLimit, c.limit);
        EXPECT_EQ(stage.m_dSpeedStep, c.limit / c.steps);
        EXPECT_EQ(stage.m_nHitLevel6, c.level6);
        EXPECT_EQ(stage.m_nHitLevel8, c.level8);
        // Gravity is divided by the square of the sub-steps, while speed is divided by the
        // sub-steps once.
        EXPECT_EQ(stage.m_dGravityStep, 0.4 / (c.steps * c.steps));
    }
    cStageData stage;
    stage.SetHitTestLevel(15);
    // 0.4 / 25 need not match the literal 0.016 to the last bit, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(stage.m_dGravityStep, 0.016);
    EXPECT_EQ(stage.m_dSpeedStep, 12.0);
}

TEST_F(StageDataTest, EntriesPlacedOutsideTheMapAreKept) {
    cStageData stage;
    stage.m_nWidth = 30, stage.m_nHeight = 20;
    stage.m_vCharaPlace.resize(2);
    // Column 45 lies past the width of 30 and row -2 above the map; neither may be clamped or
    // dropped by saving or loading.
    stage.m_vCharaPlace[1].m_nX = 45;
    stage.m_vCharaPlace[1].m_nY = -2;
    stage.m_vItemPlace.resize(1);
    stage.m_vItemPlace[0].m_nX = 29;
    stage.m_vItemPlace[0].m_nY = 19;
    cStageData back;
    ASSERT_EQ(LoadStage(back, SavedStage(stage)), 1);
    ASSERT_EQ(back.m_vCharaPlace.size(), 2u);
    EXPECT_EQ(back.m_vCharaPlace[1].m_nX, 45);
    EXPECT_FALSE(back.IsCellOnMap(45, -2));
    // Columns run from 0 to width - 1, so 30 is the first one off the map and 29 the last one on
    // it.
    EXPECT_FALSE(back.IsCellOnMap(30, 0));
    EXPECT_TRUE(back.IsCellOnMap(29, 19));
    // Where play puts entries on the map.
    EXPECT_EQ(PlacedCentre(29), 1264);
    EXPECT_EQ(PlacedBlockCell(1, 2, 6), 11 + (12 << 6));
}

TEST_F(StageDataTest, TheWordBeforeEachPlacedEntryIsIgnoredAndSavedAs0) {
    StageParts parts;
    const Bytes block = DefaultBody(Entry::Block), chara = DefaultBody(Entry::Chara), item = DefaultBody(Entry::Item);
    parts.blockPal = {block, block};
    parts.charaPal = {chara, chara};
    parts.itemPal = {item, item};
    parts.blockPlace = {EntryBody(Entry::Block, DATA_VERSION, {{{5, 3}}, "", 1, 2})};
    parts.charaPlace = {chara, chara};
    parts.itemPlace = {item};
    // A word that is not 0 shows that loading does not interpret it. The graphic and the count
    // checked below would be wrong if the word were not skipped exactly.
    parts.placePrefix = static_cast<int32_t>(0xDEADBEEF);
    cStageData stage;
    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    EXPECT_EQ(stage.m_vBlockPlace[0].m_nGraphic, 3);
    EXPECT_EQ(stage.m_vCharaPlace.size(), 2u);
    parts.placePrefix = 0;
    EXPECT_EQ(SavedStage(stage), StageFile(DATA_VERSION, parts));
}

// The replay image joins two stages: the header settings, layers and variable names come from the
// stage passed in, while palettes and placements come from the stage that writes it. The two are
// given different values so that each member shows its origin.
TEST_F(StageDataTest, TheReplayImageTakesTheHeaderOfTheStageAsLoaded) {
    cStageData header;
    header.m_strName = "as loaded";
    header.m_nTimeLimit = 300;
    header.m_vShowResult = {0, 1, 0, 1, 0};
    header.m_aRemoveArea[1].Set(1, 0, 0, 0, 2, 0, 0, 0);
    header.m_vBack[0].m_strFile = "bmp\\sky.bmp";
    header.m_vVarName.resize(2);
    header.m_vVarName[1].m_strName = "coins";
    cStageData played;
    played.m_strName = "played";
    played.m_nTimeLimit = 50;
    // With no layers of its own, the played stage cannot supply the one expected in the image.
    played.m_vBack.clear();
    played.m_vCharaPlace.resize(1);
    played.m_vCharaPlace[0].m_nX = 8;
    played.m_vBlockPal.resize(3);

    std::unique_ptr<cSaveFile> file = OpenSaveFile("replay.rpl4");
    ASSERT_TRUE(file);
    played.SaveReplayImage(*file, header);
    // The file has to be closed before its bytes are read back below.
    ASSERT_EQ(CloseDataFile(std::move(file)), 1);
    cStageData image;
    ASSERT_EQ(LoadStage(image, testing_support::ReadBytes("replay.rpl4")), 1);
    EXPECT_EQ(image.m_strName, "as loaded");
    EXPECT_EQ(image.m_nTimeLimit, 300);
    EXPECT_EQ(image.m_vShowResult, header.m_vShowResult);
    EXPECT_EQ(image.m_aRemoveArea[1].m_nLeft, 2);
    ASSERT_EQ(image.m_vBack.size(), 1u);
    EXPECT_EQ(image.m_vBack[0].m_strFile, "bmp\\sky.bmp");
    EXPECT_EQ(image.m_vVarName[1].m_strName, "coins");
    EXPECT_EQ(image.m_vBlockPal.size(), 3u);
    ASSERT_EQ(image.m_vCharaPlace.size(), 1u);
    EXPECT_EQ(image.m_vCharaPlace[0].m_nX, 8);
}

TEST_F(StageDataTest, FreeingTheRecordVectorsLeavesOnlyTheHeader) {
    cStageData stage;
    stage.m_strName = "kept";
    // Every record list gets at least two entries, so a list that was passed over would show up as
    // a size other than 0.
    stage.m_vBlockPal.resize(3);
    stage.m_vCharaPal.resize(2);
    stage.m_vItemPal.resize(4);
    stage.m_vBlockPlace.resize(5);
    stage.m_vCharaPlace.resize(6);
    stage.m_vItemPlace.resize(7);
    stage.m_vVarName.resize(2);
    stage.FreeRecordVector();
    for (size_t size : {stage.m_vBlockPal.size(), stage.m_vCharaPal.size(), stage.m_vItemPal.size(),
                        stage.m_vBlockPlace.size(), stage.m_vCharaPlace.size(), stage.m_vItemPlace.size()})
        EXPECT_EQ(size, 0u);
    EXPECT_EQ(stage.m_strName, "kept");
    EXPECT_EQ(stage.m_vBack.size(), 1u);
    EXPECT_EQ(stage.m_vVarName.size(), 2u);
    EXPECT_EQ(stage.m_vShowResult.size(), 5u);
}

// FindHero gives the index of the first placement with a graphic other than 0 and an operate value
// of 0, or -1 when there is none. In the last case, index 0 fails on operate and index 1 on its
// graphic; index 2 is taken although index 3 would qualify too.
TEST_F(StageDataTest, TheHeroIsTheFirstPlayerOperatedCharacterWithAGraphic) {
    struct Place {
        int graphic, operate;
    };
    struct Case {
        std::vector<Place> places;
        int hero;
    };
    const Case cases[] = {
        {{}, -1},
        {{{0, 0}}, -1},
        {{{5, 1}, {5, 1}}, -1},
        {{{5, 1}, {0, 0}, {3, 0}, {4, 0}}, 2},
    };
    for (const Case& c : cases) {
        cStageData stage;
        for (const Place& p : c.places) {
            stage.m_vCharaPlace.emplace_back();
            stage.m_vCharaPlace.back().m_nGraphic = static_cast<int16_t>(p.graphic);
            stage.m_vCharaPlace.back().m_nOperate = static_cast<int8_t>(p.operate);
        }
        EXPECT_EQ(stage.FindHero(), c.hero);
        EXPECT_EQ(stage.HasHero(), c.hero != -1);
    }
}

TEST_F(StageDataTest, DamagedStageFilesFailTheLoad) {
    const std::vector<uint8_t> whole = DefaultStageFile();
    // The cuts fall just after the first field (8 + 4 bytes), in the middle of the file, and one
    // byte before the end, which leaves the trailer incomplete.
    for (size_t cut : {size_t{12}, whole.size() / 2, whole.size() - 1}) {
        cStageData stage;
        EXPECT_EQ(LoadStage(stage, std::vector<uint8_t>(whole.begin(), whole.begin() + cut)), 0) << cut;
    }
    // A palette count beyond what the file holds fails before anything is made of it.
    StageParts parts;
    std::vector<uint8_t> bytes = StageFile(DATA_VERSION, parts);
    // Offset 656: version and field count, fields, name, the five switches with their count, and
    // five areas. The count there is 0, and setting its highest byte to 0x7F makes it 0x7F000000,
    // about 2.1 billion entries.
    const size_t paletteCount = 8 + 416 + 8 + 24 + 5 * 40;
    bytes[paletteCount + 3] = 0x7F;
    cStageData stage;
    EXPECT_EQ(LoadStage(stage, bytes), 0);
}

// Placements of equal blocks share one body; a body with conditions is never shared, and a
// placement changed on its own leaves the others as they were. The file holds every placement whole.
TEST_F(StageDataTest, PlacedBlocksShareTheirBodiesAndSaveByteForByte) {
    cStageData stage;
    stage.m_nWidth = 20;
    stage.m_nHeight = 15;
    cBlockPalette a, b, c;
    a.m_nGraphic = 1;
    b.m_nGraphic = 2;
    // The same graphic as a, so that only the condition sets the two apart.
    c.m_nGraphic = 1;
    cCondData cond;
    cond.m_nKind = 1;
    c.m_vCond = {cond};
    const struct {
        const cBlockPalette* block;
        int x;
    } order[] = {{&a, 0}, {&a, 1}, {&b, 2}, {&a, 3}, {&c, 4}, {&c, 5}, {&a, 6}};
    for (const auto& o : order) {
        // Works on a copy because the position belongs to the placement; differing positions do
        // not stop blocks from sharing a body.
        cBlockPalette placed = *o.block;
        placed.m_nX = static_cast<int16_t>(o.x);
        placed.m_nY = 14;
        stage.m_vBlockPlace.push_back(placed);
    }
    // a, b and each of the two with conditions.
    EXPECT_EQ(stage.m_vBlockPlace.BodyCount(), 4u);
    const std::vector<uint8_t> saved = SavedStage(stage);
    cStageData back;
    ASSERT_EQ(LoadStage(back, saved), 1);
    ASSERT_EQ(back.m_vBlockPlace.size(), 7u);
    // Sharing is not stored in the file, so loading has to find the equal bodies again: four
    // placements of a use one, b one, and the two of c one each.
    EXPECT_EQ(back.m_vBlockPlace.BodyCount(), 4u);
    EXPECT_EQ(SavedStage(back), saved);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(back.m_vBlockPlace[i].m_nX, order[i].x) << i;
        EXPECT_EQ(back.m_vBlockPlace[i].m_nY, 14) << i;
        EXPECT_EQ(back.m_vBlockPlace[i].m_nGraphic, order[i].block->m_nGraphic) << i;
        EXPECT_EQ(back.m_vBlockPlace[i].m_vCond.size(), order[i].block->m_vCond.size()) << i;
    }
    // Writing goes through Edit, which gives placement 1 a body of its own. Placements 0 and 3
    // shared the old body and must still show graphic 1, and placement 1 keeps its column.
    back.m_vBlockPlace.Edit(1).m_nGraphic = 9;
    EXPECT_EQ(back.m_vBlockPlace[0].m_nGraphic, 1);
    EXPECT_EQ(back.m_vBlockPlace[1].m_nGraphic, 9);
    EXPECT_EQ(back.m_vBlockPlace[1].m_nX, 1);
    EXPECT_EQ(back.m_vBlockPlace[3].m_nGraphic, 1);
}

TEST_F(StageDataTest, ALargeStageSavesAndLoads) {
    cStageData stage;
    stage.m_nWidth = stage.m_nHeight = 1000;
    // The ground: the bottom ten rows filled.
    stage.m_vBlockPlace.resize(10000);
    for (int i = 0; i < 10000; ++i) {
        stage.m_vBlockPlace.Edit(i).m_nGraphic = 1;
        stage.m_vBlockPlace.Edit(i).m_nX = static_cast<int16_t>(i % 1000);
        // Ten rows of 1000: i = 9999 gives column 999 and row 990 + 9 = 999, the last cell of the
        // map.
        stage.m_vBlockPlace.Edit(i).m_nY = static_cast<int16_t>(990 + i / 1000);
    }
    stage.m_vCharaPlace.resize(10000);
    for (int i = 0; i < 10000; ++i) {
        stage.m_vCharaPlace[i].m_nGraphic = 2;
        stage.m_vCharaPlace[i].m_nX = static_cast<int16_t>(i % 1000);
        // The integer division comes first, so rows step by 90 for every 1000 characters, and the
        // last one is 9 * 90 = 810.
        stage.m_vCharaPlace[i].m_nY = static_cast<int16_t>(i / 1000 * 90);
    }
    const std::vector<uint8_t> saved = SavedStage(stage);
    cStageData back;
    ASSERT_EQ(LoadStage(back, saved), 1);
    EXPECT_EQ(back.m_vBlockPlace.size(), 10000u);
    ASSERT_EQ(back.m_vCharaPlace.size(), 10000u);
    EXPECT_EQ(back.m_vCharaPlace[9999].m_nY, 810);
    EXPECT_EQ(back.m_vBlockPlace[9999].m_nY, 999);
    EXPECT_EQ(SavedStage(back), saved);
}

// Several of these fields share a default, such as 30 in both 96 and 98, so a new stage would not
// reveal two swapped members; the unique marks do.
TEST_F(StageDataTest, TheSettingsThatPlayReadsAtTheEndOfTheFieldsComeFromTheirOwnPlaces) {
    const StageParts parts = MarkedParts();
    cStageData stage;
    ASSERT_EQ(LoadStage(stage, StageFile(DATA_VERSION, parts)), 1);
    // The rows copy the members when they are built, so they have to come after the load.
    struct Row {
        const char* what;
        int32_t value;
        int32_t field;
    } const rows[] = {
        // Field 85 is kept in the file and nobody reads it.
        {"setting 85", stage.m_nReservedSetting, 85},
        // Field 95, the one switch of play's on-screen rules: its hits between sides and its default
        // target search both read it.
        {"on-screen switch", stage.m_bTargetOnScreen, 95},
        // The invincibility times after a hit: per attacker and general, of player-operated and of
        // computer-moved characters (the per-attacker ones are 30 in a new stage).
        {"per attacker, player-operated", stage.m_nInvincibleTime[0], 96},
        {"general, player-operated", stage.m_nInvincibleTime[1], 97},
        {"per attacker, computer-moved", stage.m_nInvincibleTime[2], 98},
        {"general, computer-moved", stage.m_nInvincibleTime[3], 99},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, 1000 + r.field) << r.what;
}

}  // namespace
