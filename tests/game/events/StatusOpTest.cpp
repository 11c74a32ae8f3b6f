// The status operation: its targets (variables, system values, statuses of a character and its
// targets), its operand (value sources, percentages), its ranges, the HP and SP changes with their
// gauges and the defeat watch, and positions written through a warp.
#include "StatusTestSupport.h"
#include "data/event/CmdData.h"
#include "game/events/ExecCmd.h"
#include "game/events/ParamBinding.h"
#include "game/events/StatusOp.h"
#include "game/events/StatusValues.h"

namespace {

using status_test::StatusTest;

// The seven operations.
enum { SET = 0, ADD = 1, SUB = 2, MUL = 3, DIV = 4, MOD = 5, PERCENT = 6 };

// A status operation on status `status` of object `obj` (5: the system values) with a constant.
cCmdData StatusOp(int obj, int status, int op, int value) {
    cCmdData cmd;
    cmd.m_nKind = 22;
    cmd.m_vParam.assign(22, 0);
    cmd.m_vParam[3] = obj;
    cmd.m_vParam[4] = status;
    cmd.m_vParam[5] = op;
    cmd.m_vParam[7] = value;
    return cmd;
}

// The same on a variable of scope `scope`.
cCmdData VariableOp(int scope, int n, int op, int value) {
    cCmdData cmd = StatusOp(0, 0, op, value);
    cmd.m_vParam[0] = 1;
    cmd.m_vParam[1] = scope;
    cmd.m_vParam[2] = n;
    return cmd;
}

class StatusOpTest : public StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        self_ = &MakeChara(400, 400);
    }
    void Run(const cCmdData& cmd) { ExecStatusOp(self_, cmd); }

    cChara* self_ = nullptr;
};

TEST_F(StatusOpTest, HpByPercentageOfTheMaximumOrOfTheCurrentValue) {
    const struct {
        int base;
        int invulnerable;
        int spare;  // leave invulnerable characters alone
        int hp;
    } cases[] = {
        // 80 - 50 % of the maximum 100 = 30.
        {1, 0, 0, 30},
        // The change is forced: an invulnerable character loses it too...
        {1, 1, 0, 30},
        // ... unless invulnerable ones are to be left alone.
        {1, 1, 1, 80},
        // 80 - 50 % of 80 = 40.
        {2, 0, 0, 40},
        // 80 - 50 = 30.
        {0, 0, 0, 30},
        // Another base changes nothing.
        {3, 0, 0, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.invulnerable << " " << c.spare);
        self_->m_nHP = 80;
        self_->m_gaugeHP = GAUGEANIM();
        self_->m_palDef.m_nInvincible = static_cast<int8_t>(c.invulnerable);
        cCmdData cmd = StatusOp(0, STATUS_HP, SUB, 50);
        cmd.m_vParam[15] = c.base;
        cmd.m_vParam[16] = 1;
        cmd.m_vParam[17] = c.spare;
        Run(cmd);
        EXPECT_EQ(self_->m_nHP, c.hp);
        // The gauge animates a change: -50 x 50 / 100 = -25 units for a change of 50.
        if (c.hp != 80) {
            EXPECT_EQ(self_->m_gaugeHP.nFrames, 120);
            EXPECT_DOUBLE_EQ(self_->m_gaugeHP.dChange, (c.hp - 80) * 50 / 100.0);
        } else {
            EXPECT_EQ(self_->m_gaugeHP.nFrames, 0);
        }
    }
    // Without the gauge switch nothing animates.
    self_->m_palDef.m_nInvincible = 0;
    self_->m_nHP = 80;
    self_->m_gaugeHP = GAUGEANIM();
    Run(StatusOp(0, STATUS_HP, ADD, 5));
    EXPECT_EQ(self_->m_nHP, 85);
    EXPECT_EQ(self_->m_gaugeHP.nFrames, 0);
    // SP likewise, held within its maximum of 40.
    self_->m_nSP = 10;
    Run(StatusOp(0, STATUS_SP, ADD, 100));
    EXPECT_EQ(self_->m_nSP, 40);
}

