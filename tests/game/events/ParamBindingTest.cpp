// Command parameters changed from variables: the clamped arithmetic, the table of bindable settings,
// and bindings applied to commands with their ranges and their checks of what a value names.
#include <gmock/gmock.h>

#include <climits>
#include <functional>

#include "FlowTestSupport.h"
#include "data/palette/cCommonPalette.h"
#include "game/events/ParamBinding.h"
#include "game/events/StatusValues.h"

namespace {

using namespace flow_test;

// Each row gives a start value, an operand, an operation number, the limits and the expected
// value. Division truncates toward zero, so -7 / 2 gives -3, and the remainder takes the sign of
// the dividend, so -7 and 3 give -1. INT_MIN with -1 has rows of its own because plain C++
// division overflows there; the expected results are INT_MIN for the quotient and 0 for the
// remainder.
TEST(ApplyValueOpTest, EachOperationThenTheLimits) {
    // The same bound as the range of the shot's power in the settings table, so these rows also
    // cover the limits the power bindings meet.
    constexpr int R = 999999;
    struct Case {
        int value, operand, op, min, max, result;
    } cases[] = {
        {5, 200, 0, 1, 127, 127},       // set, limited
        {5, 3, 1, -R, R, 8},
        {INT_MAX, 1, 1, INT_MIN, INT_MAX, INT_MIN},  // 32-bit addition wraps
        {5, 7, 2, -R, R, -2},
        {100000, 100000, 3, -R, R, R},
        {100000, -100000, 3, -R, R, -R},
        {-100000, -100000, 3, -R, R, R},
        // 65536 x 65537 wraps to 65536 in 32 bits and keeps its sign; the whole product is limited.
        {65536, 65537, 3, -R, R, R},
        {-3, 4, 3, -R, R, -12},
        {0, -5, 3, -R, R, 0},
        {7, 2, 4, -R, R, 3},
        {-7, 2, 4, -R, R, -3},
        {1000, 0, 4, -10, 10, 10},      // by 0: only the limits
        {INT_MIN, -1, 4, INT_MIN, INT_MAX, INT_MIN},
        {7, 3, 5, -R, R, 1},
        {-7, 3, 5, -R, R, -1},
        {7, 0, 5, 0, 5, 5},
        {INT_MIN, -1, 5, INT_MIN, INT_MAX, 0},
        {7, 50, 6, -R, R, 4},           // 3.5 rounds away from zero
        {-7, 50, 6, -R, R, -4},
        {1, 49, 6, -R, R, 0},
        // 50000 x 50000 wraps to -1794967296 in 32 bits: -17949672.96 rounds to -17949673.
        {50000, 50000, 6, INT_MIN, INT_MAX, -17949673},
        {2000, 5, 7, 0, 999, 999},      // no such operation: only the limits
    };
    for (const Case& c : cases) {
        // ApplyValueOp writes its result through the pointer, so it works on a copy and the const
        // row stays intact for the failure message.
        int value = c.value;
        ApplyValueOp(&value, c.operand, c.op, c.min, c.max);
        EXPECT_EQ(value, c.result) << c.value << " op " << c.op << " " << c.operand;
    }
}

TEST(CmdParamTableTest, EveryKindHasItsBindableSettings) {
    BuildCmdParamTable();
    // Fatal on purpose: the loops below index vecCmdParam by kind, and a table of the wrong size
    // would be read past its end.
    ASSERT_EQ(vecCmdParam.size(), static_cast<size_t>(CMD_KIND_NUM));
    // Number of settings per kind. A kind left out of this map is expected to have none, so a kind
    // that gains its first setting needs an entry here.
    const std::map<int, size_t> counts = {{2, 6},  {5, 6},  {6, 6},  {9, 1},  {10, 1}, {11, 32}, {12, 7},
                                          {13, 8}, {14, 10}, {15, 9}, {17, 5}, {19, 5}, {20, 6},  {21, 3},
                                          {22, 5}, {24, 1},  {25, 1}, {26, 2}, {29, 6}, {30, 1},  {31, 1},
                                          {32, 7}, {33, 4},  {34, 1}, {35, 1}, {36, 1}};
    for (int kind = 0; kind < CMD_KIND_NUM; ++kind) {
        const auto it = counts.find(kind);
        const size_t count = it == counts.end() ? 0 : it->second;
        EXPECT_EQ(vecCmdParam[kind].size(), count) << kind;
        // Getter and setter must be present exactly where a kind has settings. Code such as Bound
        // below calls the getter through this table without checking for null.
        EXPECT_EQ(pfnGetCmdParam[kind] != nullptr, count > 0) << kind;
        EXPECT_EQ(pfnSetCmdParam[kind] != nullptr, count > 0) << kind;
    }
    // Samples of label and range. The index is the setting number a binding uses, as in the shot
    // bindings on setting 28. These are the ranges of the table alone; formation and movement
    // values can be limited further by the command itself, as the 1-50 and 0-359 cases below show.
    struct Row {
        int kind, index;
        const char* label;
        int min, max;
    } rows[] = {
        {2, 0, "目標X", -16383, 16383},
        {11, 2, "フォーメーション固有1", 0, INT_MAX},
        {11, 28, "威力", -999999, 999999},
        {11, 31, "取得アイテム", 1, 9999},
        {14, 1, "存在時間(1/10s)", 1, 9999},
        {20, 0, "距離(hbl)", 0, 64},
        {22, 4, "変数（右辺）", 1, 999},
        {33, 3, "%", 0, 100},
        {36, 0, "BGM", 1, 999},
    };
    for (const Row& r : rows) {
        // at() throws when a kind has fewer settings than the row expects, which fails the test
        // instead of reading past the list.
        const cParamDesc& desc = vecCmdParam[r.kind].at(r.index);
        EXPECT_EQ(desc.m_strLabel, r.label) << r.kind << " " << r.index;
        EXPECT_EQ(desc.m_nMin, r.min) << r.kind << " " << r.index;
        EXPECT_EQ(desc.m_nMax, r.max) << r.kind << " " << r.index;
    }
}

// Tables with a few entries each, a character with its own variables, stage variable 5 and common
// variable 1.
class ParamBindingTest : public FlowTest {
protected:
    // The tables are globals that outlive a test, so they are saved before being replaced. Their
    // small sizes matter: the cases rely on 5 sounds, 3 exceptions, 4 common items and 2 stage
    // items to have numbers just inside and just outside each table.
    void SetUp() override {
        FlowTest::SetUp();
        sounds_ = recDatabase.m_vSound;
        exceptions_ = recDatabase.m_vBmpCharaExc;
        commonItems_ = recCommonPalette.m_vItem;
        stageItems_ = recStage.m_vItemPal;
        recDatabase.m_vSound.assign(5, cSoundData());
        recDatabase.m_vBmpCharaExc.assign(3, cBmpCharaExcData());
        recCommonPalette.m_vItem.assign(4, cItemPalette());
        recStage.m_vItemPal.assign(2, cItemPalette());
        // Slot 0 is allocated, yet a binding treats common variable 0 as missing; the usable
        // numbers are 1 to COMMON_VAR_COUNT - 1.
        recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
    }
    // Undoes SetUp in reverse, with the base class last.
    void TearDown() override {
        recDatabase.m_vSound = sounds_;
        recDatabase.m_vBmpCharaExc = exceptions_;
        recCommonPalette.m_vItem = commonItems_;
        recStage.m_vItemPal = stageItems_;
        FlowTest::TearDown();
    }

