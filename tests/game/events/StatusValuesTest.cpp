// Status values of characters and of the play: positions in the three coordinate kinds, the value
// sources, and the status condition with its typed and percentage comparisons.
#include "StatusTestSupport.h"
#include "data/event/CondData.h"
#include "game/events/StatusValues.h"

namespace {

using status_test::StatusTest;

enum { OP_EQ = 0, OP_NE = 1, OP_GE = 2, OP_LE = 3, OP_GT = 4, OP_LT = 5, OP_MULTIPLE = 6, OP_NOT_MULTIPLE = 7 };

// A status condition comparing status `status` of object `obj` with a constant.
cCondData StatusCond(int obj, int status, int op, int value, int percent = 0) {
    cCondData cond;
    cond.m_nKind = 4;
    cond.m_nLeftKind = 0;
    cond.m_nSubject = static_cast<int8_t>(obj);
    cond.m_nStatus = static_cast<int8_t>(status);
    cond.m_nOperator = static_cast<int8_t>(op);
    cond.m_nValueKind = SOURCE_CONST;
    cond.m_nValue = value;
    cond.m_bClamp = static_cast<int8_t>(percent);
    return cond;
}

// The same with a variable on the left.
cCondData VariableCond(int scope, int n, int op, int value, int percent = 0) {
    cCondData cond = StatusCond(0, 0, op, value, percent);
    cond.m_nLeftKind = 1;
    cond.m_nLeftScope = static_cast<int8_t>(scope);
    cond.m_nIndex = static_cast<int16_t>(n);
    return cond;
}

class StatusValuesTest : public StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        self_ = &MakeChara(400, 400);
    }
    cChara* self_ = nullptr;
};