TEST_F(StatusOpTest, ACharacterOtherThanTheOneRunningTheCommandLeftWithoutHpIsWatched) {
    cChara& target = MakeChara(500, 400);
    self_->SetTarget(0, &target);
    Run(StatusOp(0, STATUS_HP, SET, 0));
    EXPECT_EQ(self_->m_nHP, 0);
    EXPECT_EQ(scene().m_bDeathWatch, 0);
    Run(StatusOp(1, STATUS_HP, SUB, 10));
    EXPECT_EQ(target.m_nHP, 90);
    EXPECT_EQ(scene().m_bDeathWatch, 0);
    // A lower maximum lowers the HP with it.
    Run(StatusOp(1, STATUS_MHP, SET, 60));
    EXPECT_EQ(target.m_palDef.m_nMaxHp, 60);
    EXPECT_EQ(target.m_nHP, 60);
    EXPECT_EQ(scene().m_bDeathWatch, 0);
    Run(StatusOp(1, STATUS_MHP, SET, 0));
    EXPECT_EQ(target.m_nHP, 0);
    EXPECT_EQ(scene().m_bDeathWatch, 1);
    // SP follows its maximum, without a watch.
    target.m_nSP = 30;
    Run(StatusOp(1, STATUS_MSP, SUB, 25));
    EXPECT_EQ(target.m_palDef.m_nMaxSp, 15);
    EXPECT_EQ(target.m_nSP, 15);
}

TEST_F(StatusOpTest, OperationsWithinTheRangeOfEachStatus) {
    cCharaPalette& entry = self_->m_palDef;
    const struct {
        const char* what;
        int status;
        int op;
        int value;
        int before;
        int after;
    } cases[] = {
        {"power 600000 x 2", STATUS_POWER, MUL, 2, 600000, 999999},
        {"power -600000 x 2", STATUS_POWER, MUL, 2, -600000, -999999},
        // 65536 x 65537 does not come back inside the range through a 32-bit wrap.
        {"power 65536 x 65537", STATUS_POWER, MUL, 65537, 65536, 999999},
        {"power / 0", STATUS_POWER, DIV, 0, 7, 7},
        {"power % 0", STATUS_POWER, MOD, 0, 7, 7},
        // Dividing by 0 still holds the value inside the range.
        {"power 2000000 / 0", STATUS_POWER, DIV, 0, 2000000, 999999},
        {"power 7 % 4", STATUS_POWER, MOD, 4, 7, 3},
        {"power 7 percent 50", STATUS_POWER, PERCENT, 50, 7, 4},
        {"def -5", STATUS_DEF, SUB, 5, 3, 0},
        {"getsc -5", STATUS_GETSC, SUB, 5, 3, -2},
        // The operand of a byte is a byte: 200 is -56.
        {"cid 60 + 200", STATUS_CID, ADD, 200, 60, 4},
        {"cid 60 - 200", STATUS_CID, SUB, 200, 60, 99},
        {"z 3 x 100", STATUS_Z, MUL, 100, 3, 7},
        {"imp 5 x -10", STATUS_IMP, MUL, -10, 5, -20},
        {"impd 25 = 25", STATUS_IMPD, SET, 25, 0, 20},
        {"mark 100 x 2", STATUS_MARK, MUL, 2, 100, 119},
        // A 16-bit operand: 65636 is 100.
        {"mark 10 + 65636", STATUS_MARK, ADD, 65636, 10, 110},
        {"stop 250", STATUS_STOP, SET, 250, 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const STATUSREF ref = GetStatusRef(*self_, c.status, 0);
        WriteWidth(ref.pValue, ref.nWidth, c.before);
        Run(StatusOp(0, c.status, c.op, c.value));
        EXPECT_EQ(ReadWidth(ref.pValue, ref.nWidth), c.after);
    }
    EXPECT_EQ(entry.m_nStopEase, 200);
    // The friction follows the stopping friction: 200 x 0.01 / 1.
    EXPECT_DOUBLE_EQ(self_->m_dFriction, 2.0);
    // Status value 3; a status number outside the table changes nothing.
    Run(StatusOp(0, STATUS_VALUE, ADD, 5));
    EXPECT_EQ(self_->m_vStatus.At(0), 5);
    cCmdData v3 = StatusOp(0, STATUS_VALUE, SUB, 5);
    v3.m_vParam[2] = 3;
    Run(v3);
    EXPECT_EQ(self_->m_vStatus.At(3), -5);
    Run(StatusOp(0, 17, SET, 5));
    Run(StatusOp(0, -1, SET, 5));
    EXPECT_EQ(Report(), "");
}

TEST_F(StatusOpTest, ThePercentFlagTakesThePercentageOfTheCurrentValue) {
    self_->m_vStatus.At(1) = 80;
    cCmdData cmd = StatusOp(0, STATUS_VALUE, ADD, 50);
    cmd.m_vParam[2] = 1;
    // Only its low byte counts.
    cmd.m_vParam[14] = 0x100;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 130);
    cmd.m_vParam[14] = 0x101;
    Run(cmd);
    // 130 + 50 % of 130.
    EXPECT_EQ(self_->m_vStatus.At(1), 195);
}

