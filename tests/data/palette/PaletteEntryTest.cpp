/*
 * Checks how block, character and item palette entries are read, migrated, corrected and saved.
 * Most tests describe an entry as field numbers with values, let EntryBody turn it into the bytes
 * of a data version, load those with LoadBody and compare the members, in places also the bytes
 * that Body saves again. The load itself resolves inheritance and corrects references, so
 * recStage, recCommonPalette and the FakeProject sizes it reads must be filled in beforehand.
 * Other tests build entries in memory and call the check functions directly.
 */
#include <gtest/gtest.h>

#include "PaletteTestSupport.h"
#include "data/event/CmdParams.h"
#include "data/event/EventTables.h"
#include "data/palette/cBlockPalette.h"
#include "data/palette/cCharaPalette.h"
#include "data/palette/cItemPalette.h"

using namespace event_test;
using namespace palette_test;

namespace {

class PaletteEntryTest : public PaletteTest {};

// The sizes are added up apart from the field tables, so a change of layout shows even when the
// tables are changed along with it.
TEST_F(PaletteEntryTest, DefaultEntriesSaveTheirFieldTables) {
    cBlockPalette block;
    cCharaPalette chara;
    cItemPalette item;
    EXPECT_EQ(Body(block), DefaultBody(Entry::Block));
    EXPECT_EQ(Body(chara), DefaultBody(Entry::Chara));
    EXPECT_EQ(Body(item), DefaultBody(Entry::Item));
    // Field bytes: 26 for a block, 82 for a character, 24 for an item.
    EXPECT_EQ(Body(block).size(), 4 + 26 + 4 + 4 + 4 + 4 + 11 + 4u);
    // After the field count and the fields come an int32, the name length, the two coordinates,
    // the carried item that only characters have, the switch count, 37 switches and two empty list
    // counts: 151 bytes in all.
    EXPECT_EQ(Body(chara).size(), 4 + 82 + 4 + 4 + 4 + 4 + 4 + 37 + 8u);
    EXPECT_EQ(Body(item).size(), 4 + 24 + 4 + 4 + 4 + 4 + 13 + 8u);
}

TEST_F(PaletteEntryTest, BodiesLoadIntoTheirFieldsAndSaveBackUnchanged) {
    // The graphic in field 5 must not be 0 here: an empty block loses its hit and fixed values,
    // and the saved bytes would then differ from the loaded ones.
    const EntryParts block{{{5, 7}, {6, 3}, {7, 40}, {12, 2}, {13, 4}, {14, 3}, {15, 150}, {18, 1}}, "岩", 12, -3};
    const EntryParts chara{{{5, 1}, {13, 9}, {26, 0}, {39, 250}, {41, 200}, {48, 1000}, {51, 77}}, "勇者", 4, 5, 2};
    const EntryParts item{{{7, 12}, {14, 0}, {15, 2}, {16, 3}, {17, 1}}, "コイン", 1, 1};

    cBlockPalette b;
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Block, DATA_VERSION, block), b), 1);
    EXPECT_EQ(b.m_nGraphic, 7);
    EXPECT_EQ(b.m_nGraphicKind, 3);
    EXPECT_EQ(b.m_nGraphicSub, 40);
    EXPECT_EQ(b.m_nHit, 2);
    EXPECT_EQ(b.m_nPassGroup, 4);
    EXPECT_EQ(b.m_nEffectValue, 150);
    EXPECT_EQ(b.m_strName, "岩");
    EXPECT_EQ(b.m_nY, -3);
    // Comparing the whole body also covers values with no check of their own, such as fields 14
    // and 18 and the x position 12.
    EXPECT_EQ(Body(b), EntryBody(Entry::Block, DATA_VERSION, block));

    cCharaPalette c;
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Chara, DATA_VERSION, chara), c), 1);
    EXPECT_EQ(c.m_nDir, 1);
    EXPECT_EQ(c.m_nOperate, 0);
    EXPECT_EQ(c.m_nMaxHp, 250);
    EXPECT_EQ(c.m_nStopEase, 200);
    EXPECT_EQ(c.m_nScore, 1000);
    EXPECT_EQ(c.m_nGroupSwitch, 77);
    EXPECT_EQ(c.m_nCarryItem, 2);
    EXPECT_EQ(Body(c), EntryBody(Entry::Chara, DATA_VERSION, chara));

    cItemPalette i;
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Item, DATA_VERSION, item), i), 1);
    EXPECT_EQ(i.m_bPickIcon, 0);
    EXPECT_EQ(i.m_nPickup, 2);
    EXPECT_EQ(i.m_nScale, 3);
    EXPECT_EQ(Body(i), EntryBody(Entry::Item, DATA_VERSION, item));
}

