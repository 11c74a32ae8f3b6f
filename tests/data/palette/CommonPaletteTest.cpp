/*
 * Tests the common palette, a file with lists of block, character and item entries that is loaded
 * at start-up. Most tests build such a file in memory with PaletteFile, load it through
 * LoadPalette and look at what loading changed: entry 0 goes back to defaults, short lists grow,
 * and inheritance is applied and then switched off. Entries and their commands can also refer to
 * the stage palette, so the results depend on what the global recStage holds at load time. The
 * last test goes through the real start-up function and its error report.
 */
#include <gtest/gtest.h>

#include "PaletteTestSupport.h"
#include "data/DataPath.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/palette/cCommonPalette.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "support/Log.h"

using namespace event_test;
using namespace palette_test;

namespace {

class CommonPaletteTest : public PaletteTest {};

// A palette file: the header, the empty base record and the three lists.
std::vector<uint8_t> PaletteFile(uint32_t version, const std::vector<Bytes>& blocks, const std::vector<Bytes>& charas,
                                 const std::vector<Bytes>& items) {
    RecordBytes b;
    b.U32(version).I32(0).I32(0);
    AddList(b, blocks);
    AddList(b, charas);
    AddList(b, items);
    return b.bytes;
}

// Returns 0 if the data can't be opened, otherwise the result of closing the file. Unlike
// LoadBody, it does not check for bytes left over.
int LoadPalette(cCommonPalette& palette, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<cLoadFile> file = OpenLoadFile(bytes);
    if (!file) return 0;
    palette.Load(*file);
    return CloseDataFile(std::move(file));
}

TEST_F(CommonPaletteTest, ANewPaletteSavesTwoDefaultEntriesPerList) {
    cCommonPalette palette;
    EXPECT_EQ(palette.m_vBlock.size(), 1u);
    ASSERT_EQ(palette.SaveToFile("p.cplt4"), 1);
    const Bytes block = DefaultBody(Entry::Block), chara = DefaultBody(Entry::Chara), item = DefaultBody(Entry::Item);
    // The new palette has a single block in memory, yet the file must hold two entries in each
    // list.
    EXPECT_EQ(testing_support::ReadBytes("p.cplt4"), PaletteFile(DATA_VERSION, {block, block}, {chara, chara}, {item, item}));
}

TEST_F(CommonPaletteTest, LoadResetsEntryZeroGrowsShortListsAndTurnsInheritanceOff) {
    // The pairs are field numbers with their values: field 5 is a block's graphic and 13 a
    // character's. This entry goes in as entry 0 of all three lists, with a name, a position and
    // just three switches, to show which of these survive.
    EntryParts odd({{5, 4}, {13, 1}}, "zero", 3, 4);
    odd.switches = {1, 1, 1};
    EntryParts second({{5, 8}}, "one");
    second.switches = std::vector<uint8_t>(BLOCK_GROUP_COUNT, 1);
    cCommonPalette& palette = recCommonPalette;
    ASSERT_EQ(LoadPalette(palette, PaletteFile(DATA_VERSION, {EntryBody(Entry::Block, DATA_VERSION, odd)},
                                               {EntryBody(Entry::Chara, DATA_VERSION, odd)},
                                               {EntryBody(Entry::Item, DATA_VERSION, odd),
                                                EntryBody(Entry::Item, DATA_VERSION, second)})),
              1);
    // Blocks and characters came with one entry each and were filled up to two; the items already
    // had two.
    ASSERT_EQ(palette.m_vBlock.size(), 2u);
    ASSERT_EQ(palette.m_vChara.size(), 2u);
    ASSERT_EQ(palette.m_vItem.size(), 2u);
    // Entry 0 has the default properties and switches, and keeps its position.
    EXPECT_EQ(palette.m_vBlock[0].m_strName, "");
    EXPECT_EQ(palette.m_vBlock[0].m_nGraphic, 0);
    EXPECT_EQ(palette.m_vBlock[0].m_nX, 3);
    EXPECT_EQ(palette.m_vBlock[0].m_vInherit, std::vector<uint8_t>(BLOCK_GROUP_COUNT, 0));
    EXPECT_EQ(palette.m_vChara[0].m_nMaxHp, 10);
    EXPECT_EQ(palette.m_vChara[0].m_vInherit, std::vector<uint8_t>(CHARA_GROUP_COUNT, 0));
    EXPECT_EQ(palette.m_vItem[0].m_nGraphic, 0);
    // The second item keeps its values and as many switches as the file held, all off.
    EXPECT_EQ(palette.m_vItem[1].m_strName, "one");
    EXPECT_EQ(palette.m_vItem[1].m_vInherit, std::vector<uint8_t>(BLOCK_GROUP_COUNT, 0));

    // Saving therefore writes every switch as 0.
    ASSERT_EQ(palette.SaveToFile("p.cplt4"), 1);
    cCommonPalette back;
    // A second load and save must give the same bytes, so what the first load changed is settled
    // and does not shift again.
    ASSERT_EQ(back.LoadFromFile("p.cplt4"), 1);
    ASSERT_EQ(back.SaveToFile("q.cplt4"), 1);
    EXPECT_EQ(testing_support::ReadBytes("q.cplt4"), testing_support::ReadBytes("p.cplt4"));
}

TEST_F(CommonPaletteTest, EntriesInheritFromTheEntriesLoadedBeforeThem) {
    // Entry 1 names entry 2 (not loaded yet: its defaults), entry 2 names entry 1 (already loaded).
    EntryParts one({{1, 1}, {2, 2}, {13, 5}, {39, 300}}, "one");
    one.switches = std::vector<uint8_t>(CHARA_GROUP_COUNT, 0);
    // Switch 23 covers the maximum HP but not the graphic, which is why entry 1 keeps its graphic
    // 5 below.
    one.switches[23] = 1;
    EntryParts two({{1, 1}, {2, 1}, {13, 6}, {39, 700}}, "two");
    two.switches = one.switches;
    cCommonPalette& palette = recCommonPalette;
    ASSERT_EQ(LoadPalette(palette, PaletteFile(DATA_VERSION, {}, {DefaultBody(Entry::Chara),
                                                                  EntryBody(Entry::Chara, DATA_VERSION, one),
                                                                  EntryBody(Entry::Chara, DATA_VERSION, two)},
                                               {})),
              1);
    ASSERT_EQ(palette.m_vChara.size(), 3u);
    EXPECT_EQ(palette.m_vChara[1].m_nMaxHp, 10);
    EXPECT_EQ(palette.m_vChara[2].m_nMaxHp, 10);
    EXPECT_EQ(palette.m_vChara[1].m_nGraphic, 5);
    // The reference stays, the switches do not.
    EXPECT_EQ(palette.m_vChara[2].m_nInheritFrom, 1);
    EXPECT_EQ(palette.m_vChara[2].m_vInherit[23], 0);
}

TEST_F(CommonPaletteTest, AtStartUpStageReferencesFindTheDefaultStagePalette) {
    // recStage still holds one entry per palette.
    EntryParts staged({{1, 2}, {2, 1}, {5, 3}, {16, 2}, {17, 1}});
    cCommonPalette& palette = recCommonPalette;
    ASSERT_EQ(LoadPalette(palette, PaletteFile(DATA_VERSION, {DefaultBody(Entry::Block), EntryBody(Entry::Block, DATA_VERSION, staged)}, {}, {})), 1);
    // The reference was written with source 2 and index 1. Loading turns the source into 0 and
    // leaves the index alone.
    EXPECT_EQ(palette.m_vBlock[1].m_nInheritFrom, 0);
    EXPECT_EQ(palette.m_vBlock[1].m_nInheritIndex, 1);
    EXPECT_EQ(palette.m_vBlock[1].m_nItemFrom, 0);
    EXPECT_EQ(palette.m_vBlock[1].m_nItemIndex, 0);
}

TEST_F(CommonPaletteTest, AtStartUpCommandsKeepTheirStagePaletteEntries) {
    // A palette whose commands summon character 3 and take items 2 and 4 of the stage palette, saved
    // while a stage of five entries per palette is loaded, so the save keeps the numbers.
    recStage.m_vCharaPal.resize(5);
    recStage.m_vItemPal.resize(5);
    cCommonPalette saved;
    saved.m_vChara.resize(2);
    // The commands go into entry 1, since loading sets entry 0 back to its defaults.
    saved.m_vChara[1].m_vFlow.resize(1);
    cVector<cCmdData>& cmds = saved.m_vChara[1].m_vFlow[0].m_vCmd;
    cmds.resize(2);
    cmds[0].m_nKind = CMD_SUMMON_CHARA;
    // The shot is held through a pointer, so it has to be created before its fields are set.
    NewEdShot(cmds[0].m_spShot);
    cmds[0].m_spShot->m_nSummonPalette = 1;
    cmds[0].m_spShot->m_nSummon = 3;
    cmds[1].m_nKind = CMD_GET_ITEM;
    // The first parameter, 1, picks the stage palette and the second is the entry in it.
    cmds[1].m_vParam = {1, 2};
    saved.m_vItem.resize(2);
    saved.m_vItem[1].m_vCmd.resize(1);
    saved.m_vItem[1].m_vCmd[0].m_bItemCmd = 1;
    // Item commands have their own, lower numbering, so the kind is shifted by the offset and
    // m_bItemCmd tells which numbering applies.
    saved.m_vItem[1].m_vCmd[0].m_nKind = CMD_GET_ITEM - ITEM_CMD_KIND_OFFSET;
    saved.m_vItem[1].m_vCmd[0].m_vParam = {1, 4};
    ASSERT_EQ(saved.SaveToFile("p.cplt4"), 1);

    // Start-up loads it while recStage holds its one default entry per palette: every number past
    // that palette becomes entry 1 (not entry 0, which would summon and give nothing in every stage).
    recStage = cStageData();
    cCommonPalette& palette = recCommonPalette;
    ASSERT_EQ(LoadPalette(palette, testing_support::ReadBytes("p.cplt4")), 1);
    const cVector<cCmdData>& loaded = palette.m_vChara[1].m_vFlow[0].m_vCmd;
    ASSERT_EQ(loaded.size(), 2u);
    ASSERT_TRUE(loaded[0].m_spShot);
    // The choice of the stage palette itself is kept; only the entry number goes from 3 to 1.
    EXPECT_EQ(loaded[0].m_spShot->m_nSummonPalette, 1);
    EXPECT_EQ(loaded[0].m_spShot->m_nSummon, 1);
    EXPECT_EQ(loaded[1].m_vParam, cVector<int32_t>({1, 1}));
    EXPECT_EQ(palette.m_vItem[1].m_vCmd[0].m_vParam, cVector<int32_t>({1, 1}));
}

TEST_F(CommonPaletteTest, StartUpLoadsThePaletteFileOrReportsIt) {
    // The report must exist before the failing load, which is expected to write its line there.
    CreateReport("Report_Game.txt");
    // No palette file has been written yet, so the load returns 0. The same message goes to the
    // report, with a line end, and to a single message box, without one.
    EXPECT_EQ(LoadCommonPalette(), 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "data\\CommonPalette.cplt4 のロードに失敗！\r\n");
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "data\\CommonPalette.cplt4 のロードに失敗！");

    const Bytes block = EntryBody(Entry::Block, DATA_VERSION, {{{5, 2}}});
    // The path comes from the program's own path table, so the second call finds the file that the
    // first one missed.
    testing_support::WriteBytes(platform::ToHostPath(strDataPath[DP_COMMONPALETTE]),
                                PaletteFile(DATA_VERSION, {block, block, block}, {}, {}));
    EXPECT_EQ(LoadCommonPalette(), 1);
    EXPECT_EQ(recCommonPalette.m_vBlock.size(), 3u);
    // Entry 2 is checked because entry 0 would show the default graphic 0, whatever the file held.
    EXPECT_EQ(recCommonPalette.m_vBlock[2].m_nGraphic, 2);
}

}  // namespace