TEST_F(StatusOpTest, SightOnlyForPlayerOperatedCharacters) {
    Run(StatusOp(0, STATUS_SIGHT, SET, 5));
    EXPECT_EQ(self_->m_palDef.m_nSight, 0);
    cChara& player = MakeChara(500, 400, 1, 1);
    self_->SetTarget(0, &player);
    Run(StatusOp(1, STATUS_SIGHT, SET, 50));
    EXPECT_EQ(player.m_palDef.m_nSight, 40);
    EXPECT_EQ(player.m_nSightShift, 640);
}

TEST_F(StatusOpTest, VariablesAndSystemValues) {
    Common(5) = 10;
    Run(VariableOp(0, 5, ADD, 3));
    EXPECT_EQ(Common(5), 13);
    Run(VariableOp(1, 7, SET, 2000000));
    EXPECT_EQ(scene().m_vStageVar.At(7), 999999);
    Run(VariableOp(2, 5, SET, 1));
    EXPECT_EQ(Common(5), 13);

    Run(StatusOp(OBJ_SYSTEM, SYSVAL_TIME, SET, 5000));
    EXPECT_EQ(scene().m_nTimeLeft, 999);
    recPlayState.m_nScore = 3;
    Run(StatusOp(OBJ_SYSTEM, SYSVAL_SCORE, SUB, 5));
    EXPECT_EQ(recPlayState.m_nScore, 0);
    Run(StatusOp(OBJ_SYSTEM, SYSVAL_LIFE, ADD, 200));
    EXPECT_EQ(recPlayState.m_nLife, 99);
    recPlayState.m_nLife = UNLIMITED_LIVES;
    Run(StatusOp(OBJ_SYSTEM, SYSVAL_LIFE, SET, 2));
    EXPECT_EQ(recPlayState.m_nLife, UNLIMITED_LIVES);
    // The automatic scroll: the axis takes the stage's switch and the new speed (100 x 0.1 / 1).
    recStage.m_nScrollModeY = 1;
    Run(StatusOp(OBJ_SYSTEM, SYSVAL_SCRLY, SET, 100));
    EXPECT_EQ(recStage.m_nAutoScrollY, 100);
    EXPECT_DOUBLE_EQ(scene().m_scrY.m_dAutoSpeed, 10.0);
    Run(StatusOp(OBJ_SYSTEM, SYSVAL_SCRLX, SUB, 1000));
    EXPECT_EQ(recStage.m_nAutoScrollX, -480);
    EXPECT_EQ(scene().m_scrX.m_bAuto, 0);
    // A target kind or object outside the table does nothing.
    cCmdData other = StatusOp(6, STATUS_HP, SET, 1);
    Run(other);
    other = StatusOp(0, STATUS_HP, SET, 1);
    other.m_vParam[0] = 2;
    Run(other);
    EXPECT_EQ(self_->m_nHP, 100);
}