// Switch bytes with the given groups on.
std::vector<uint8_t> Switches(size_t count, std::initializer_list<int> on) {
    // The groups index the vector without a range check, so each must lie between 0 and count - 1.
    std::vector<uint8_t> switches(count, 0);
    for (int g : on) switches[static_cast<size_t>(g)] = 1;
    return switches;
}

TEST_F(PaletteEntryTest, BlocksInheritSwitchedGroupsFromTheCommonOrTheStagePalette) {
    // The sources have to exist before LoadBody runs, because it copies the inherited groups
    // during the load. Two common entries allow index 1 and three stage entries allow index 2.
    recCommonPalette.m_vBlock.resize(2);
    recCommonPalette.m_vBlock[1].m_nGraphic = 21;
    recCommonPalette.m_vBlock[1].m_nGraphicKind = 2;
    recCommonPalette.m_vBlock[1].m_strName = "common";
    recStage.m_vBlockPal.resize(3);
    recStage.m_vBlockPal[2].m_strName = "stage";
    recStage.m_vBlockPal[2].m_nHit = 2;
    recStage.m_vBlockPal[2].m_nGraphic = 5;

    // The first values go into the file, with from and index as fields 1 and 2; those ending in
    // Out are expected after the load. "own", graphic 9 and hit 1 are what the entry has without
    // inheriting.
    struct Case {
        const char* name;
        int from, index;
        std::initializer_list<int> groups;
        int fromOut, indexOut;
        const char* nameOut;
        int graphicOut, kindOut, hitOut;
    };
    // In the first row group 2 brings graphic 21 and kind 2 from common entry 1, while the name
    // stays "own" because group 0 is off. In the second, groups 0 and 6 bring the name and hit 2
    // from stage entry 2, but its graphic 5 stays behind.
    const Case cases[] = {
        {"graphic group from the common palette", 1, 1, {2}, 1, 1, "own", 21, 2, 1},
        {"name and hit from the stage palette", 2, 2, {0, 6}, 2, 2, "stage", 9, 0, 2},
        // The inheritance is turned off when it is resolved; the index stays.
        {"a stage entry that does not exist", 2, 5, {0, 2, 6}, 0, 5, "own", 9, 0, 1},
        {"a negative index names no entry", 2, -1, {0}, 0, -1, "own", 9, 0, 1},
        {"index 0 inherits nothing", 1, 0, {0, 2}, 1, 0, "own", 9, 0, 1},
        {"an unknown source is the entry itself", 3, 1, {0, 2}, 3, 1, "own", 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Graphic 9 also keeps the block from counting as empty, which would turn the expected hit
        // of 1 into 0.
        EntryParts parts{{{1, c.from}, {2, c.index}, {5, 9}}, "own"};
        parts.switches = Switches(BLOCK_GROUP_COUNT, c.groups);
        cBlockPalette entry;
        ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Block, DATA_VERSION, parts), entry), 1);
        EXPECT_EQ(entry.m_nInheritFrom, c.fromOut);
        EXPECT_EQ(entry.m_nInheritIndex, c.indexOut);
        EXPECT_EQ(entry.m_strName, c.nameOut);
        EXPECT_EQ(entry.m_nGraphic, c.graphicOut);
        EXPECT_EQ(entry.m_nGraphicKind, c.kindOut);
        EXPECT_EQ(entry.m_nHit, c.hitOut);
    }
}