    // The value a binding leaves in a setting of a command made by `make`.
    int Bound(std::function<cCmdData()> make, const CMDBINDING& binding, int index) {
        // The command is built anew for each call, so no case sees a value left by an earlier
        // binding.
        cCmdData cmd = make();
        ApplyParamBinding(cmd, binding, &chara());
        int value = 0;
        // Item commands number their kinds separately; adding 15 gives the flow kind that indexes
        // the accessor table, for example 20 + 15 = 35. The kind must have settings, or the getter
        // is null.
        const int kind = cmd.m_bItemCmd ? cmd.m_nKind + 15 : cmd.m_nKind;
        // Read through the getter because a setting number is not a parameter slot: setting 0 of
        // CMD_GRAPHIC, for one, is held in m_vParam[1].
        pfnGetCmdParam[kind](value, index, cmd);
        return value;
    }
    // Made on first use and then reused, so variables a test sets here are the ones Bound applies
    // later in the same test.
    cChara& chara() {
        if (charas_.empty()) MakeChara({});
        return *charas_.front();
    }

    cVector<cSoundData> sounds_;
    cVector<cBmpCharaExcData> exceptions_;
    cVector<cItemPalette> commonItems_;
    cVector<cItemPalette> stageItems_;
};

// A shot with known count and power. The settings live in m_spShot, so NewEdShot has to run before
// they are written. A power of 100000 still read back afterwards means the binding changed
// nothing.
cCmdData ShotCmd(int formation = 0, int moveType = 0) {
    cCmdData shot = Cmd(CMD_SHOT, "shot");
    NewEdShot(shot.m_spShot);
    shot.m_spShot->m_nCount = 3;
    shot.m_spShot->m_nPower = 100000;
    shot.m_spShot->m_nFormation = static_cast<int8_t>(formation);
    shot.m_spShot->m_nMoveType = static_cast<int8_t>(moveType);
    return shot;
}


TEST_F(ParamBindingTest, ABindingChangesTheSettingWithinItsRangeWhenItsVariableExists) {
    // 200 lies above the shot count's limit of 127. Variable 8 is the character's last one, so
    // number 9 is the first that does not exist.
    chara().m_vStatus[0] = 200;
    chara().m_vStatus[8] = 4;
    // With the shot's power of 100000 these give products of 10000000000 and -10000000000, beyond
    // 32 bits, which must end at the limit with the right sign.
    stage_->Scene().m_vStageVar[5] = 100000;
    stage_->Scene().m_vStageVar[6] = -100000;
    recPlayState.m_vCommonVar[1] = 80;
    recPlayState.m_vCommonVar[2] = 119;
    recPlayState.m_vCommonVar[3] = 3;
    struct Case {
        const char* what;
        std::function<cCmdData()> make;
        // In order: command kind, setting number, operation, where the variable lives, and its
        // number.
        CMDBINDING binding;
        // The setting read back. It equals the binding's own setting except in the case for
        // another kind, where the shot's power is read to show it was left alone.
        int index;
        int result;
    } cases[] = {
        {"shot count set to 200", [] { return ShotCmd(); }, {CMD_SHOT, 5, VALUE_OP_ASSIGN, SCOPE_CHARA, 0}, 5, 127},
        {"power x 100000", [] { return ShotCmd(); }, {CMD_SHOT, 28, VALUE_OP_MUL, SCOPE_STAGE, 5}, 28, 999999},
        {"power x -100000", [] { return ShotCmd(); }, {CMD_SHOT, 28, VALUE_OP_MUL, SCOPE_STAGE, 6}, 28, -999999},
        {"common variable 0 does not exist",
         [] { return ShotCmd(); },
         {CMD_SHOT, 28, VALUE_OP_ASSIGN, SCOPE_COMMON, 0},
         28,
         100000},
        {"common variable past the end",
         [] { return ShotCmd(); },
         {CMD_SHOT, 28, VALUE_OP_ASSIGN, SCOPE_COMMON, COMMON_VAR_COUNT},
         28,
         100000},
        {"common variable 1", [] { return ShotCmd(); }, {CMD_SHOT, 28, VALUE_OP_ASSIGN, SCOPE_COMMON, 1}, 28, 80},
        {"stage variable 0 does not exist",
         [] { return ShotCmd(); },
         {CMD_SHOT, 28, VALUE_OP_ASSIGN, SCOPE_STAGE, 0},
         28,
         100000},
        {"character variable past the end",
         [] { return ShotCmd(); },
         {CMD_SHOT, 28, VALUE_OP_ASSIGN, SCOPE_CHARA, 9},
         28,
         100000},
        {"no such variable source", [] { return ShotCmd(); }, {CMD_SHOT, 28, VALUE_OP_ASSIGN, 3, 1}, 28, 100000},
        {"a binding for another kind",
         [] { return ShotCmd(); },
         {CMD_SWORD, 2, VALUE_OP_ASSIGN, SCOPE_CHARA, 0},
         28,
         100000},
        // Formation 3 ("落雷"): value 2 is "列の数", 1-50. Formation 0 has no value 2: 0-0.
        {"rows of the lightning", [] { return ShotCmd(3); }, {CMD_SHOT, 3, VALUE_OP_ASSIGN, SCOPE_COMMON, 1}, 3, 50},
        {"a value the formation lacks",
         [] { return ShotCmd(0); },
         {CMD_SHOT, 3, VALUE_OP_ASSIGN, SCOPE_COMMON, 1},
         3,
         0},
        // Movement kind 8 (wave): value 3 is "開始角度", 0-359.
        {"start angle of the wave",
         [] { return ShotCmd(0, 8); },
         {CMD_SHOT, 18, VALUE_OP_ASSIGN, SCOPE_STAGE, 5},
         18,
         359},
        {"angle of a straight move",
         [] {
             // The setting is held in m_spMove, so NewEdMove must fill it first. Adding 100000 to
             // the new move's angle then ends at the upper limit, 7200.
             cCmdData move = Cmd(CMD_MOVE_STRAIGHT);
             NewEdMove(move.m_spMove);
             return move;
         },
         {CMD_MOVE_STRAIGHT, 4, VALUE_OP_ADD, SCOPE_STAGE, 5},
         4,
         7200},
        // The sound of a direction change must be an entry of the 5 of the sound table.
        {"sound 4", [] { return Cmd(CMD_FACE); }, {CMD_FACE, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 8}, 0, 4},
        {"sound 5", [] { return Cmd(CMD_FACE); }, {CMD_FACE, 0, VALUE_OP_ADD, SCOPE_CHARA, 8}, 0, 4},
        {"graphic 119", [] { return Cmd(CMD_GRAPHIC); }, {CMD_GRAPHIC, 0, VALUE_OP_ASSIGN, SCOPE_COMMON, 2}, 0, 119},
        {"graphic 30 x 4",
         [] {
             cCmdData graphic = Cmd(CMD_GRAPHIC);
             // 30 x 4 = 120 is refused and 30 stays, while 119 is accepted above. A number that
             // names nothing leaves the old value instead of being moved to the nearest valid one.
             graphic.m_vParam[1] = 30;
             return graphic;
         },
         {CMD_GRAPHIC, 0, VALUE_OP_MUL, SCOPE_CHARA, 8},
         0,
         30},
        {"exception past the 3 of the table",
         [] {
             cCmdData graphic = Cmd(CMD_GRAPHIC);
             // With 4 in p0, p1 is checked against the exception table. 1 + 100000 names no entry,
             // so the 1 remains.
             graphic.m_vParam[0] = 4;
             graphic.m_vParam[1] = 1;
             return graphic;
         },
         {CMD_GRAPHIC, 0, VALUE_OP_ADD, SCOPE_STAGE, 5},
         0,
         1},
        // Items of the palette p0 names: 4 common, 2 stage items.
        {"common item 3", [] { return Cmd(CMD_GET_ITEM); }, {CMD_GET_ITEM, 0, VALUE_OP_ASSIGN, SCOPE_COMMON, 3}, 0, 3},
        {"common item 4", [] { return Cmd(CMD_GET_ITEM); }, {CMD_GET_ITEM, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 8}, 0, 0},
        {"stage item 3",
         [] {
             cCmdData get = Cmd(CMD_GET_ITEM);
             // Selects the stage palette. Item 3 was accepted from the 4 common items, but the
             // stage has only 2, so the setting keeps its 0.
             get.m_vParam[0] = 1;
             return get;
         },
         {CMD_GET_ITEM, 0, VALUE_OP_ASSIGN, SCOPE_COMMON, 3},
         0,
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(Bound(c.make, c.binding, c.index), c.result) << c.what;
}

TEST_F(ParamBindingTest, AShotItemNeedsThePaletteTheShotTakesItsItemFrom) {
    chara().m_vStatus[1] = 3;
    // Shots number their palettes differently from CMD_GET_ITEM: here 1 is the common palette and
    // 2 the stage's, while there 0 is common and 1 is the stage's.
    for (int palette : {0, 1, 2}) {
        const int result = Bound(
            [palette] {
                cCmdData shot = ShotCmd();
                shot.m_spShot->m_nItemPalette = static_cast<int8_t>(palette);
                // Starts at 1 so that a refused binding can be told from an accepted 3.
                shot.m_spShot->m_nItem = 1;
                return shot;
            },
            {CMD_SHOT, 31, VALUE_OP_ASSIGN, SCOPE_CHARA, 1}, 31);
        // 3 names an item of the 4 common ones, not of the 2 of the stage; palette 0 gives no item.
        EXPECT_EQ(result, palette == 1 ? 3 : 1) << palette;
    }
}

TEST_F(ParamBindingTest, AStatusOperationsVariableMustExistWhereItNamesOne) {
    chara().m_vStatus[1] = 9;
    chara().m_vStatus[2] = 8;
    auto status = [](int leftKind, int scope, int subject, int which) {
        // Captured by value because the returned maker runs inside Bound, after this outer call
        // has ended and its arguments are gone.
        return [=] {
            cCmdData op = Cmd(CMD_STATUS);
            op.m_vParam[0] = leftKind;
            op.m_vParam[1] = scope;
            op.m_vParam[3] = subject;
            op.m_vParam[4] = which;
            // The slot that setting 0 changes. It starts at 1, so a refused 9 shows up as 1.
            op.m_vParam[2] = 1;
            return op;
        };
    };
    // The running character's variable 9 does not exist (it has 9), 8 does; another status, or the
    // system's, takes any number; a stage variable takes 9.
    EXPECT_EQ(Bound(status(0, 0, 0, 0), {CMD_STATUS, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 1}, 0), 1);
    EXPECT_EQ(Bound(status(0, 0, 0, 0), {CMD_STATUS, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 2}, 0), 8);
    // Differs from the refused case only in p4, and 9 is now accepted; the next line changes only
    // p3, and the last one p0 and p1.
    EXPECT_EQ(Bound(status(0, 0, 0, 3), {CMD_STATUS, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 1}, 0), 9);
    EXPECT_EQ(Bound(status(0, 0, 5, 0), {CMD_STATUS, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 1}, 0), 9);
    EXPECT_EQ(Bound(status(1, 1, 0, 0), {CMD_STATUS, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 1}, 0), 9);
}

TEST_F(ParamBindingTest, ItemCommandsAreBoundUnderTheirFlowKind) {
    // Deliberately unlike the hero's 3 below: a result of 2 would mean the variable was read from
    // the character instead of the hero passed in.
    chara().m_vStatus[0] = 2;
    // Item kind 20 plays a sound as flow kind 35 does.
    cCmdData se = Cmd(CMD_SE);
    se.m_bItemCmd = 1;
    se.m_nKind = 20;
    vecHero[0].m_vStatus.assign(STATUS_COUNT, 0);
    vecHero[0].m_vStatus[0] = 3;
    // The binding names CMD_SE although the command carries item kind 20, so it matches only after
    // conversion to the flow kind.
    vecHero[0].m_listItemBinding.push_back({CMD_SE, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 0});
    ApplyItemBindings(se, vecHero[0]);
    EXPECT_EQ(se.Param(0), 3);
    // The item kind's own number is not the flow kind.
    vecHero[0].m_listItemBinding.assign(1, {CMD_WARP, 0, VALUE_OP_ASSIGN, SCOPE_CHARA, 0});
    // Cleared so the 3 from the first binding cannot be mistaken for a new result. The assign
    // above also replaced that binding, which would otherwise set 3 again.
    se.m_vParam[0] = 0;
    ApplyItemBindings(se, vecHero[0]);
    EXPECT_EQ(se.Param(0), 0);
}

}  // namespace