TEST_F(StatusOpTest, ValueSources) {
    cChara& target = MakeChara(500, 400);
    self_->SetTarget(0, &target);
    target.m_palDef.m_nPower = 70;
    // The power of target 1 added to status value 1.
    cCmdData cmd = StatusOp(0, STATUS_VALUE, ADD, 0);
    cmd.m_vParam[2] = 1;
    cmd.m_vParam[6] = SOURCE_STATUS;
    cmd.m_vParam[12] = 1;
    cmd.m_vParam[13] = STATUS_POWER;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 70);
    // Target 2 is not set: nothing.
    cmd.m_vParam[12] = 2;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 70);
    // A random value between the bounds, in either order: after srand(1), 5 + 41 % 6 = 10.
    cmd.m_vParam[6] = SOURCE_RANDOM;
    cmd.m_vParam[8] = 10;
    cmd.m_vParam[9] = 5;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 80);
    // The X of target 1 on the view: 180 + 16.
    cmd.m_vParam[6] = SOURCE_STATUS;
    cmd.m_vParam[12] = 1;
    cmd.m_vParam[13] = STATUS_X;
    cmd.m_vParam[19] = COORD_SCR;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 80 + 196);
    // A common variable.
    Common(9) = -6;
    cmd.m_vParam[6] = SOURCE_VARIABLE;
    cmd.m_vParam[10] = 0;
    cmd.m_vParam[11] = 9;
    Run(cmd);
    EXPECT_EQ(self_->m_vStatus.At(1), 270);
}