TEST_F(PaletteEntryTest, CharactersAndItemsInheritTheirOwnGroups) {
    recStage.m_vCharaPal.resize(2);
    cCharaPalette& charaSource = recStage.m_vCharaPal[1];
    charaSource.m_vFlow.resize(1);
    charaSource.m_vFlow[0].m_nTrigger = 4;
    charaSource.m_nGroupSwitch = 12;
    // The inherited values differ from the defaults, so a group that was not copied cannot pass
    // unnoticed.
    charaSource.m_bGroupSwitch = 1;
    charaSource.m_nMaxHp = 99;
    recCommonPalette.m_vItem.resize(3);
    cItemPalette& itemSource = recCommonPalette.m_vItem[2];
    itemSource.m_nPickup = 1;
    itemSource.m_bPickIcon = 0;
    itemSource.m_nSound = 1;
    itemSource.m_vCmd.resize(1);

    EntryParts chara{{{1, 2}, {2, 1}}};
    // Groups 33 and 36 together bring the flow list and the group switch with its flag. The
    // source's maximum HP of 99 belongs to neither, so the entry keeps the default 10.
    chara.switches = Switches(CHARA_GROUP_COUNT, {33, 36});
    cCharaPalette c;
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Chara, DATA_VERSION, chara), c), 1);
    ASSERT_EQ(c.m_vFlow.size(), 1u);
    EXPECT_EQ(c.m_vFlow[0].m_nTrigger, 4);
    EXPECT_EQ(c.m_nGroupSwitch, 12);
    EXPECT_EQ(c.m_bGroupSwitch, 1);
    EXPECT_EQ(c.m_nMaxHp, 10);

    EntryParts item{{{1, 1}, {2, 2}}};
    // Groups 9 and 12 bring the pick-up rule and the command list; the icon flag and the sound
    // stay at their defaults 1 and 0 although the source has 0 and 1.
    item.switches = Switches(ITEM_GROUP_COUNT, {9, 12});
    cItemPalette i;
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Item, DATA_VERSION, item), i), 1);
    EXPECT_EQ(i.m_nPickup, 1);
    EXPECT_EQ(i.m_bPickIcon, 1);
    EXPECT_EQ(i.m_nSound, 0);
    EXPECT_EQ(i.m_vCmd.size(), 1u);
}

TEST_F(PaletteEntryTest, BlockReferenceChecks) {
    // A reference checked without being resolved first loses both values.
    recStage.m_vBlockPal.resize(3);
    // With three stage entries, 3 is the first index past the end and -1 lies before the start.
    // Calling CheckRefs directly clears source and index, whereas a load that resolves the
    // reference first clears only the source.
    for (int index : {3, -1}) {
        cBlockPalette entry;
        entry.m_nInheritFrom = 2;
        entry.m_nInheritIndex = static_cast<int16_t>(index);
        entry.CheckRefs();
        EXPECT_EQ(entry.m_nInheritFrom, 0) << index;
        EXPECT_EQ(entry.m_nInheritIndex, 0) << index;
    }

    // An empty block is passable and replaceable, whatever the file says.
    cBlockPalette empty;
    // The graphic is left at its default 0, which makes the block empty, so the hit of 1 and the
    // fixed flag of 1 from the file both become 0.
    ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Block, DATA_VERSION, {{{12, 1}, {18, 1}}}), empty), 1);
    EXPECT_EQ(empty.m_nHit, 0);
    EXPECT_EQ(empty.m_bFixed, 0);

    recCommonPalette.m_vItem.resize(4);
    recStage.m_vItemPal.resize(2);
    struct Case {
        int from, index, fromOut, indexOut;
    };
    // Four common items allow indexes 0 to 3 and two stage items allow 0 and 1, so 1/3 stays and
    // 1/4 becomes 0/0. Sources 0 and 5 name neither list, and their index 9 is left alone.
    const Case cases[] = {{1, 3, 1, 3}, {1, 4, 0, 0}, {2, 1, 2, 1}, {2, 2, 0, 0}, {2, -2, 0, 0}, {0, 9, 0, 9}, {5, 9, 5, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "/" << c.index);
        cBlockPalette block;
        block.m_nItemFrom = static_cast<int8_t>(c.from);
        block.m_nItemIndex = static_cast<int16_t>(c.index);
        block.CheckItemRef();
        EXPECT_EQ(block.m_nItemFrom, c.fromOut);
        EXPECT_EQ(block.m_nItemIndex, c.indexOut);
    }
}

