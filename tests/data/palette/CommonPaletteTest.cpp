#include <gtest/gtest.h>

#include "PaletteTestSupport.h"
#include "data/DataPath.h"
#include "data/palette/cCommonPalette.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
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
    EXPECT_EQ(testing_support::ReadBytes("p.cplt4"), PaletteFile(DATA_VERSION, {block, block}, {chara, chara}, {item, item}));
}

TEST_F(CommonPaletteTest, LoadResetsEntryZeroGrowsShortListsAndTurnsInheritanceOff) {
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
    ASSERT_EQ(back.LoadFromFile("p.cplt4"), 1);
    ASSERT_EQ(back.SaveToFile("q.cplt4"), 1);
    EXPECT_EQ(testing_support::ReadBytes("q.cplt4"), testing_support::ReadBytes("p.cplt4"));
}

TEST_F(CommonPaletteTest, EntriesInheritFromTheEntriesLoadedBeforeThem) {
    // Entry 1 names entry 2 (not loaded yet: its defaults), entry 2 names entry 1 (already loaded).
    EntryParts one({{1, 1}, {2, 2}, {13, 5}, {39, 300}}, "one");
    one.switches = std::vector<uint8_t>(CHARA_GROUP_COUNT, 0);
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
    EXPECT_EQ(palette.m_vBlock[1].m_nInheritFrom, 0);
    EXPECT_EQ(palette.m_vBlock[1].m_nInheritIndex, 1);
    EXPECT_EQ(palette.m_vBlock[1].m_nItemFrom, 0);
    EXPECT_EQ(palette.m_vBlock[1].m_nItemIndex, 0);
}

TEST_F(CommonPaletteTest, StartUpLoadsThePaletteFileOrReportsIt) {
    CreateReport("Report_Game.txt");
    EXPECT_EQ(LoadCommonPalette(), 0);
    EXPECT_EQ(testing_support::ReadText("Report_Game.txt"), "data\\CommonPalette.cplt4 のロードに失敗！\r\n");
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text, "data\\CommonPalette.cplt4 のロードに失敗！");

    const Bytes block = EntryBody(Entry::Block, DATA_VERSION, {{{5, 2}}});
    testing_support::WriteBytes(platform::ToHostPath(strDataPath[DP_COMMONPALETTE]),
                                PaletteFile(DATA_VERSION, {block, block, block}, {}, {}));
    EXPECT_EQ(LoadCommonPalette(), 1);
    EXPECT_EQ(recCommonPalette.m_vBlock.size(), 3u);
    EXPECT_EQ(recCommonPalette.m_vBlock[2].m_nGraphic, 2);
}

}  // namespace
