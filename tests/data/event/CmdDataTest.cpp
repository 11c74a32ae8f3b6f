/*
 * Tests an event command: its stored bytes, its copies, and two passes that pull its references
 * back into range. NormalizeCmdParams fits the parameters to the command kind and the database
 * tables, while ClampCmdPaletteRefs checks block, character and item numbers against two sets of
 * palette sizes. Both passes go on into the commands nested in a command's flows. Saving
 * normalises too and changes the command being saved, so Body needs a command it may modify. Tests
 * that depend on table sizes set up a FakeProject before they normalise, load or save.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"

using namespace event_test;

namespace {

class CmdDataTest : public EventTest {};

TEST_F(CmdDataTest, DefaultWaitBody) {
    cCmdData cmd;
    cmd.m_nKind = CMD_WAIT;
    // Fields, the empty text, three absent sub-records, no flows, no parameters.
    const Bytes expected = RecordBytes()
                               .I32(8).U8(0).U8(1).I16(0).I16(0).U8(0).I16(0).U8(1).I16(0)
                               .I32(1).Str("")
                               .I32(0).I32(0).I32(0).I32(0).I32(0)
                               .bytes;
    EXPECT_EQ(Body(cmd), expected);
    // The sum is 4 for the field count, 12 for the eight fields, 4 for the string count, 4 for the
    // empty string's length and 20 for the five zero counts and flags.
    EXPECT_EQ(expected.size(), 44u);
}

// A command with every kind of thing a command holds.
cCmdData FullCommand() {
    cCmdData cmd;
    cmd.m_nKind = CMD_SHOT;
    cmd.m_strText = "abc";
    cmd.m_nTime = 12;
    cmd.m_nSe = 1;
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nSpeed = 44;
    NewEdShot(cmd.m_spShot);
    cmd.m_spShot->m_nCount = 3;
    NewCondList(cmd.m_spCondList);
    cmd.m_spCondList->m_bUse = 1;
    cmd.m_spCondList->m_vCond.resize(1);
    cmd.m_vFlow.resize(1);
    cmd.m_vFlow[0].m_vCmd.resize(1);
    cmd.m_vFlow[0].m_vCmd[0].m_nKind = CMD_MESSAGE;
    return cmd;
}

TEST_F(CmdDataTest, BodyWithSubRecordsRoundTrips) {
    cCmdData cmd = FullCommand();
    const Bytes body = Body(cmd);
    cCmdData back;
    ASSERT_EQ(LoadBody(DATA_VERSION, body, back), 1);
    ASSERT_TRUE(back.m_spMove && back.m_spShot && back.m_spCondList);
    EXPECT_EQ(back.m_strText, "abc");
    EXPECT_EQ(back.m_spMove->m_nSpeed, 44);
    EXPECT_EQ(back.m_spShot->m_nCount, 3);
    EXPECT_EQ(back.m_spCondList->m_vCond.size(), 1u);
    ASSERT_EQ(back.m_vFlow.size(), 1u);
    // The nested command was built without parameters. The 19 come from normalising, which sizes
    // the list for the command's kind.
    EXPECT_EQ(back.m_vFlow[0].m_vCmd[0].m_vParam.size(), 19u);
    EXPECT_EQ(Body(back), body);

    // A file whose presence flag is 0 empties a pointer the command had.
    cCmdData plain;
    plain.m_nKind = CMD_WAIT;
    ASSERT_EQ(LoadBody(DATA_VERSION, Body(plain), back), 1);
    EXPECT_FALSE(back.m_spMove || back.m_spShot || back.m_spCondList);
}

TEST_F(CmdDataTest, CopiesOwnTheirSubRecords) {
    const cCmdData source = FullCommand();
    cCmdData assigned;
    assigned = source;
    const cCmdData constructed(source);
    // Assignment and copy construction are separate code paths, so both are checked. Comparing the
    // raw pointers matters: a plain copy of a shared pointer would pass the value checks below,
    // yet a change to one command would then show in the other.
    for (const cCmdData* copy : {static_cast<const cCmdData*>(&assigned), &constructed}) {
        ASSERT_TRUE(copy->m_spMove && copy->m_spShot && copy->m_spCondList);
        EXPECT_NE(copy->m_spMove.get(), source.m_spMove.get());
        EXPECT_NE(copy->m_spShot.get(), source.m_spShot.get());
        EXPECT_NE(copy->m_spCondList.get(), source.m_spCondList.get());
        EXPECT_EQ(copy->m_spMove->m_nSpeed, 44);
        EXPECT_EQ(copy->m_spCondList->m_vCond.size(), 1u);
        EXPECT_EQ(copy->m_vFlow[0].m_vCmd[0].m_nKind, CMD_MESSAGE);
    }
    // The source is const and Body may change what it saves, so the bytes are compared through two
    // further copies.
    cCmdData a = source, b = source;
    EXPECT_EQ(Body(a), Body(b));
    a.m_spShot->m_nCount = 9;
    EXPECT_EQ(source.m_spShot->m_nCount, 3);
    // An empty pointer is copied as an empty pointer.
    cCmdData wait;
    assigned = wait;
    EXPECT_FALSE(assigned.m_spMove || assigned.m_spShot || assigned.m_spCondList);
    EXPECT_TRUE(assigned.m_vFlow.empty());
    EXPECT_EQ(assigned.m_bSeOnScreen, 1);
}

TEST_F(CmdDataTest, StoredParameterCountOfZeroOrLessKeepsTheParameters) {
    const struct {
        // The kind used here takes one parameter. A count of 0 on an empty list therefore ends as
        // a single 0 added by normalising, while a list that already holds 5 keeps it for counts 0
        // and -1. A count of 1 replaces the 5 with the stored 7.
        int32_t count;
        cVector<int32_t> before, after;
    } cases[] = {{0, {}, {0}}, {0, {5}, {5}}, {-1, {5}, {5}}, {1, {5}, {7}}};
    for (const auto& c : cases) {
        RecordBytes b;
        b.I32(8).U8(0).U8(CMD_FACE).I16(0).I16(0).U8(0).I16(0).U8(1).I16(0);
        b.I32(1).Str("").I32(0).I32(0).I32(0).I32(0).I32(c.count);
        if (c.count > 0) b.I32(7);
        cCmdData cmd;
        cmd.m_vParam = c.before;
        ASSERT_EQ(LoadBody(DATA_VERSION, b.bytes, cmd), 1) << c.count;
        EXPECT_EQ(cmd.m_vParam, c.after) << c.count;
    }
}

struct NormalizeCase {
    const char* name;
    int item, kind;
    std::vector<int32_t> params;
    std::vector<int32_t> expected;
};

TEST_F(CmdDataTest, ParametersFitTheKindAndTheDatabase) {
    FakeProject project;
    // A size counts entry 0 as well, so a table of 4 has 3 as its last valid index. In the cases
    // below an index out of range becomes 1, as with animation 4 or -2, or 0 when the table has no
    // entry 1. The animation set is different and falls back to 0 even though its table has three
    // entries.
    project.sizes = {{DbTable::AnimeSet, 3}, {DbTable::Anime, 4}, {DbTable::BmpCharaExc, 5}, {DbTable::Effect, 6},
                     {DbTable::CharaEffect, 2}, {DbTable::ScrEffect, 1}, {DbTable::Picture, 8}, {DbTable::Sound, 9},
                     {DbTable::Bgm, 0}};
    // Item commands number their kinds on their own, 15 below the matching event command, which is
    // why the last case subtracts 15. A kind outside its table ends with no parameters at all.
    const NormalizeCase cases[] = {
        {"no parameters get the kind's count", 0, CMD_JUMP, {}, {0, 0, 0, 0, 0}},
        {"surplus is cut", 0, CMD_FACE, {1, 2, 3}, {1}},
        {"kind outside the table", 0, 40, {1, 2}, {}},
        {"negative kind", 0, -3, {1}, {}},
        {"item kind outside the table", 1, 25, {1}, {}},
        {"item command sized by its own table", 1, ITEM_CMD_CHANGE_FLOW, {}, {0, 0}},
        {"graphic exception past the end", 0, CMD_GRAPHIC, {4, 5, 7}, {4, 1, 7}},
        {"graphic exception in range", 0, CMD_GRAPHIC, {4, 4, 7}, {4, 4, 7}},
        {"other graphic source is no exception", 0, CMD_GRAPHIC, {3, 50, 0}, {3, 50, 0}},
        {"animation set", 0, CMD_ANIME_SET, {3}, {0}},
        {"animation", 0, CMD_ANIME, {4, 1}, {1, 1}},
        {"negative animation", 0, CMD_ANIME, {-2, 0}, {1, 0}},
        {"effect", 0, CMD_EFFECT, {6}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"character effect", 0, CMD_CHARA_EFFECT, {2, 5, 6}, {1, 5, 6}},
        {"screen effect table of entry 0 alone", 0, CMD_SCR_EFFECT, {1}, {0, 0, 0}},
        {"picture", 0, CMD_PICTURE, {7}, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"sound", 0, CMD_SE, {9}, {1}},
        {"music table without entries", 0, CMD_BGM, {1, 1}, {0, 1}},
        {"item command of the animation kind", 1, CMD_ANIME - 15, {4, 0}, {1, 0}},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        cCmdData cmd;
        cmd.m_bItemCmd = static_cast<int8_t>(c.item);
        cmd.m_nKind = static_cast<int8_t>(c.kind);
        cmd.m_vParam.assign(c.params.begin(), c.params.end());
        NormalizeCmdParams(cmd);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), c.expected);
    }
}

TEST_F(CmdDataTest, AnimationSoundAndSwordTime) {
    FakeProject project;
    project.sizes = {{DbTable::Anime, 3}, {DbTable::Sound, 2}, {DbTable::SwordType, 2}};
    project.swordTime = {5, 12000};
    cCmdData cmd;
    cmd.m_nKind = CMD_SWORD;
    cmd.m_nAnime = 3;
    cmd.m_nSe = 1;
    NormalizeCmdParams(cmd);
    // The command's own animation falls back to 0, unlike an animation parameter, which falls back
    // to 1. Sound 1 fits the table of two and stays.
    EXPECT_EQ(cmd.m_nAnime, 0);
    EXPECT_EQ(cmd.m_nSe, 1);
    // Without shot settings a sword command has no sword type: its time stays.
    cmd.m_nTime = 7;
    NormalizeCmdParams(cmd);
    EXPECT_EQ(cmd.m_nTime, 7);

    NewEdShot(cmd.m_spShot);
    // For a sword command the move type is the index of the sword type, and the command's time is
    // taken from that sword. Type 1 lasts 12000, which is capped at 9999 in the 16-bit time. Types
    // 2 and -1 are outside the table of two, so they become 0 and give time 5.
    const struct {
        int8_t type, typeOut;
        int16_t time;
    } swords[] = {{1, 1, 9999}, {0, 0, 5}, {2, 0, 5}, {-1, 0, 5}};
    for (const auto& s : swords) {
        cmd.m_spShot->m_nMoveType = s.type;
        NormalizeCmdParams(cmd);
        EXPECT_EQ(cmd.m_spShot->m_nMoveType, s.typeOut) << int(s.type);
        EXPECT_EQ(cmd.m_nTime, s.time) << int(s.type);
    }

    // Commands in the command's flows are normalised with it.
    cCmdData carrier;
    carrier.m_bItemCmd = 1;
    carrier.m_nKind = ITEM_CMD_CHANGE_FLOW;
    carrier.m_vFlow.resize(1);
    carrier.m_vFlow[0].m_vCmd.resize(1);
    carrier.m_vFlow[0].m_vCmd[0].m_nKind = CMD_SE;
    carrier.m_vFlow[0].m_vCmd[0].m_vParam = {5};
    NormalizeCmdParams(carrier);
    EXPECT_EQ(carrier.m_vFlow[0].m_vCmd[0].m_vParam[0], 1);
}

TEST_F(CmdDataTest, NormalisationOnLoadAndSave) {
    FakeProject project;
    project.sizes = {{DbTable::Sound, 3}};
    cCmdData cmd;
    cmd.m_nKind = CMD_SE;
    cmd.m_vParam = {7, 8, 9};
    cmd.m_nSe = 3;
    const Bytes body = Body(cmd);
    // The save wrote the normalised command.
    EXPECT_EQ(cmd.m_vParam, cVector<int32_t>({1}));
    EXPECT_EQ(cmd.m_nSe, 0);
    // The parameters close the body, so its last eight bytes are the count 1 and the value 1, low
    // byte first. The 7 was past the table of three and became 1; the 8 and 9 were surplus.
    EXPECT_EQ(Bytes(body.end() - 8, body.end()), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
}

struct ClampCase {
    const char* name;
    int item, kind;
    std::vector<int32_t> params;
    int8_t itemPalette;
    int16_t item_, summon;
    int8_t summonPalette;
    // Results.
    std::vector<int32_t> paramsOut;
    int8_t itemPaletteOut;
    int16_t itemOut, summonOut;
};

TEST_F(CmdDataTest, PaletteReferences) {
    // The sizes stand in the order blocks, characters, items, and count entry 0.
    const cPaletteSizes common{3, 4, 5};
    const cPaletteSizes stage{2, 1, 6};
    // The two palette fields number differently. For a shot's own item 0 means none, 1 the common
    // and 2 the stage palette; for summons and taken items 0 is common and 1 is stage. An item out
    // of range is dropped together with its palette number, so both become 0. A summon or a taken
    // item out of range becomes 1 instead: common block 3 is past a size of 3 and turns into 1.
    const ClampCase cases[] = {
        {"shot item in the common palette", 0, CMD_SHOT, {}, 1, 4, 0, 0, {}, 1, 4, 0},
        {"shot item past the common palette", 0, CMD_SHOT, {}, 1, 5, 0, 0, {}, 0, 0, 0},
        {"sword item past the stage palette", 0, CMD_SWORD, {}, 2, 6, 0, 0, {}, 0, 0, 0},
        {"no item palette", 0, CMD_SHOT, {}, 0, 99, 0, 0, {}, 0, 99, 0},
        {"block summon", 0, CMD_SUMMON_BLOCK, {}, 0, 0, 3, 0, {}, 0, 0, 1},
        {"character summon in the stage palette", 0, CMD_SUMMON_CHARA, {}, 0, 0, 0, 1, {}, 0, 0, 0},
        // A palette of entry 0 alone still gives entry 1: the stage loaded later has it.
        {"character summon past a palette of entry 0 alone", 0, CMD_SUMMON_CHARA, {}, 0, 0, 1, 1, {}, 0, 0, 1},
        {"item summon", 0, CMD_SUMMON_ITEM, {}, 0, 0, 4, 0, {}, 0, 0, 4},
        {"negative summon", 0, CMD_SUMMON_ITEM, {}, 0, 0, -1, 1, {}, 0, 0, 1},
        {"item taken from the common palette", 0, CMD_GET_ITEM, {0, 5}, 0, 0, 0, 0, {0, 1}, 0, 0, 0},
        {"item taken from the stage palette", 0, CMD_GET_ITEM, {1, 5}, 0, 0, 0, 0, {1, 5}, 0, 0, 0},
        {"item command taking an item", 1, CMD_GET_ITEM - 15, {1, 6}, 0, 0, 0, 0, {1, 1}, 0, 0, 0},
        {"item command kind 0 summons nothing", 1, 0, {}, 0, 0, 9, 0, {}, 0, 0, 9},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        cCmdData cmd;
        cmd.m_bItemCmd = static_cast<int8_t>(c.item);
        cmd.m_nKind = static_cast<int8_t>(c.kind);
        cmd.m_vParam.assign(c.params.begin(), c.params.end());
        NewEdShot(cmd.m_spShot);
        cmd.m_spShot->m_nItemPalette = c.itemPalette;
        cmd.m_spShot->m_nItem = c.item_;
        cmd.m_spShot->m_nSummon = c.summon;
        cmd.m_spShot->m_nSummonPalette = c.summonPalette;
        ClampCmdPaletteRefs(cmd, common, stage);
        EXPECT_EQ(std::vector<int32_t>(cmd.m_vParam.begin(), cmd.m_vParam.end()), c.paramsOut);
        EXPECT_EQ(cmd.m_spShot->m_nItemPalette, c.itemPaletteOut);
        EXPECT_EQ(cmd.m_spShot->m_nItem, c.itemOut);
        EXPECT_EQ(cmd.m_spShot->m_nSummon, c.summonOut);
    }

    // Without shot settings the shot and summon kinds have nothing to clamp; flows are walked.
    cCmdData carrier;
    carrier.m_vFlow.resize(1);
    // These kinds would read the shot settings, which a command may lack, so the pass has to test
    // the pointer first and must not create the record.
    const int8_t bare[] = {CMD_SHOT, CMD_SWORD, CMD_SUMMON_BLOCK, CMD_SUMMON_CHARA, CMD_SUMMON_ITEM};
    for (int8_t kind : bare) {
        carrier.m_vFlow[0].m_vCmd.emplace_back();
        carrier.m_vFlow[0].m_vCmd.back().m_nKind = kind;
    }
    carrier.m_vFlow[0].m_vCmd.emplace_back();
    carrier.m_vFlow[0].m_vCmd.back().m_nKind = CMD_GET_ITEM;
    carrier.m_vFlow[0].m_vCmd.back().m_vParam = {0, 9};
    ClampCmdPaletteRefs(carrier, common, stage);
    EXPECT_EQ(carrier.m_vFlow[0].m_vCmd.back().m_vParam[1], 1);
    for (size_t i = 0; i < std::size(bare); ++i) EXPECT_FALSE(carrier.m_vFlow[0].m_vCmd[i].m_spShot);
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(CmdDataTest, DamagedBodiesFailTheLoad) {
    cCmdData full = FullCommand();
    const Bytes body = Body(full);
    // Every cut of the body is a failed load, never a crash or a read past the end.
    for (size_t cut = 0; cut < body.size(); ++cut) {
        cCmdData cmd;
        EXPECT_EQ(LoadBody(DATA_VERSION, Bytes(body.begin(), body.begin() + cut), cmd), 0) << cut;
    }
    // A parameter count beyond the file: the last word of a shot command's body.
    Bytes huge = body;
    // The last byte is the high byte of the parameter count, which was 0. The count becomes
    // 0x7F000000, over two thousand million, and the load has to fail because the file holds no
    // such data.
    huge.back() = 0x7F;
    cCmdData cmd;
    EXPECT_EQ(LoadBody(DATA_VERSION, huge, cmd), 0);
}

}  // namespace