TEST_F(PaletteEntryTest, ShotSheetGraphicsMoveUpInFilesBefore219) {
    struct Case {
        Entry kind;
        // The version decides both which fields EntryBody writes and which migrations LoadBody
        // applies, so both calls must get the same number.
        uint32_t version;
        int graphicKind, value, expected;
    };
    // Only graphic kind 3 in version 218 is moved, by one: 50 becomes 51 and 7 becomes 8, while
    // 119 stays. Kind 2 and files from 219 on keep their numbers.
    const Case cases[] = {
        {Entry::Block, 218, 3, 50, 51}, {Entry::Block, 218, 3, 119, 119}, {Entry::Block, 219, 3, 50, 50},
        {Entry::Block, 218, 2, 50, 50}, {Entry::Chara, 218, 3, 50, 51},  {Entry::Chara, 218, 3, 119, 119},
        {Entry::Item, 218, 3, 7, 8},    {Entry::Item, 218, 3, 119, 119}, {Entry::Item, 300, 3, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " v" << c.version << " " << c.value);
        // The block keeps the shot's number in its second graphic value, characters and items in the
        // graphic itself.
        if (c.kind == Entry::Block) {
            cBlockPalette entry;
            // Field 5 is set to 1 so that the block is not empty; the number under test is in
            // field 7.
            const Bytes body = EntryBody(c.kind, c.version, {{{5, 1}, {6, c.graphicKind}, {7, c.value}}});
            ASSERT_EQ(LoadBody(c.version, body, entry), 1);
            EXPECT_EQ(entry.m_nGraphicSub, c.expected);
        } else if (c.kind == Entry::Chara) {
            cCharaPalette entry;
            ASSERT_EQ(LoadBody(c.version, EntryBody(c.kind, c.version, {{{13, c.value}, {14, c.graphicKind}}}), entry), 1);
            EXPECT_EQ(entry.m_nGraphic, c.expected);
        } else {
            cItemPalette entry;
            ASSERT_EQ(LoadBody(c.version, EntryBody(c.kind, c.version, {{{7, c.value}, {8, c.graphicKind}}}), entry), 1);
            EXPECT_EQ(entry.m_nGraphic, c.expected);
        }
    }
}

TEST_F(PaletteEntryTest, CharacterSwitchesOfVersion160MakeRoomForThreeLaterGroups) {
    // A version-160 entry has 34 switches; switch k holds k + 1 so that each can be followed.
    std::vector<uint8_t> old(34);
    // Values above 1 are no ordinary switch settings, but the load keeps the bytes as they are,
    // which makes every old position recognisable.
    for (size_t k = 0; k < old.size(); ++k) old[k] = static_cast<uint8_t>(k + 1);
    EntryParts parts;
    parts.switches = old;
    cCharaPalette entry;
    ASSERT_EQ(LoadBody(160, EntryBody(Entry::Chara, 160, parts), entry), 1);
    // The size has to be asserted before the loops, since they index up to 36.
    ASSERT_EQ(entry.m_vInherit.size(), 37u);
    for (int k = 0; k < 34; ++k) {
        // Each inserted group pushes the later ones up by one: old switch 20 stays at 20, 21 goes
        // to 22, 24 to 26, 27 to 30 and the last one, 33, to 36.
        const int at = k < 21 ? k : k <= 23 ? k + 1 : k <= 26 ? k + 2 : k + 3;
        if (at < 37) {
            EXPECT_EQ(entry.m_vInherit[at], k + 1) << "old switch " << k;
        }
    }
    // The three new positions have no byte in the old file and arrive switched on.
    for (int inserted : {21, 25, 29}) EXPECT_EQ(entry.m_vInherit[inserted], 1) << inserted;
}