TEST_F(StatusOpTest, PositionsAreWrittenThroughAWarp) {
    // self's centre on the view is (96, 96).
    const struct {
        const char* what;
        int status, op, value, coord, percent;
        double x, y;
    } cases[] = {
        // The value itself, whatever the position: the centre on the view at 100, 320 + 100 - 16 + 0.5.
        {"x = 100 on the view", STATUS_X, SET, 100, COORD_SCR, 0, 404.5, 400},
        {"x = 100 in the stage", STATUS_X, SET, 100, COORD_ABS, 0, 404.5, 400},
        {"x = 100 relative: moved by it", STATUS_X, SET, 100, COORD_REL, 0, 500, 400},
        // Other operations start from the centre on the view: 96 + 10.
        {"x + 10 on the view", STATUS_X, ADD, 10, COORD_SCR, 0, 410.5, 400},
        // The percentage of the centre: 50 % of 96 = 48.
        {"x = 50 % on the view", STATUS_X, SET, 50, COORD_SCR, 1, 352.5, 400},
        // Held within -16384 ... 16384, then undone outside the scroll area.
        {"x = 20000 in the stage", STATUS_X, SET, 20000, COORD_ABS, 0, 400, 400},
        {"y - 6 on the view", STATUS_Y, SUB, 6, COORD_SCR, 0, 400, 320 + 90 - 16 + 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place(*self_, 400, 400);
        cCmdData cmd = StatusOp(0, c.status, c.op, c.value);
        cmd.m_vParam[14] = c.percent;
        cmd.m_vParam[18] = c.coord;
        Run(cmd);
        EXPECT_DOUBLE_EQ(self_->m_dX, c.x);
        EXPECT_DOUBLE_EQ(self_->m_dY, c.y);
    }
}

class StatusWarpTest : public StatusOpTest {};

TEST_F(StatusWarpTest, TheYReferenceModesAndTheCellPlacementOfOlderProjects) {
    // A giant, 64 x 64: by the centre the top is 32 above the point, by the feet 64 - 16 = 48 above.
    const struct {
        const char* what;
        int fly, kind, mode;
        int byCell, placeByCell, screenLow;
        double y;
    } cases[] = {
        {"stage, centre", 1, COORD_ABS, YREF_CENTRE, 0, 0, 0, 320 + 150 - 32 + 0.5},
        {"stage, feet", 1, COORD_ABS, YREF_FEET, 0, 0, 0, 320 + 150 - 48 + 0.5},
        {"stage, feet while walking, flying", 1, COORD_ABS, YREF_FEET_WALKING, 0, 0, 0, 320 + 150 - 32 + 0.5},
        {"stage, feet while walking, walking", 0, COORD_ABS, YREF_FEET_WALKING, 0, 0, 0, 320 + 150 - 48 + 0.5},
        {"view, feet", 1, COORD_SCR, YREF_FEET, 0, 0, 0, 150 + 320 - 48 + 0.5},
        // Projects that put the feet 16 pixels lower on the view.
        {"view, feet, low", 1, COORD_SCR, YREF_FEET, 0, 0, 1, 150 + 320 - 32 + 0.5},
        // Placed by cells: row 0 (its graphic's bottom at the cell's bottom: 320 + 32 - 64), then moved
        // by the value less half a block.
        {"stage, by cells", 1, COORD_ABS, YREF_FEET, 1, 0, 0, 320 + 32 - 64 + 150 - 16},
        // Both switches (a project older than either): the view point is the cell's corner.
        {"view, by cells", 1, COORD_SCR, YREF_FEET, 1, 1, 0, 150 - 16 + 0 + 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recSystem.m_bCompat895 = c.byCell;
        recSystem.m_bCompat822 = c.placeByCell;
        recSystem.m_bCompat894 = c.screenLow;
        cChara& giant = MakeChara(400, 400, c.fly, 0, 2);
        SetStatusY(150, &giant, c.kind, c.mode);
        EXPECT_DOUBLE_EQ(giant.m_dY, c.y);
        EXPECT_DOUBLE_EQ(giant.m_dX, 400);
    }
}

TEST_F(StatusWarpTest, XByCells) {
    recSystem.m_bCompat895 = 1;
    cChara& giant = MakeChara(400, 400, 1, 0, 2);
    // Column 0 centred for the giant: 320 + 0.5 - 16, then moved by 200 - 16.
    SetStatusX(200, &giant, COORD_ABS);
    EXPECT_DOUBLE_EQ(giant.m_dX, 320 + 0.5 - 16 + 184);
    recSystem.m_bCompat822 = 1;
    SetStatusX(100, &giant, COORD_SCR);
    EXPECT_DOUBLE_EQ(giant.m_dX, 100 - 16 + 0 + 320);
    // Relative: moved by the value.
    SetStatusX(-4, &giant, COORD_REL);
    EXPECT_DOUBLE_EQ(giant.m_dX, 400);
}

TEST_F(StatusWarpTest, AWarpIntoAWallOrOutOfTheScrollAreaIsUndone) {
    cChara& walker = MakeChara(400, 400, 0);
    walker.m_dSpeedY = 3;
    // Map cells 15-16 across, 12-13 down for x 504.5: a solid block in cell (16, 12).
    play_.Block(16, 12).m_nHit = 1;
    SetStatusX(200, &walker, COORD_ABS);
    EXPECT_DOUBLE_EQ(walker.m_dX, 400);
    EXPECT_DOUBLE_EQ(walker.m_dSpeedY, 3);
    // Out of the scroll area (which starts at 320).
    SetStatusX(-100, &walker, COORD_REL);
    EXPECT_DOUBLE_EQ(walker.m_dX, 400);
    // A warp that stays lets a walking character stop falling.
    SetStatusX(100, &walker, COORD_ABS);
    EXPECT_DOUBLE_EQ(walker.m_dX, 404.5);
    EXPECT_DOUBLE_EQ(walker.m_dSpeedY, 0);
    EXPECT_EQ(walker.m_rcScreen[0], 84);
    // A flying character passes through blocks.
    cChara& flyer = MakeChara(400, 400, 1);
    SetStatusX(200, &flyer, COORD_ABS);
    EXPECT_DOUBLE_EQ(flyer.m_dX, 504.5);
    // Nothing at all without a character.
    SetStatusX(200, nullptr, COORD_ABS);
    SetStatusY(200, nullptr, COORD_ABS, 0);
}

TEST_F(StatusWarpTest, AWarpOnTheViewPinsTheCharacterThereForTheFrame) {
    SetStatusX(100, self_, COORD_ABS);
    EXPECT_EQ(self_->m_bPinScreenX, 0);
    SetStatusY(60, self_, COORD_SCR, YREF_CENTRE);
    EXPECT_EQ(self_->m_bPinScreenX, 1);
    EXPECT_EQ(self_->m_bPinScreenY, 1);
    // The graphic's top-left corner on the view: (100 - 16, 60 - 16).
    EXPECT_EQ(self_->m_nPinScreenX, 84);
    EXPECT_EQ(self_->m_nPinScreenY, 44);
    // The next warp clears them first.
    SetStatusX(100, self_, COORD_REL);
    EXPECT_EQ(self_->m_bPinScreenX, 0);
    EXPECT_EQ(self_->m_bPinScreenY, 0);
}

TEST_F(StatusOpTest, TheCommandBodyServesFlowsAndItems) {
    cCmdData cmd = StatusOp(0, STATUS_VALUE, SET, 12);
    cmd.m_vParam[2] = 4;
    EXPECT_EQ(pfnCmdBody[22 - CMD_BODY_FIRST](self_, &cmd), 0);
    EXPECT_EQ(self_->m_vStatus.At(4), 12);
    // Item command 7 is the status operation, run for the hero.
    cHero& hero = MakeHero(500, 500);
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = 7;
    EXPECT_EQ(pfnExecItemCmd[7](&hero, &cmd), 0);
    EXPECT_EQ(hero.m_vStatus.At(4), 12);
}

TEST(ApplyValueOpNarrowTest, ArithmeticInTheValuesWidth) {
    const struct {
        int value, operand, op, min, max, result;
    } bytes[] = {
        // 100 + 100 = 200 wraps to -56 as a byte.
        {100, 100, ADD, -128, 127, -56},
        {-100, 100, SUB, -128, 127, 56},
        // A product is held at the limits, never wrapped back inside.
        {100, 100, MUL, -128, 127, 127},
        {-100, 100, MUL, -128, 127, -128},
        {-128, -1, DIV, -128, 127, -128},
        {-7, 2, MOD, -128, 127, -1},
        {7, 0, MOD, 0, 5, 5},
        {40, 50, PERCENT, 0, 40, 20},
        {-7, 50, PERCENT, -20, 20, -4},
        {9, 0, SET, 1, 7, 1},
        {9, 0, 7, 1, 7, 7},
    };
    for (const auto& c : bytes) {
        int8_t v = static_cast<int8_t>(c.value);
        ApplyValueOp8(&v, static_cast<int8_t>(c.operand), c.op, c.min, c.max);
        EXPECT_EQ(v, c.result) << c.value << " " << c.op << " " << c.operand;
    }
    const struct {
        int value, operand, op, min, max, result;
    } shorts[] = {
        {30000, 30000, ADD, -32768, 32767, -5536},
        {300, 300, MUL, 0, 200, 200},
        {150, 0, DIV, 0, 200, 150},
        {199, 50, PERCENT, 0, 200, 100},
    };
    for (const auto& c : shorts) {
        int16_t v = static_cast<int16_t>(c.value);
        ApplyValueOp16(&v, static_cast<int16_t>(c.operand), c.op, c.min, c.max);
        EXPECT_EQ(v, c.result) << c.value << " " << c.op << " " << c.operand;
    }
}

}  // namespace
