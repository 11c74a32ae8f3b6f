/*
 * Checks the constant tables of the event data: the plain string tables, the command kinds with
 * their parameter counts, and the status and state rows. The plain tables go through one shared
 * list, so a single loop can test where their closing empty row sits. The command tests hold two
 * numberings, of ordinary and of item commands, against each other and against CmdParamCount,
 * which must also answer for kinds outside both tables. The tests only read the tables, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event/EventTables.h"

namespace {

// One string table with its length beside it, because the pointer alone no longer carries the
// array's size. It points at the table and copies nothing.
struct PlainTable {
    const char* name;
    const std::string* rows;
    size_t size;
};
// std::size needs a real array with its bound visible here, so passing a pointer would not
// compile. The table's own name is kept as text for the failure trace.
#define TABLE(t) PlainTable{#t, t, std::size(t)}

// The loop below covers a table only once it is listed here.
const PlainTable kPlainTables[] = {
    TABLE(tblCondKind),        TABLE(tblCondMode),        TABLE(tblDistanceSubject), TABLE(tblDistanceShape),
    TABLE(tblDistanceSide),    TABLE(tblAreaDisplay),     TABLE(tblStatusSubject),   TABLE(tblCondOperandKind),
    TABLE(tblValueSource),     TABLE(tblVarScope),        TABLE(tblCoordFrame),      TABLE(tblCharaState),
    TABLE(tblKeyLogic),        TABLE(tblKeyState),        TABLE(tblOnOff),           TABLE(tblFlyMode),
    TABLE(tblInvincibleMode),  TABLE(tblGiantFactor),     TABLE(tblFlowTrigger),     TABLE(tblLetterId),
    TABLE(tblLetterAll),       TABLE(tblLetterLower),     TABLE(tblFlowOp),          TABLE(tblFlowOpTarget),
    TABLE(tblFlowOpSubject),   TABLE(tblCmdSubject),      TABLE(tblHeroTarget),      TABLE(tblHeroTargetSystem),
    TABLE(tblCalcMode),        TABLE(tblOnOnly),          TABLE(tblStageClearMode),  TABLE(tblClearFacing),
    TABLE(tblMessagePos),      TABLE(tblMessageTime),     TABLE(tblTargetKind),      TABLE(tblTargetRange),
    TABLE(tblTargetNone),      TABLE(tblVanishKind),      TABLE(tblScreenRange),     TABLE(tblPaletteKind),
    TABLE(tblPaletteCommon),   TABLE(tblPicturePos),      TABLE(tblPictureTime),     TABLE(tblLoopMode),
    TABLE(tblShowMode),        TABLE(tblVarScope3),       TABLE(tblMoveSpec),        TABLE(tblMoveSpec2),
    TABLE(tblMoveDir),         TABLE(tblMoveCoord),       TABLE(tblUnitBlDot),       TABLE(tblCoordFrame2),
    TABLE(tblAnchor),          TABLE(tblTarget1to4),      TABLE(tblRotation),        TABLE(tblMoveAnime),
    TABLE(tblFaceDir),         TABLE(tblMoveTiming),      TABLE(tblTimeOrSpeed),     TABLE(tblJumpHeight),
    TABLE(tblUnitHblDot),
};

TEST(EventTablesTest, EveryPlainTableEndsInOneEmptyRow) {
    for (const PlainTable& t : kPlainTables) {
        SCOPED_TRACE(t.name);
        // Just the last two rows are read: the last must be empty and the one before it must not.
        // The size is unsigned, so a table needs at least two rows for size - 2 to stay in range.
        EXPECT_TRUE(t.rows[t.size - 1].empty());
        EXPECT_FALSE(t.rows[t.size - 2].empty());
    }
    // The condition kinds start with an empty row 0, the only empty row before the end.
    EXPECT_TRUE(tblCondKind[0].empty());
}

TEST(EventTablesTest, CommandKindsAndTheirParameterCounts) {
    EXPECT_EQ(std::size(tblCmdKind), 40u);
    EXPECT_EQ(tblCmdKind[0].m_strName, "");
    EXPECT_EQ(tblCmdKind[0].m_nParamNum, 0);
    EXPECT_EQ(tblCmdKind[39].m_strName, "ループ");
    EXPECT_EQ(tblCmdKind[39].m_nParamNum, 2);
    // The texts are the program's Shift-JIS bytes.
    EXPECT_EQ(tblCmdKind[1].m_strName, "\x83\x45\x83\x47\x83\x43\x83\x67");
    EXPECT_EQ(tblCmdKind[22].m_nParamNum, 22);
    EXPECT_EQ(tblCmdKind[24].m_strName, "消滅");

    EXPECT_EQ(std::size(tblItemCmdKind), 25u);
    EXPECT_EQ(tblItemCmdKind[1].m_strName, "フローの変更");
    EXPECT_EQ(tblItemCmdKind[1].m_nParamNum, 2);
    // From item kind 2 on, an item command equals the ordinary command 15 higher: item kind 4 is
    // kind 19, and item kind 24 is kind 39, the last.
    for (int k = 2; k < ITEM_CMD_KIND_NUM; ++k) {
        EXPECT_EQ(tblItemCmdKind[k].m_strName, tblCmdKind[k + 15].m_strName) << k;
        EXPECT_EQ(tblItemCmdKind[k].m_nParamNum, tblCmdKind[k + 15].m_nParamNum) << k;
    }
    // A row built from a null name must hold an empty text.
    EXPECT_EQ(cCmdKindInfo(nullptr, 3).m_strName, "");
}

TEST(EventTablesTest, ParameterCountOutsideTheTablesIsZero) {
    // Kinds 40 and 25 are the first past their tables, and negative kinds must not reach the
    // tables as an index; all of these count as 0 parameters.
    const struct {
        bool item;
        int kind;
        int32_t count;
    } cases[] = {
        {false, 19, 19}, {false, 39, 2}, {false, 40, 0}, {false, -1, 0}, {false, 127, 0},
        {true, 1, 2},    {true, 4, 19},  {true, 24, 2},  {true, 25, 0},  {true, -128, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CmdParamCount(c.item, c.kind), c.count) << c.item << " " << c.kind;
}

TEST(EventTablesTest, StatusAndStateRows) {
    EXPECT_EQ(tblCharaStatus[7].m_strName, "Y座標");
    EXPECT_EQ(tblCharaStatus[9].m_nMin2, -121);
    EXPECT_EQ(tblCharaStatus[1].m_bFlag1, 1);
    EXPECT_EQ(tblSystemStatus[4].m_strName, "残り人数");
    EXPECT_EQ(tblSystemStatus[1].m_nMin, -480);

    // Where a row has labels, it has one for each value from min to max: row 3 runs from 0 to 3
    // with four labels. Row 1 has a range but no labels. The default equals the minimum in each
    // row.
    const struct {
        int row;
        size_t labels;
        int32_t min, max, def;
    } states[] = {{0, 1, 0, 0, 0}, {1, 0, 0, 1, 0}, {2, 2, 0, 1, 0}, {3, 4, 0, 3, 0},
                  {4, 3, 0, 2, 0}, {5, 10, 1, 10, 1}, {6, 2, 0, 1, 0}};
    for (const auto& s : states) {
        const cStateInfo& row = tblStateFlag[s.row];
        EXPECT_EQ(row.m_vLabel.size(), s.labels) << s.row;
        EXPECT_EQ(row.m_nMin, s.min) << s.row;
        EXPECT_EQ(row.m_nMax, s.max) << s.row;
        EXPECT_EQ(row.m_nDefault, s.def) << s.row;
    }
    EXPECT_EQ(tblStateFlag[5].m_vLabel.back(), "×100");
    EXPECT_EQ(tblStateFlag[4].m_vLabel[2], "ON (ショットがすり抜ける)");
}

}  // namespace