TEST_F(PaletteEntryTest, CharacterMigrationsByVersion) {
    // The file values: every field present holds a value that the migrations must replace or keep.
    const FieldValues file = {{20, 1}, {23, 1}, {33, 0}, {36, 1}, {42, 2}, {46, 40}};
    struct Row {
        uint32_t version;
        int effectMode, deathEffectMode, invincibleShow, scrollSync, hitRange, defence;
    };
    // The rows sit in pairs on both sides of a version limit, such as 195 and 196 for the effect
    // modes. Below 285 the invincible display is forced to 1; from 285 on the file's 0 counts.
    const Row rows[] = {
        {167, 0, 0, 1, 0, 0, 0},  // before defence, effect modes, hit range and scroll sync
        {168, 0, 0, 1, 0, 0, 40},
        {195, 0, 0, 1, 0, 0, 40}, {196, 1, 1, 1, 0, 0, 40},
        {200, 1, 1, 1, 0, 0, 40}, {201, 1, 1, 1, 0, 3, 40},  // hit range 2 of 201-205 is now 3
        {205, 1, 1, 1, 0, 3, 40}, {206, 1, 1, 1, 0, 2, 40},
        {209, 1, 1, 1, 0, 2, 40}, {210, 1, 1, 1, 1, 2, 40},
        {284, 1, 1, 1, 1, 2, 40}, {285, 1, 1, 0, 1, 2, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        // Fields the version lacks keep the entry's value from before the load, which is not the default.
        cCharaPalette entry;
        // No row expects 5, so a 0 for a field that the file lacks proves that the load wrote it.
        // Version 167, for example, has no defence and must turn the 5 into 0.
        entry.m_nDefence = entry.m_nHitRange = entry.m_nEffectMode = entry.m_bScrollSync = 5;
        ASSERT_EQ(LoadBody(r.version, EntryBody(Entry::Chara, r.version, {file}), entry), 1);
        EXPECT_EQ(entry.m_nEffectMode, r.effectMode);
        EXPECT_EQ(entry.m_nDeathEffectMode, r.deathEffectMode);
        EXPECT_EQ(entry.m_nInvincibleShow, r.invincibleShow);
        EXPECT_EQ(entry.m_bScrollSync, r.scrollSync);
        EXPECT_EQ(entry.m_nHitRange, r.hitRange);
        EXPECT_EQ(entry.m_nDefence, r.defence);
    }
}

TEST_F(PaletteEntryTest, CharacterReferenceChecksAgainstTheProject) {
    FakeProject project;
    // A size allows indexes up to one less: dedicated bitmaps to 2, animation sets to 3, character
    // effects to 4 and effects to 5. The first case uses exactly these last indexes, the second
    // the ones just past them.
    project.sizes = {{DbTable::BmpCharaExc, 3}, {DbTable::AnimeSet, 4}, {DbTable::CharaEffect, 5}, {DbTable::Effect, 6}};
    struct Case {
        const char* name;
        FieldValues values;
        int graphic, animeSet, effect, deathEffect, hitEffect, scale, copies, blockChara;
    };
    // A bad dedicated bitmap falls back to 1, the other bad references to 0, and a scale of 0 or
    // -4 rises to 1. Kind 1 is not held against the bitmap table, so its graphic 50 stays.
    const Case cases[] = {
        {"references inside the tables", {{13, 2}, {14, 4}, {16, 3}, {19, 4}, {22, 4}, {45, 5}, {6, 2}, {34, 1}},
         2, 3, 4, 4, 5, 1, 2, 1},
        {"references past the tables", {{13, 3}, {14, 4}, {16, 4}, {19, 5}, {22, 5}, {45, 6}, {35, 0}},
         1, 0, 0, 0, 0, 1, 0, 0},
        {"negative references", {{13, -2}, {14, 4}, {16, -1}, {19, -1}, {22, -7}, {45, -3}, {35, -4}},
         1, 0, 0, 0, 0, 1, 0, 0},
        {"a dedicated number only counts for dedicated bitmaps", {{13, 50}, {14, 1}}, 50, 0, 0, 0, 0, 1, 0, 0},
        {"a player-operated character has no copies and is no block", {{26, 0}, {6, 3}, {34, 1}},
         0, 0, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cCharaPalette entry;
        ASSERT_EQ(LoadBody(DATA_VERSION, EntryBody(Entry::Chara, DATA_VERSION, {c.values}), entry), 1);
        EXPECT_EQ(entry.m_nGraphic, c.graphic);
        EXPECT_EQ(entry.m_nAnimeSet, c.animeSet);
        EXPECT_EQ(entry.m_nEffect, c.effect);
        EXPECT_EQ(entry.m_nDeathEffect, c.deathEffect);
        EXPECT_EQ(entry.m_nHitEffect, c.hitEffect);
        EXPECT_EQ(entry.m_nScale, c.scale);
        EXPECT_EQ(entry.m_nCopies, c.copies);
        EXPECT_EQ(entry.m_bBlockChara, c.blockChara);
    }
}

TEST_F(PaletteEntryTest, ADedicatedBitmapPastATableOfEntryZeroDrawsNothing) {
    FakeProject project;
    project.sizes = {{DbTable::BmpCharaExc, 1}};
    cCharaPalette hero;
    hero.m_nOperate = 0;
    hero.m_nGraphicKind = 4;
    hero.m_nGraphic = 7;
    // Graphic 7 is past the table and falls back to 1, but a table of one entry has only index 0,
    // so the replacement cannot be drawn either.
    hero.CheckRefs();
    // Still a graphic, so the entry stays a hero, but none to draw.
    EXPECT_EQ(hero.m_nGraphic, 1);
    EXPECT_FALSE(hero.HasDrawableGraphic());
    // The size is read at each call, so enlarging the table makes index 1 drawable without another
    // check of the entry.
    project.sizes = {{DbTable::BmpCharaExc, 2}};
    EXPECT_TRUE(hero.HasDrawableGraphic());
    // For kind 1 the dedicated table sets no limit, and 300 counts as drawable although that table
    // has two entries.
    hero.m_nGraphicKind = 1;
    hero.m_nGraphic = 300;
    EXPECT_TRUE(hero.HasDrawableGraphic());
}

TEST_F(PaletteEntryTest, EmptyAndTestPlayFlowsAreDropped) {
    cCharaPalette entry;
    entry.m_vFlow.resize(5);
    entry.m_vFlow[1].m_nTrigger = 3;
    entry.m_vFlow[2].m_bTestPlayOnly = 1;
    entry.m_vFlow[2].m_nId = 2;
    entry.m_vFlow[3].m_nGroup = 1;
    // Saving alters the entry in memory too, not just the bytes. Flows 1, 2 and 3 survive because
    // each has a value that differs from an empty flow.
    const Bytes body = Body(entry);
    // The save itself drops the empty flows 0 and 4.
    ASSERT_EQ(entry.m_vFlow.size(), 3u);

    cCharaPalette loaded;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, loaded), 1);
    // With no project set, the load drops the test-play flow as well, leaving the former flows 1
    // and 3. This load must come before the FakeProject below, which keeps all three.
    ASSERT_EQ(loaded.m_vFlow.size(), 2u);
    EXPECT_EQ(loaded.m_vFlow[0].m_nTrigger, 3);
    EXPECT_EQ(loaded.m_vFlow[1].m_nGroup, 1);

    FakeProject project;
    project.keepTestPlayFlows = true;
    cCharaPalette kept;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, kept), 1);
    EXPECT_EQ(kept.m_vFlow.size(), 3u);
}