TEST_F(StatusValuesTest, PositionsInTheThreeCoordinateKinds) {
    // The view lies at map pixel 320, the 10 border cells; self's centre on the view is (96, 96).
    // A giant (scale 2) 64 x 64 at map (500, 450) covers view pixels 180-243 x 130-193: centre
    // (212, 162), feet 193 - 15 = 178.
    const struct {
        int fly, kind, mode, x, y;
    } cases[] = {
        {1, COORD_REL, YREF_CENTRE, 116, 66},
        {1, COORD_REL, YREF_FEET, 116, 66},  // relative positions are between centres
        {1, COORD_ABS, YREF_CENTRE, 212, 162},
        {1, COORD_ABS, YREF_FEET, 212, 178},
        {1, COORD_ABS, YREF_FEET_WALKING, 212, 162},  // airborne: the centre
        {1, COORD_SCR, YREF_CENTRE, 212, 162},
        {1, COORD_SCR, YREF_FEET, 212, 178},
        {1, COORD_SCR, YREF_FEET_WALKING, 212, 162},
        {0, COORD_SCR, YREF_FEET_WALKING, 212, 178},  // walking: the feet
        {0, COORD_SCR, YREF_CENTRE, 212, 162},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fly << " " << c.kind << " " << c.mode);
        cChara& giant = MakeChara(500, 450, c.fly, 0, 2);
        int x = -1, y = -1;
        EXPECT_EQ(GetStatusX(x, &giant, c.kind, self_), 1);
        EXPECT_EQ(GetStatusY(y, &giant, c.kind, c.mode, self_), 1);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(StatusValuesTest, StagePositionsCountFromTheViewTruncated) {
    scene().m_scrX.m_dPos = 352.75;
    scene().m_scrY.m_dPos = 336;
    cChara& giant = MakeChara(500, 450, 1, 0, 2);
    int x = 0, y = 0;
    // On the view the left edge is 500 - 352 = 148, the centre 180; in the stage 352 + 180 - 320.
    EXPECT_EQ(GetStatusX(x, &giant, COORD_ABS, nullptr), 1);
    EXPECT_EQ(x, 212);
    // The top is 450 - 336 = 114, the feet 114 + 63 - 15 = 162; in the stage 336 + 162 - 320.
    EXPECT_EQ(GetStatusY(y, &giant, COORD_ABS, YREF_FEET, nullptr), 1);
    EXPECT_EQ(y, 178);
}

TEST_F(StatusValuesTest, MissingObjectsAndUnknownKinds) {
    int v = 7;
    EXPECT_EQ(GetStatusX(v, nullptr, COORD_SCR, self_), 0);
    EXPECT_EQ(GetStatusY(v, nullptr, COORD_SCR, 0, self_), 0);
    EXPECT_EQ(GetStatusX(v, self_, COORD_REL, nullptr), 0);
    EXPECT_EQ(GetStatusY(v, self_, COORD_REL, 0, nullptr), 0);
    EXPECT_EQ(v, 7);
    // A kind the authoring tool does not write reads 0.
    EXPECT_EQ(GetStatusX(v, self_, 3, self_), 1);
    EXPECT_EQ(v, 0);
    v = 7;
    EXPECT_EQ(GetStatusY(v, self_, -1, 0, self_), 1);
    EXPECT_EQ(v, 0);
}

TEST_F(StatusValuesTest, ConditionsOnStatuses) {
    cChara& target = MakeChara(500, 450);
    self_->SetTarget(0, &target);
    self_->m_palDef.m_nMaxHp = 200;
    self_->m_nHP = 30;
    self_->m_palDef.m_nPower = 5;
    self_->m_palDef.m_nCharaId = 99;
    self_->m_palDef.m_nMark = 100;
    self_->m_vStatus.At(3) = -6;
    target.m_nSP = 12;
    const struct {
        const char* what;
        cCondData cond;
        bool holds;
    } cases[] = {
        {"hp 30 >= 20", StatusCond(0, STATUS_HP, OP_GE, 20), true},
        // With the percent flag: 20 % of the maximum 200 = 40.
        {"hp 30 >= 20 % of 200", StatusCond(0, STATUS_HP, OP_GE, 20, 1), false},
        {"hp 30 >= 15 % of 200", StatusCond(0, STATUS_HP, OP_GE, 15, 1), true},
        // A percentage of any other status is one of 0.
        {"power 5 > 50", StatusCond(0, STATUS_POWER, OP_GT, 50), false},
        {"power 5 > 50 %", StatusCond(0, STATUS_POWER, OP_GT, 50, 1), true},
        // The constant 200 as a signed byte is -56.
        {"cid 99 > 200", StatusCond(0, STATUS_CID, OP_GT, 200), true},
        {"cid 99 = 99", StatusCond(0, STATUS_CID, OP_EQ, 99), true},
        // 65636 as a 16-bit value is 100.
        {"mark 100 = 65636", StatusCond(0, STATUS_MARK, OP_EQ, 65636), true},
        {"v3 -6 multiple of 3", [] { cCondData c = StatusCond(0, STATUS_VALUE, OP_MULTIPLE, 3); c.m_nIndex = 3; return c; }(), true},
        {"v3 -6 multiple of 0", [] { cCondData c = StatusCond(0, STATUS_VALUE, OP_MULTIPLE, 0); c.m_nIndex = 3; return c; }(), true},
        {"v3 -6 not a multiple of 0", [] { cCondData c = StatusCond(0, STATUS_VALUE, OP_NOT_MULTIPLE, 0); c.m_nIndex = 3; return c; }(), false},
        {"target 1 sp 12 = 12", StatusCond(1, STATUS_SP, OP_EQ, 12), true},
        {"target 2 missing", StatusCond(2, STATUS_SP, OP_NE, 12), false},
        {"status 17 holds", StatusCond(0, 17, OP_EQ, 1), true},
        {"object 6 fails", StatusCond(6, STATUS_HP, OP_NE, 1), false},
        {"target 1 x on the view 196", [] { cCondData c = StatusCond(1, STATUS_X, OP_EQ, 196); c.m_nLeftCoord = COORD_SCR; return c; }(), true},
        {"target 1 y relative 50", [] { cCondData c = StatusCond(1, STATUS_Y, OP_EQ, 50); c.m_nLeftCoord = COORD_REL; return c; }(), true},
        {"left kind 2 fails", [] { cCondData c = StatusCond(0, STATUS_HP, OP_NE, 1); c.m_nLeftKind = 2; return c; }(), false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestStatusCond(c.cond, self_), c.holds ? 1 : 0);
        // The play scene's conditions of kind 4 are this test.
        EXPECT_EQ(cPlayScene::TestCond(c.cond, self_), c.holds);
    }
}

TEST_F(StatusValuesTest, APercentOfTheMaximumHp) {
    // 30 of 100 against 50 % of 100: 30 >= 50 fails; against the constant 25 it holds.
    self_->m_palDef.m_nMaxHp = 100;
    self_->m_nHP = 30;
    cCondData cond = StatusCond(0, STATUS_HP, OP_GE, 50, 1);
    EXPECT_EQ(TestStatusCond(cond, self_), 0);
    cond = StatusCond(0, STATUS_HP, OP_GE, 25);
    EXPECT_EQ(TestStatusCond(cond, self_), 1);
    // -50 % of 100 is held within the range of "hp", 0 ... 999999: an HP of 0 equals it.
    self_->m_nHP = 0;
    cond = StatusCond(0, STATUS_HP, OP_EQ, -50, 1);
    EXPECT_EQ(TestStatusCond(cond, self_), 1);
    // The percentage of a position is one of 0, held within -16384 ... 16384.
    cond = StatusCond(0, STATUS_X, OP_GT, 5000, 1);
    cond.m_nLeftCoord = COORD_SCR;
    EXPECT_EQ(TestStatusCond(cond, self_), 1);
}

TEST_F(StatusValuesTest, ConditionsOnVariables) {
    Common(4) = -6;
    scene().m_vStageVar.At(9) = 10;
    const struct {
        cCondData cond;
        bool holds;
    } cases[] = {
        {VariableCond(SCOPE_COMMON, 4, OP_MULTIPLE, 3), true},
        {VariableCond(SCOPE_COMMON, 4, OP_MULTIPLE, 0), true},
        {VariableCond(SCOPE_COMMON, 4, OP_NOT_MULTIPLE, 0), false},
        {VariableCond(SCOPE_COMMON, 4, OP_LT, -5), true},
        {VariableCond(SCOPE_STAGE, 9, OP_GE, 10), true},
        {VariableCond(SCOPE_STAGE, 9, 8, 10), false},
        // The percentage of a variable is one of 0.
        {VariableCond(SCOPE_STAGE, 9, OP_GT, 50, 1), true},
        {VariableCond(2, 9, OP_EQ, 0), false},
    };
    for (auto c : cases) {
        EXPECT_EQ(TestStatusCond(c.cond, self_), c.holds ? 1 : 0)
            << int(c.cond.m_nLeftScope) << " " << int(c.cond.m_nOperator) << " " << c.cond.m_nValue;
    }
}

TEST_F(StatusValuesTest, ConditionsOnSystemValues) {
    scene().m_nTimeLeft = 40;
    scene().m_bNoTimeLimit = 1;
    recPlayState.m_nScore = 1234;
    recStage.m_nAutoScrollX = -30;
    const struct {
        const char* what;
        cCondData cond;
        bool holds;
    } cases[] = {
        // The remaining time is tested even without a time limit.
        {"time 40", StatusCond(OBJ_SYSTEM, SYSVAL_TIME, OP_EQ, 40), true},
        {"scrlx -30", StatusCond(OBJ_SYSTEM, SYSVAL_SCRLX, OP_EQ, -30), true},
        {"score 1234 > 50 %", StatusCond(OBJ_SYSTEM, SYSVAL_SCORE, OP_GT, 50, 1), true},
        {"life 3", StatusCond(OBJ_SYSTEM, SYSVAL_LIFE, OP_EQ, 3), true},
        {"system value 5", StatusCond(OBJ_SYSTEM, 5, OP_NE, 3), false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TestStatusCond(c.cond, self_), c.holds ? 1 : 0);
    }
    // Unlimited lives compare as 100; with the switch of the projects that read them as 0, every
    // condition on them fails.
    recPlayState.m_nLife = UNLIMITED_LIVES;
    cCondData life = StatusCond(OBJ_SYSTEM, SYSVAL_LIFE, OP_EQ, 100);
    EXPECT_EQ(TestStatusCond(life, self_), 1);
    recSystem.m_bCompat819 = 1;
    EXPECT_EQ(TestStatusCond(life, self_), 0);
    life.m_nOperator = OP_NE;
    EXPECT_EQ(TestStatusCond(life, self_), 0);
}

TEST_F(StatusValuesTest, ValueSources) {
    cChara& target = MakeChara(500, 450);
    self_->SetTarget(0, &target);
    target.m_palDef.m_nPower = 77;
    Common(3) = 33;
    scene().m_vStageVar.At(5) = 55;
    scene().m_nTimeLeft = 40;
    scene().m_bNoTimeLimit = 1;
    auto source = [](int kind, int obj, int status) {
        VALUESOURCE src;
        src.nKind = kind;
        src.nObj = obj;
        src.nStatus = status;
        return src;
    };
    int v = 0;
    VALUESOURCE src = source(SOURCE_STATUS, 1, STATUS_POWER);
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 77);
    // An object number the authoring tool does not write reads self.
    self_->m_palDef.m_nPower = 8;
    src.nObj = 9;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 8);
    src.nObj = 2;
    EXPECT_FALSE(ReadValueSource(v, src, self_)) << "target 2 is not set";
    // The remaining time as a source is 0 on a stage without a limit.
    src = source(SOURCE_STATUS, OBJ_SYSTEM, SYSVAL_TIME);
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 0);
    recPlayState.m_nLife = UNLIMITED_LIVES;
    src.nStatus = SYSVAL_LIFE;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 100);
    recSystem.m_bCompat819 = 1;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 0);
    // The sight of a computer-moved character is no source.
    src = source(SOURCE_STATUS, 0, STATUS_SIGHT);
    EXPECT_FALSE(ReadValueSource(v, src, self_));
    // Reading "stop" recomputes the friction from it: 30 x 0.01 / 1.
    self_->m_palDef.m_nStopEase = 30;
    src.nStatus = STATUS_STOP;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 30);
    EXPECT_DOUBLE_EQ(self_->m_dFriction, 0.3);
    // Variables.
    src = source(SOURCE_VARIABLE, 0, 0);
    src.nIndex = 3;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 33);
    src.nScope = SCOPE_STAGE;
    src.nIndex = 5;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 55);
    src.nScope = 2;
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 0);
    src = source(7, 0, 0);
    EXPECT_TRUE(ReadValueSource(v, src, self_));
    EXPECT_EQ(v, 0);
}

TEST_F(StatusValuesTest, ARandomSourceDrawsAtEveryTestAndLeavesItsDrawInTheRecord) {
    cCondData cond = VariableCond(SCOPE_COMMON, 1, OP_EQ, 0);
    cond.m_nValueKind = SOURCE_RANDOM;
    cond.m_nRandMin = 10;
    cond.m_nRandMax = 1;
    // After srand(1): 41 and 18467, so 1 + 41 % 10 = 2 and 1 + 18467 % 10 = 8.
    Common(1) = 2;
    EXPECT_EQ(TestStatusCond(cond, self_), 1);
    EXPECT_EQ(cond.m_nValue, 2);
    EXPECT_EQ(TestStatusCond(cond, self_), 0);
    EXPECT_EQ(cond.m_nValue, 8);
    // A source that fails leaves the record alone.
    cond.m_nValueKind = SOURCE_STATUS;
    cond.m_nValueSubject = 3;
    EXPECT_EQ(TestStatusCond(cond, self_), 0);
    EXPECT_EQ(cond.m_nValue, 8);
}

}  // namespace
