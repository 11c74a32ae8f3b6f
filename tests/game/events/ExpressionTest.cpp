// The expression language of the code command: arithmetic and its 32-bit wrap, assignments and
// their ranges, parentheses and rand, object prefixes, the effects of writing statuses and system
// values, and every message an author's text can bring up.
#include <climits>

#include "StatusTestSupport.h"
#include "game/events/Expression.h"
#include "game/events/ExecCmd.h"
#include "data/event/CmdData.h"
#include "support/StrFormat.h"

namespace {

using status_test::StatusTest;
using Texts = std::vector<std::string>;

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

class ExpressionTest : public StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        self_ = &MakeChara(400, 400);
        self_->m_palDef.m_nMaxHp = 50;
        self_->m_nHP = 50;
    }

    cChara* self_ = nullptr;
};

TEST_F(ExpressionTest, ArithmeticAndAssignments) {
    const struct {
        const char* text;
        int before;  // C1 before the evaluation
        int c1;
        int result;
        Texts boxes;
    } cases[] = {
        {"C1 = 3 + 4 * 2", 0, 11, 1, {}},
        {"C1 = 2 + 3 * 2", 0, 8, 1, {}},
        {"C1 = 7 / 2", 0, 3, 1, {}},
        {"C1 = -7 / 2", 0, -3, 1, {}},
        {"C1 = -7 % 2", 0, -1, 1, {}},
        {"C1 = 7 - 2 - 1", 0, 4, 1, {}},
        {"C1 = 100 / 10 / 5", 0, 2, 1, {}},
        {"C1 = (2 + 3) * 2", 0, 10, 1, {}},
        {"C1 = ((1 + 1) * (2 + 1)) * 2", 0, 12, 1, {}},
        // Values are read as the words are met: the variable's own value plus 1.
        {"C1 = C1 + 1", 41, 42, 1, {}},
        {"C1 = 1234567", 0, 999999, 1, {}},
        {"C1 = -1234567", 0, -999999, 1, {}},
        // A single word "C1=3": common variable atoi("1=3") = 1, nothing assigned.
        {"C1=3", 9, 9, 1, {}},
        // "1.5": the unknown prefix "1." is dropped after the first words, leaving 5.
        {"C1 = 1.5", 0, 5, 1, {}},
        // A name that is not a function leaves its parentheses to the word: atoi("foo(3)") = 0.
        {"C1 = foo(3)", 7, 0, 1, {}},
        // Blanks are the only separator; several in a row separate once.
        {"  C1   =  6  ", 0, 6, 1, {}},
        // 32-bit arithmetic that wraps: INT_MAX * 2 = -2, and -2 / 1000 = 0.
        {"C1 = 2147483647 * 2 / 1000", 5, 0, 1, {}},
        // INT_MIN / -1 = INT_MIN; / 1000 = -2147483, held at -999999.
        {"C1 = -2147483648 / -1 / 1000", 0, -999999, 1, {}},
        {"C1 = -2147483648 % -1", 5, 0, 1, {}},
        // A number too large for an int reads as the largest: 2147483647 / 100000.
        {"C1 = 99999999999 / 100000", 0, 21474, 1, {}},
        {"C1 = -99999999999 / 100000", 0, -21474, 1, {}},
        // 65536 x 65537 = 2^32 + 65536, which wraps to 65536.
        {"C1 = 65536 * 65537", 0, 65536, 1, {}},
        // Assignments run left to right and leave a value that cannot be assigned to.
        {"C1 = C2 = 3", 0, 7, 0, {"代入先が不正です！"}},
        {"3 = 4", 0, 0, 0, {"代入先が不正です！"}},
        {"C1 = 1 / 0 + 2", 5, 5, 0, {"0除算が行われました！(C1 = 1 / 0 + 2)"}},
        {"C1 = 1 % 0", 5, 5, 0, {"0除算が行われました！(C1 = 1 % 0)"}},
        // A failure inside parentheses counts as 0 and the rest of the text still takes effect; the
        // message shows the text that failed.
        {"C1 = (1 / 0) + 2", 5, 2, 0, {"0除算が行われました！(1 / 0)"}},
        {"C1 = (2 + 3", 5, 5, 0, {"\")\"が見つかりません！"}},
        {"C1 = rand(1)", 5, 5, 0, {"関数 rand の引数が不正です！"}},
        {"C1 = rand()", 5, 5, 0, {"関数 rand の引数が不正です！"}},
        {"C1 = rand(1, 2, 3)", 5, 5, 0, {"関数 rand の引数が不正です！"}},
        {"abc.hp = 1", 5, 5, 0, {"オブジェクト \"abc.\" が認識できません！"}},
        // After the first words an unknown prefix is dropped: the running character's HP of 50.
        {"C1 = abc.hp", 5, 50, 1, {}},
        // Several assignments on one line are made from left to right.
        {"C1 = 8 C2 = 9", 5, 8, 1, {}},
        {"C1 = tg.xx.hp", 5, 5, 0, {"オブジェクト \"xx.\" が認識できません！"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::ClearShownMessageBoxes();
        Common(1) = c.before;
        Common(2) = 7;
        EXPECT_EQ(EvalExpression(c.text, self_), c.result);
        EXPECT_EQ(bExprError, 1 - c.result);
        EXPECT_EQ(Common(1), c.c1);
        EXPECT_EQ(Boxes(), c.boxes);
    }
    EXPECT_EQ(Report(), "");
}

TEST_F(ExpressionTest, TrickyTextsKeepTheirValuesMessagesAndDraws) {
    const std::string tokenSize = std::to_string(sizeof(cExprToken));
    const struct {
        const char* text;
        int result;
        int c1;  // C1 starts at 5
        int c2;  // C2 starts at 7
        int draws;
        Texts boxes;
        std::string report = "";
    } cases[] = {
        // Empty texts and empty groups are worth 0.
        {"", 1, 5, 7, 0, {}},
        {"   ", 1, 5, 7, 0, {}},
        {"()", 1, 5, 7, 0, {}},
        {"C1 = ()", 1, 0, 7, 0, {}},
        {"C1 = (((4)))", 1, 4, 7, 0, {}},
        // A group's value takes its place in the word: "1(2)" reads 1, "12" reads 12, "-3(1)" reads -3.
        {"C1 = (1)(2)", 1, 1, 7, 0, {}},
        {"C1 = (1)2", 1, 12, 7, 0, {}},
        {"C1 = (0 - 3)(1)", 1, -3, 7, 0, {}},
        {"C1 = 2(3)", 1, 2, 7, 0, {}},
        // The value becomes a word of its own: "3.8" drops the unknown prefix "3." after the first words.
        {"C1 = (3).8", 1, 8, 7, 0, {}},
        {"C1 = my.(3)", 1, 0, 7, 0, {}},
        // An unmatched "(" stops the text where it stands; groups before it have had their effects.
        {"C1 = ((1 + 2)", 0, 5, 7, 0, {"\")\"が見つかりません！"}},
        {"(C2 = 9) C1 = 4 foo(", 0, 5, 9, 0, {"\")\"が見つかりません！"}},
        {"C1 = rand(1, 2", 0, 5, 7, 0, {"\")\"が見つかりません！"}},
        // A ")" without its "(" is part of a word: ")C1" is the constant 0, "3)" reads 3, ")" alone 0.
        {"C1 = (1 + 2))", 1, 3, 7, 0, {}},
        {")C1 = 4", 0, 5, 7, 0, {"代入先が不正です！"}},
        {"C1 = 4 )", 1, 4, 7, 0, {}},
        // Only the word "rand" directly before "(" is a call.
        {"C1 = rand 6", 1, 0, 7, 0, {}},
        {"C1 = rand (2, 2)", 1, 0, 7, 0, {}},
        {"C1 = Rand(1, 2)", 1, 0, 7, 0, {}},
        {"C1 = my.rand(4, 4)", 1, 0, 7, 0, {}},
        {"C1 = 3rand(1, 2)", 1, 3, 7, 0, {}},
        {"C1 = f(rand(2, 2))", 1, 0, 7, 0, {}},
        // After a blank inside a word's parentheses a call or a group is one again: f( 2) reads 0.
        {"C1 = f( rand(2, 2))", 1, 0, 7, 1, {}},
        {"C1 = f( (C2 = 6) )", 1, 0, 6, 0, {}},
        // The value of a call takes its place in the word: "25".
        {"C1 = rand(2, 2)5", 1, 25, 7, 1, {}},
        {"C1 = rand(3, 3) + rand(5, 5)", 1, 8, 7, 2, {}},
        {"C1 = (1) + (2) + (rand(4, 4))", 1, 7, 7, 1, {}},
        // Arguments: empty ones are skipped, a blank one is worth 0, and the count must be two.
        {"C1 = rand(,,7,,7,,)", 1, 7, 7, 1, {}},
        {"C1 = rand(9 ,9)", 1, 9, 7, 1, {}},
        {"C1 = rand(, 4, , 4)", 0, 5, 7, 0, {"関数 rand の引数が不正です！"}},
        // Commas inside parentheses belong to the argument: "f(1, 2)" is worth its last word, 2; then
        // rand(2, 3) draws 2 + 41 % 2 = 3.
        {"C1 = rand(f(1, 2), 3)", 1, 3, 7, 1, {}},
        // The arguments' draws come first: 3 + 41 % 1 = 3, then 2 + 18467 % 2 = 3.
        {"C1 = rand((2), rand(3, 3))", 1, 3, 7, 2, {}},
        // A failed argument is worth 0 and the call still draws: 0 + 41 % 5 = 1; 0 + 41 % 7 = 6.
        {"C1 = rand(1 / 0, 4)", 0, 1, 7, 1, {"0除算が行われました！(1 / 0)"}},
        {"C1 = rand(rand(1), 6)", 0, 6, 7, 1, {"関数 rand の引数が不正です！"}},
        // A bad call ends the text around it: the group is worth 0 and its assignments are not made.
        {"C2 = (C1 = 3 rand(1) C1 = 4) + 1", 0, 5, 1, 0, {"関数 rand の引数が不正です！"}},
        // A failure inside a group is worth 0; the message shows the text of the group that failed.
        {"C1 = (C2 = 1 / 0) + 3", 0, 3, 7, 0, {"0除算が行われました！(C2 = 1 / 0)"}},
        {"C1 = (4) / (2 - 2)", 0, 5, 7, 0, {"0除算が行われました！(C1 = 4 / 0)"}},
        {"C1 = (C2 = 3) * 2", 1, 6, 3, 0, {}},
        {"C1 = (abc.hp)", 0, 0, 7, 0, {"オブジェクト \"abc.\" が認識できません！"}},
        // An operator without a right operand inside a group: 5 + 5 with the checked access reported.
        {"C1 = (5 +)", 1, 10, 7, 0, {}, "err V[2] ( 2 , " + tokenSize + " )\r\n"},
        // Numbers at the edges: a group's value is written back as its decimal text.
        {"C1 = (2147483647 + 1) / 1000000", 1, -2147, 7, 0, {}},
        {"C1 = (0 - 2147483647 - 1) - 1", 1, 999999, 7, 0, {}},
        {"C1 = --5", 1, 0, 7, 0, {}},
        {"C1 = +7", 1, 7, 7, 0, {}},
        {"C1 = 0x10 + 007 + 1e3", 1, 8, 7, 0, {}},
        {"C1 = 1, 2", 1, 1, 7, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClearReport();
        Common(1) = 5;
        Common(2) = 7;
        CrtSrand(1);
        EXPECT_EQ(EvalExpression(c.text, self_), c.result);
        EXPECT_EQ(bExprError, 1 - c.result);
        EXPECT_EQ(Common(1), c.c1);
        EXPECT_EQ(Common(2), c.c2);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Report(), c.report);
        // The number of draws: the generator's next value is the one after that many from the seed.
        const int next = CrtRand();
        CrtSrand(1);
        for (int i = 0; i < c.draws; ++i) CrtRand();
        EXPECT_EQ(next, CrtRand());
    }
    ClearReport();
}

// A text can fail many times over: each argument is evaluated before its call finds the count wrong,
// so nested calls of one argument each fail once per call. The player is shown the first failure of
// the evaluation; each later one is a line of the report, and the evaluation fails as one failure
// makes it fail.
TEST_F(ExpressionTest, AnEvaluationShowsItsFirstFailureAndReportsTheOthers) {
    auto nestedCalls = [](int calls) { return "C1 = " + Repeat("rand(", calls) + "1" + std::string(calls, ')'); };
    auto lines = [](const std::string& line, int count) { return Repeat(line + "\r\n", count); };
    const std::string badCall = "関数 rand の引数が不正です！";
    const struct {
        std::string text;
        int c1;  // C1 starts at 5
        int c2;  // C2 starts at 7
        Texts boxes;
        std::string report;
    } cases[] = {
        {"C1 = rand(1)", 5, 7, {badCall}, ""},
        // The innermost call fails with its one argument, and each call around it gets that failure's
        // 0 as its one argument.
        {nestedCalls(3), 5, 7, {badCall}, lines(badCall, 2)},
        {nestedCalls(300), 5, 7, {badCall}, lines(badCall, 299)},
        // Beyond a thousand calls the calls inside the thousandth fail silently: the thousand around
        // them fail each, once.
        {nestedCalls(30000), 5, 7, {badCall}, lines(badCall, 999)},
        // Failures of different kinds, in the order the text is read: the first group, the second
        // group (whose assignment is not made), then the call that ends the whole text.
        {"C1 = (1 / 0) + (C2 = 4 / 0) + rand(1)",
         5,
         7,
         {"0除算が行われました！(1 / 0)"},
         "0除算が行われました！(C2 = 4 / 0)\r\n" + badCall + "\r\n"},
        // The next evaluation shows its first failure again.
        {"C1 = (abc.hp) + rand(2)", 5, 7, {"オブジェクト \"abc.\" が認識できません！"}, badCall + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        ClearReport();
        Common(1) = 5;
        Common(2) = 7;
        EXPECT_EQ(EvalExpression(c.text, self_), 0);
        EXPECT_EQ(bExprError, 1);
        EXPECT_EQ(Common(1), c.c1);
        EXPECT_EQ(Common(2), c.c2);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Report(), c.report);
    }
    ClearReport();
}

TEST_F(ExpressionTest, RandDrawsBetweenItsBoundsInEitherOrder) {
    // After srand(1) the generator gives 41, then 18467: 1 + 41 % 6 = 6, then 1 + 18467 % 6 = 6.
    EXPECT_EQ(EvalExpression("C1 = rand(6, 1)", self_), 1);
    EXPECT_EQ(Common(1), 6);
    EXPECT_EQ(EvalExpression("C1 = rand(1, 6) + 10", self_), 1);
    EXPECT_EQ(Common(1), 16);
    // The whole int range: 2^32 values. INT_MIN + 6334 (the third draw), / 1000000 = -2147.
    EXPECT_EQ(EvalExpression("C1 = rand(-2147483648, 2147483647) / 1000000", self_), 1);
    EXPECT_EQ(Common(1), -2147);
    // Arguments are expressions of their own; an empty one is skipped: rand(3 * 2, 2 + 4) draws 6.
    EXPECT_EQ(EvalExpression("C1 = rand((1 + 2) * 2,, 2 + 4)", self_), 1);
    EXPECT_EQ(Common(1), 6);
    EXPECT_EQ(Boxes(), Texts{});
}

TEST_F(ExpressionTest, StatusWordsAreHeldInTheirRanges) {
    cCharaPalette& entry = self_->m_palDef;
    const struct {
        const char* text;
        int cCheck;  // what C1 = <word> reads afterwards
        const char* read;
    } cases[] = {
        // hp is held within the entry's maximum of 50.
        {"hp = 999999", 50, "C1 = hp"},
        {"hp = -5", 0, "C1 = hp"},
        {"z = 9", 7, "C1 = z"},
        {"imp = -30", -20, "C1 = imp"},
        {"cid = 200", 99, "C1 = cid"},
        {"mark = 500", 119, "C1 = mark"},
        {"stop = -1", 0, "C1 = stop"},
        {"impd = 21", 20, "C1 = impd"},
        {"power = -1000000", -999999, "C1 = power"},
        {"getsc = 77", 77, "C1 = getsc"},
        {"def = -1", 0, "C1 = def"},
        {"v8 = 1000000", 999999, "C1 = v8"},
        {"mhp = 0", 1, "C1 = mhp"},
        {"sp = 100", 40, "C1 = sp"},
        {"msp = 1000000", 999999, "C1 = msp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        entry.m_nMaxHp = 50;
        entry.m_nMaxSp = 40;
        self_->m_nHP = 20;
        EXPECT_EQ(EvalExpression(c.text, self_), 1);
        EXPECT_EQ(EvalExpression(c.read, self_), 1);
        EXPECT_EQ(Common(1), c.cCheck);
    }
    // The byte fields hold what the words wrote.
    EXPECT_EQ(entry.m_nCharaId, 99);
    EXPECT_EQ(entry.m_nZ, 7);
    EXPECT_EQ(entry.m_nImpact, -20);
    EXPECT_EQ(entry.m_nMark, 119);
    EXPECT_EQ(self_->m_vStatus.At(8), 999999);
}

TEST_F(ExpressionTest, AStoredByteReadsSigned) {
    self_->m_palDef.m_nCharaId = static_cast<int8_t>(200);
    EXPECT_EQ(EvalExpression("C1 = cid", self_), 1);
    EXPECT_EQ(Common(1), -56);
}

TEST_F(ExpressionTest, AMaximumBelowTheValueLowersIt) {
    self_->m_palDef.m_nMaxHp = 50;
    self_->m_nHP = 30;
    self_->m_palDef.m_nMaxSp = 40;
    self_->m_nSP = 35;
    EXPECT_EQ(EvalExpression("mhp = 10", self_), 1);
    EXPECT_EQ(self_->m_nHP, 10);
    EXPECT_EQ(EvalExpression("msp = 20", self_), 1);
    EXPECT_EQ(self_->m_nSP, 20);
    // No gauge: the maximum changed.
    EXPECT_EQ(self_->m_gaugeHP.nFrames, 0);
}

TEST_F(ExpressionTest, AChangedHpAnimatesTheGaugeOfTheRunningCharacter) {
    self_->m_palDef.m_nMaxHp = 50;
    self_->m_nHP = 50;
    EXPECT_EQ(EvalExpression("hp = hp - 10", self_), 1);
    EXPECT_EQ(self_->m_nHP, 40);
    // 120 frames; 40 x 50 / 50 = 40 units shown, a change of -10 x 50 / 50 = -10 units, -10 / 60 a frame.
    EXPECT_EQ(self_->m_gaugeHP.nFrames, 120);
    EXPECT_EQ(self_->m_gaugeHP.nValue, 40);
    EXPECT_DOUBLE_EQ(self_->m_gaugeHP.dChange, -10.0);
    EXPECT_DOUBLE_EQ(self_->m_gaugeHP.dStep, -10.0 / 60);
    // A failed evaluation animates nothing, though its assignments are made.
    self_->m_gaugeHP = GAUGEANIM();
    EXPECT_EQ(EvalExpression("hp = (1 / 0) + 20", self_), 0);
    EXPECT_EQ(self_->m_nHP, 20);
    EXPECT_EQ(self_->m_gaugeHP.nFrames, 0);
    // Nor does a character without a maximum.
    self_->m_palDef.m_nMaxSp = 0;
    self_->m_nSP = 5;
    EXPECT_EQ(EvalExpression("sp = 0", self_), 1);
    EXPECT_EQ(self_->m_gaugeSP.nFrames, 0);
}

TEST_F(ExpressionTest, PrefixesNameTheTargetsAndTheHero) {
    cChara& target = MakeChara(600, 400);
    cHero& hero = MakeHero(500, 500);
    self_->SetTarget(0, &target);
    self_->SetTarget(2, &hero);
    // Every word is read before the first assignment: v6 = 0 + 0.
    EXPECT_EQ(EvalExpression("tg.v1 = 5 tg1.v2 = 6 tg3.v3 = 7 pl.v4 = 8 my.v5 = 9 v6 = my.v5 + tg.v1", self_), 1);
    EXPECT_EQ(target.m_vStatus.At(1), 5);
    EXPECT_EQ(target.m_vStatus.At(2), 6);
    EXPECT_EQ(hero.m_vStatus.At(3), 7);
    EXPECT_EQ(hero.m_vStatus.At(4), 8);
    EXPECT_EQ(self_->m_vStatus.At(5), 9);
    EXPECT_EQ(self_->m_vStatus.At(6), 0);
    // A prefix names the next word only.
    EXPECT_EQ(EvalExpression("C1 = tg.v1 + v1", self_), 1);
    EXPECT_EQ(Common(1), 5);

    // A target that is not set, and a status after "sys", fail without a message.
    for (const char* text : {"tg2.hp = 0", "C1 = tg4.C2", "sys.hp = 1"}) {
        SCOPED_TRACE(text);
        Common(1) = 3;
        EXPECT_EQ(EvalExpression(text, self_), 0);
        EXPECT_EQ(bExprError, 1);
        EXPECT_EQ(Common(1), 3);
    }
    EXPECT_EQ(Boxes(), Texts{});
    // Variables and system values need no character.
    EXPECT_EQ(EvalExpression("sys.C1 = sys.score + 4", self_), 1);
    EXPECT_EQ(Common(1), 4);
}

TEST_F(ExpressionTest, PositionWordsReadAndMoveTheCharacter) {
    // self: hit box and graphic at map (400, 400), the view at (320, 320): centre on the view
    // (80 + 16, 80 + 16) = (96, 96), in the stage 320 + 96 - 320 = 96.
    cChara& other = MakeChara(500, 450);
    self_->SetTarget(0, &other);
    EXPECT_EQ(EvalExpression("C1 = x_scr", self_), 1);
    EXPECT_EQ(Common(1), 96);
    EXPECT_EQ(EvalExpression("C1 = x_abs + y_abs", self_), 1);
    EXPECT_EQ(Common(1), 192);
    // Relative to the evaluating character: (196 - 96, 146 - 96).
    EXPECT_EQ(EvalExpression("C1 = tg.x_rel", self_), 1);
    EXPECT_EQ(Common(1), 100);
    EXPECT_EQ(EvalExpression("C1 = tg.y_rel", self_), 1);
    EXPECT_EQ(Common(1), 50);

    // Writing the stage X puts the hit box's centre there: 320 + 200 - 16 + 0.5 = 504.5.
    EXPECT_EQ(EvalExpression("x_abs = 200", self_), 1);
    EXPECT_DOUBLE_EQ(self_->m_dX, 504.5);
    // An airborne character is placed by its centre: 320 + 150 - 16 + 0.5.
    EXPECT_EQ(EvalExpression("y_abs = 150", self_), 1);
    EXPECT_DOUBLE_EQ(self_->m_dY, 454.5);
    // The relative kind moves by the value.
    EXPECT_EQ(EvalExpression("x_rel = -4", self_), 1);
    EXPECT_DOUBLE_EQ(self_->m_dX, 500.5);

    // The hero walks: placed by its feet, 16 pixels above the point; its 20 x 28 hit box centred.
    cHero& hero = MakeHero(500, 500);
    EXPECT_EQ(EvalExpression("pl.x_abs = 320", self_), 1);
    EXPECT_DOUBLE_EQ(hero.m_dX, 320 + 320 - 10 + 0.5);
    EXPECT_EQ(EvalExpression("pl.y_abs = 100", self_), 1);
    EXPECT_DOUBLE_EQ(hero.m_dY, 320 + 100 - 28 + 16 + 0.5);
    // Projects of the versions that placed by the centre.
    recSystem.m_bCompat896 = 1;
    EXPECT_EQ(EvalExpression("pl.y_abs = 100", self_), 1);
    EXPECT_DOUBLE_EQ(hero.m_dY, 320 + 100 - 14 + 0.5);
    EXPECT_EQ(Report(), "");
}

TEST_F(ExpressionTest, WritingStatusesHasItsEffects) {
    cChara& target = MakeChara(600, 400);
    self_->SetTarget(0, &target);
    // The running character's own HP: its flow step sees it; another's: the main step looks for defeats.
    EXPECT_EQ(EvalExpression("hp = 0", self_), 1);
    EXPECT_EQ(scene().m_bDeathWatch, 0);
    EXPECT_EQ(EvalExpression("tg.hp = 5", self_), 1);
    EXPECT_EQ(scene().m_bDeathWatch, 0);
    EXPECT_EQ(EvalExpression("tg.hp = 0", self_), 1);
    EXPECT_EQ(scene().m_bDeathWatch, 1);

    // The sight of a player-operated character sets its sight radius; a computer's only its entry.
    cChara& player = MakeChara(700, 400, 1, 1);
    self_->SetTarget(1, &player);
    EXPECT_EQ(EvalExpression("tg2.sight = 5 ", self_), 1);
    EXPECT_EQ(player.m_palDef.m_nSight, 5);
    EXPECT_EQ(player.m_nSightShift, 80);
    EXPECT_EQ(EvalExpression("sight = 6", self_), 1);
    EXPECT_EQ(self_->m_palDef.m_nSight, 6);
    EXPECT_EQ(self_->m_nSightShift, 0);

    // The automatic scroll speeds: the axis follows the stage's switch and the new speed.
    recStage.m_nScrollModeX = 1;
    EXPECT_EQ(EvalExpression("scrlx = 600", self_), 1);
    EXPECT_EQ(recStage.m_nAutoScrollX, 480);
    EXPECT_DOUBLE_EQ(scene().m_scrX.m_dAutoSpeed, 48.0);
    EXPECT_EQ(EvalExpression("scrly = -20", self_), 1);
    EXPECT_EQ(recStage.m_nAutoScrollY, -20);
    EXPECT_EQ(scene().m_scrY.m_bAuto, 0);
}

TEST_F(ExpressionTest, SystemWords) {
    EXPECT_EQ(EvalExpression("C1 = time", self_), 1);
    EXPECT_EQ(Common(1), 100);
    EXPECT_EQ(EvalExpression("time = 5000", self_), 1);
    EXPECT_EQ(scene().m_nTimeLeft, 999);
    EXPECT_EQ(EvalExpression("score = -3", self_), 1);
    EXPECT_EQ(recPlayState.m_nScore, 0);
    EXPECT_EQ(EvalExpression("life = 120", self_), 1);
    EXPECT_EQ(recPlayState.m_nLife, 99);

    // Unlimited lives read 100 (0 for projects of the versions that read 0) and stay unlimited.
    recPlayState.m_nLife = UNLIMITED_LIVES;
    EXPECT_EQ(EvalExpression("C1 = life", self_), 1);
    EXPECT_EQ(Common(1), 100);
    EXPECT_EQ(EvalExpression("life = 3", self_), 1);
    EXPECT_EQ(recPlayState.m_nLife, UNLIMITED_LIVES);
    recSystem.m_bCompat819 = 1;
    EXPECT_EQ(EvalExpression("C1 = life", self_), 1);
    EXPECT_EQ(Common(1), 0);
}

TEST_F(ExpressionTest, StageVariables) {
    EXPECT_EQ(EvalExpression("S999 = S0 + 3", self_), 1);
    EXPECT_EQ(scene().m_vStageVar.At(999), 3);
    // "C" and "S" alone are variable 0, and any word starting with them is a variable.
    EXPECT_EQ(EvalExpression("C = 4", self_), 1);
    EXPECT_EQ(Common(0), 4);
    EXPECT_EQ(EvalExpression("Score = 5", self_), 1);
    EXPECT_EQ(scene().m_vStageVar.At(0), 5);
}

TEST_F(ExpressionTest, AVariableOutsideItsTableOrAMissingOperandIsReportedAndClosesTheProgram) {
    const std::string tokenSize = std::to_string(sizeof(cExprToken));
    const struct {
        const char* text;
        std::string report;
        Texts boxes;
    } cases[] = {
        // The checked access yields element 0: variable 0 is written instead.
        {"C1001 = 1", "err V[1001] ( 1001 , 4 )\r\n", {}},
        {"C-1 = 1", "err V[-1] ( 1001 , 4 )\r\n", {}},
        {"S1000 = 1", "err V[1000] ( 1000 , 4 )\r\n", {}},
        // No left operand: the operator itself stands in for it, which cannot be assigned to.
        {"= 5", "err V[-1] ( 2 , " + tokenSize + " )\r\n", {"代入先が不正です！"}},
        {"5 +", "err V[2] ( 2 , " + tokenSize + " )\r\n", {}},
        {"+", "err V[-1] ( 1 , " + tokenSize + " )\r\nerr V[1] ( 1 , " + tokenSize + " )\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClearReport();
        EvalExpression(c.text, self_);
        EXPECT_EQ(Report(), c.report);
        EXPECT_EQ(bForceQuit.load(), 1);
        EXPECT_EQ(Boxes(), c.boxes);
    }
    ClearReport();
}

TEST_F(ExpressionTest, NestingBeyondAThousandGroupsFailsInsteadOfExhaustingTheStack) {
    auto nested = [](int depth) { return "C1 = " + std::string(depth, '(') + "5" + std::string(depth, ')'); };
    EXPECT_EQ(EvalExpression(nested(1000), self_), 1);
    EXPECT_EQ(Common(1), 5);
    // The innermost group counts as 0, and the rest of the text still takes effect.
    EXPECT_EQ(EvalExpression(nested(1001), self_), 0);
    EXPECT_EQ(Common(1), 0);
    // A call inside counts as one more level.
    const std::string call = "rand(2, 2)";
    EXPECT_EQ(EvalExpression("C1 = " + std::string(999, '(') + call + std::string(999, ')'), self_), 1);
    EXPECT_EQ(Common(1), 2);
    EXPECT_EQ(EvalExpression("C1 = " + std::string(1000, '(') + call + std::string(1000, ')'), self_), 0);
    EXPECT_EQ(Common(1), 0);
    EXPECT_EQ(Boxes(), Texts{});
}

TEST_F(ExpressionTest, TheNestingLimitCountsGroupsAndCallsAlike) {
    auto nested = [](int depth, const std::string& inner) {
        return "C1 = " + std::string(depth, '(') + inner + std::string(depth, ')');
    };
    // Calls nested in the first argument, each with 1 as its second: rand(rand(... rand(1, 1) ..., 1), 1).
    auto calls = [](int depth) {
        std::string text = "C1 = ";
        for (int i = 0; i < depth; ++i) text += "rand(";
        text += "1, 1";
        for (int i = 1; i < depth; ++i) text += "), 1";
        return text + ")";
    };
    const struct {
        std::string text;
        int result;
        int c1;  // C1 starts at 5
        int c2;  // C2 starts at 7
        int draws;
    } cases[] = {
        // The thousandth group is evaluated, the one inside it is not: its assignment is not made.
        {nested(1000, "C2 = 3"), 1, 3, 3, 0},
        {nested(1001, "C2 = 3"), 0, 0, 7, 0},
        // A call inside the thousandth group ends that group's text: C2 is not assigned, nothing drawn.
        {nested(999, "C2 = 4 + rand(2, 2)"), 1, 6, 6, 1},
        {nested(1000, "C2 = 4 + rand(2, 2)"), 0, 0, 7, 0},
        // The thousandth call is the last that draws; the one inside its argument counts as 0, and
        // rand(0, 1) draws 0 + 41 % 2 = 1, as every call around it draws 1 from rand(1, 1).
        {calls(1000), 1, 1, 7, 1000},
        {calls(1001), 0, 1, 7, 1000},
        {calls(200000), 0, 1, 7, 1000},
        // Far beyond the limit the text is still read to its end, once.
        {nested(200000, "C2 = 3"), 0, 0, 7, 0},
        {"C1 = " + std::string(200000, '(') + "5", 0, 5, 7, 0},
        // Parentheses of a word that is not a call nest without a limit and leave one word, atoi 0.
        {"C1 = " + [] {
             std::string text;
             for (int i = 0; i < 200000; ++i) text += "f(";
             return text + std::string(200000, ')');
         }(),
         1, 0, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        Common(1) = 5;
        Common(2) = 7;
        CrtSrand(1);
        EXPECT_EQ(EvalExpression(c.text, self_), c.result);
        EXPECT_EQ(Common(1), c.c1);
        EXPECT_EQ(Common(2), c.c2);
        const int next = CrtRand();
        CrtSrand(1);
        for (int i = 0; i < c.draws; ++i) CrtRand();
        EXPECT_EQ(next, CrtRand());
    }
    // Only the unmatched "(" has a message.
    EXPECT_EQ(Boxes(), Texts{"\")\"が見つかりません！"});
}

TEST_F(ExpressionTest, TheCodeCommandEvaluatesItsTextForTheCharacterThatRunsIt) {
    cCmdData cmd;
    cmd.m_nKind = 37;
    cmd.m_strText = "v2 = 3 * 3";
    EXPECT_EQ(pfnCmdBody[37 - CMD_BODY_FIRST](self_, &cmd), 0);
    EXPECT_EQ(self_->m_vStatus.At(2), 9);
    // The item command of the same kind (22) runs it for the hero.
    cHero& hero = MakeHero(500, 500);
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = 22;
    EXPECT_EQ(pfnExecItemCmd[22](&hero, &cmd), 0);
    EXPECT_EQ(hero.m_vStatus.At(2), 9);
}

TEST(PercentOfTest, RoundsHalfAwayFromZero) {
    const struct {
        int a, b, result;
    } cases[] = {
        {7, 50, 4}, {-7, 50, -4}, {1, 49, 0}, {-1, 49, 0}, {30, 100, 30}, {3, 33, 1},
        // The product is a 32-bit one: 65536 x 65536 wraps to 0.
        {65536, 65536, 0},
        {INT_MIN, 1, -21474836},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentOf(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST(ClampToRangeTest, HoldsTheValueAndAnswersIt) {
    int v = 5;
    EXPECT_EQ(ClampToRange(v, 0, 3), 3);
    EXPECT_EQ(v, 3);
    v = -5;
    EXPECT_EQ(ClampToRange(v, -2, 3), -2);
    EXPECT_EQ(v, -2);
    v = 1;
    EXPECT_EQ(ClampToRange(v, 0, 3), 1);
}

}  // namespace