TEST_F(PaletteEntryTest, CommandsClampTheirPaletteReferencesToTheLoadedPalettes) {
    recStage.m_vItemPal.resize(3);
    recCommonPalette.m_vItem.resize(2);
    cCharaPalette chara;
    chara.m_vFlow.resize(1);
    chara.m_vFlow[0].m_vCmd.resize(2);
    chara.m_vFlow[0].m_vCmd[0].m_nKind = CMD_GET_ITEM;
    // The first parameter picks the list: 1 is the stage palette with three items, 0 the common
    // one with two. Index 2 is therefore valid here, but in the second command it comes back as 1.
    chara.m_vFlow[0].m_vCmd[0].m_vParam = {1, 2};
    chara.m_vFlow[0].m_vCmd[1].m_nKind = CMD_GET_ITEM;
    chara.m_vFlow[0].m_vCmd[1].m_vParam = {0, 2};
    chara.CheckCmdRefs();
    EXPECT_EQ(chara.m_vFlow[0].m_vCmd[0].m_vParam[1], 2);
    EXPECT_EQ(chara.m_vFlow[0].m_vCmd[1].m_vParam[1], 1);

    cItemPalette item;
    item.m_vCmd.resize(1);
    item.m_vCmd[0].m_bItemCmd = 1;
    // Item commands number their kinds lower by ITEM_CMD_KIND_OFFSET, and m_bItemCmd marks such a
    // command. Neither palette has an index 3, so it comes back as 1.
    item.m_vCmd[0].m_nKind = CMD_GET_ITEM - ITEM_CMD_KIND_OFFSET;
    item.m_vCmd[0].m_vParam = {1, 3};
    item.CheckCmdRefs();
    EXPECT_EQ(item.m_vCmd[0].m_vParam[1], 1);
}

TEST_F(PaletteEntryTest, ItemReferences) {
    recCommonPalette.m_vItem.resize(2);
    recStage.m_vItemPal.resize(3);
    struct Case {
        int source, index;
        const cItemPalette* expected;
    };
    // The expected pointers lead into the lists themselves, so the lists must not be resized after
    // this point.
    const Case cases[] = {
        {1, 1, &recCommonPalette.m_vItem[1]}, {1, 2, nullptr}, {2, 2, &recStage.m_vItemPal[2]},
        {2, 3, nullptr}, {2, -1, nullptr}, {0, 0, nullptr}, {3, 0, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetItemPaletteEntry(static_cast<int8_t>(c.source), static_cast<int16_t>(c.index)), c.expected)
            << c.source << "/" << c.index;

    FakeProject project;
    project.sizes = {{DbTable::Sound, 4}};
    cItemPalette item;
    for (auto [sound, expected] : {std::pair{3, 3}, {4, 0}, {-1, 0}}) {
        item.m_nSound = static_cast<int16_t>(sound);
        // The scale has to be set back to 0 in each pass, because CheckRefs raised it to 1 in the
        // pass before.
        item.m_nScale = 0;
        item.CheckRefs();
        EXPECT_EQ(item.m_nSound, expected) << sound;
        EXPECT_EQ(item.m_nScale, 1);
    }
}

TEST_F(PaletteEntryTest, CopyOffsets) {
    cCharaPalette c;
    c.m_nCopyX = 8;
    c.m_nCopyStepX = 32;
    c.m_nCopyY = -4;
    c.m_nCopyStepY = 16;
    c.m_bCopyMirrorX = 1;
    EXPECT_EQ(c.GetOffsetX(2, 0), 72);
    // Mirroring negates the whole offset including its start: 8 + 2 * 32 = 72 becomes -72.
    EXPECT_EQ(c.GetOffsetX(2, 1), -72);
    // The second argument is 1 here too, but only the X mirror is enabled, so the result stays -4
    // + 3 * 16 = 44.
    EXPECT_EQ(c.GetOffsetY(3, 1), 44);
    EXPECT_EQ(c.GetOffsetY(0, 0), -4);
}

}  // namespace
