// Conditions on characters: their small statuses, their states and the areas of the distance
// condition, and the searches for a character.
#include <memory>
#include <string>
#include <vector>

#include "CharaTestSupport.h"
#include "TestSupport.h"
#include "data/event/CondData.h"
#include "data/player/cPlayState.h"
#include "data/player/cReplayInput.h"
#include "data/stage/cStageData.h"
#include "game/objects/CharaConds.h"
#include "game/objects/cChara.h"
#include "shell/cGame.h"
#include "support/RecordFile.h"

namespace {

// The view stands at (320, 320) of the stage: a walking character's screen rectangle starts at its
// x - 8 - 320 (graphic 32 x 32, hit box 16 x 24 at (8, 8) inside it).
cCondData CharaCond(int kind, int subject, int status, int op, int value) {
    cCondData cond;
    cond.m_nKind = static_cast<int8_t>(kind);
    cond.m_nSubject = static_cast<int8_t>(subject);
    cond.m_nStatus = static_cast<int8_t>(status);
    cond.m_nOperator = static_cast<int8_t>(op);
    cond.m_nIndex = static_cast<int16_t>(value);
    return cond;
}

// A distance condition: shape, half blocks, extra pixels, operator; the other party is target 1.
cCondData Distance(int shape, int halfBlocks, int extra, int op = 0, int subject = 1) {
    cCondData cond = CharaCond(7, subject, 0, op, 0);
    cond.m_nShape = static_cast<int8_t>(shape);
    cond.m_nValue = halfBlocks;
    cond.m_nValueIndex = static_cast<int16_t>(extra);
    return cond;
}

class CharaCondsTest : public chara_test::PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        switch782_ = recSystem.m_bCompat782;
        recSystem.m_bCompat782 = 0;
    }
    void TearDown() override {
        recSystem.m_bCompat782 = switch782_;
        PlaySceneTest::TearDown();
    }

    // A walking computer character whose hit box's top-left corner is at (x, y), present and on screen.
    cChara& Make(double x, double y, int facing = 1) {
        charas_.push_back(std::make_unique<cChara>());
        cChara& c = *charas_.back();
        c.m_bComputer = 1;
        c.m_nWidth = c.m_nUnitWidth = 16;
        c.m_nHeight = c.m_nUnitHeight = 24;
        c.m_nDrawOffX = c.m_nDrawOffY = 8;
        c.m_nDrawW = c.m_nDrawH = 32;
        c.m_nFacing = facing;
        c.m_bPresent = c.m_bOnScreen = 1;
        c.m_vStatus.assign(STATUS_COUNT, 0);
        MoveTo(c, x, y);
        return c;
    }
    static void MoveTo(cCharaBase& c, double x, double y) {
        c.m_dX = x;
        c.m_dY = y;
        c.m_dRight = x + c.m_nWidth - 1;
        c.m_dBottom = y + c.m_nHeight - 1;
        c.CalcScreenRect();
    }

    std::vector<std::unique_ptr<cChara>> charas_;
    int32_t switch782_ = 0;
};

TEST_F(CharaCondsTest, SmallStatusesCompareTheirBytes) {
    cChara& self = Make(400, 400);
    cChara& target = Make(500, 400);
    self.m_vTarget.At(0) = &target;
    self.m_palDef.m_bTransparent = -1;  // stored 0xFF
    self.m_palDef.m_nScale = -1;
    target.m_palDef.m_nFly = 2;
    recStage.m_nScrollModeX = 1;
    recStage.m_nScrollModeY = 0;
    const struct {
        cCondData cond;
        bool holds;
    } cases[] = {
        {CharaCond(5, 0, 1, 0, 255), true},   // invisibility unsigned: 0xFF is 255
        {CharaCond(5, 0, 1, 0, -1), false},
        {CharaCond(5, 0, 5, 0, -1), true},    // the giant factor signed
        {CharaCond(5, 0, 3, 0, 0), true},     // its own movement mode
        {CharaCond(5, 1, 3, 0, 2), true},     // target 1's
        {CharaCond(5, 1, 3, 2, 3), false},    // 2 is not at least 3
        {CharaCond(5, 2, 3, 1, 2), false},    // target 2 is not set: false whatever the operator
        {CharaCond(5, 0, 0, 0, 0), false},    // selector 0 is nothing for a character
        {CharaCond(5, 0, 7, 0, 0), false},
        {CharaCond(5, 5, 0, 0, 1), true},     // the system: the horizontal automatic scroll
        {CharaCond(5, 5, 1, 0, 1), false},
        {CharaCond(5, 5, 2, 0, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(self.TestStatusCond2(c.cond), c.holds)
            << "subject " << int(c.cond.m_nSubject) << " selector " << int(c.cond.m_nStatus) << " op "
            << int(c.cond.m_nOperator) << " value " << c.cond.m_nIndex;
    }
}

TEST_F(CharaCondsTest, StatesAndTheExistenceOfTargets) {
    cChara& self = Make(400, 400, 0);
    cChara& target = Make(500, 400, 1);
    self.m_vTarget.At(0) = &target;
    self.m_bFalling = 0;
    target.m_bFalling = 1;
    const struct {
        cCondData cond;
        bool holds;
    } cases[] = {
        // "存在している" on target 2, which is not set.
        {CharaCond(6, 2, 4, 0, 0), false},
        {CharaCond(6, 2, 4, 1, 0), true},
        {CharaCond(6, 1, 4, 0, 0), true},
        {CharaCond(6, 0, 4, 0, 0), true},
        // The other states of a missing target are false for every operator.
        {CharaCond(6, 2, 0, 0, 0), false},
        {CharaCond(6, 2, 0, 1, 0), false},
        {CharaCond(6, 0, 0, 0, 0), true},   // facing left
        {CharaCond(6, 0, 1, 0, 0), false},
        {CharaCond(6, 1, 1, 0, 0), true},   // target 1 faces right
        {CharaCond(6, 0, 2, 0, 0), true},   // standing: walking, neither jumping nor falling
        {CharaCond(6, 1, 2, 0, 0), false},  // falling
        {CharaCond(6, 1, 2, 1, 0), true},
        {CharaCond(6, 0, 3, 0, 0), true},   // on screen by the activity flag
        {CharaCond(6, 0, 5, 0, 0), false},  // no such state
        {CharaCond(6, 0, 5, 1, 0), true},
        // No such state on a target that is not set: the state is false whatever the target, so
        // "is not" holds. Selector -1 is the byte 255.
        {CharaCond(6, 2, 5, 0, 0), false},
        {CharaCond(6, 2, 5, 1, 0), true},
        {CharaCond(6, 3, -1, 1, 0), true},
        {CharaCond(6, 3, -1, 0, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(self.TestStatusCond3(c.cond), c.holds)
            << "subject " << int(c.cond.m_nSubject) << " selector " << int(c.cond.m_nStatus) << " op "
            << int(c.cond.m_nOperator);
    }
    // A defeated target does not exist; a rider stands on something even while it falls.
    target.m_bDefeated = 1;
    EXPECT_FALSE(self.TestStatusCond3(CharaCond(6, 1, 4, 0, 0)));
    target.m_bRiding = 1;
    EXPECT_TRUE(self.TestStatusCond3(CharaCond(6, 1, 2, 0, 0)));
    target.m_palDef.m_nFly = 1;
    EXPECT_FALSE(self.TestStatusCond3(CharaCond(6, 1, 2, 0, 0)));
}

TEST_F(CharaCondsTest, HorizontalAreasAgainstTheOthersGraphicLessItsInset) {
    // Self at x 400: screen left 72, right 103, centre 72 + 16 = 88. The other at screen left L covers
    // L + 8 ... L + 23 (its graphic less its inset 8 on each side); it stands at x = L + 328.
    const struct {
        int shape, facing, halfBlocks, extra, otherLeft;
        bool holds;
    } cases[] = {
        // Forward without distance: only the centre column 88.
        {1, 1, 0, 0, 80, true},
        {1, 1, 0, 0, 81, false},
        {1, 1, 0, 0, 65, true},
        {1, 1, 0, 0, 64, false},
        // Horizontal without distance: the own extent 72 ... 88 + 16 = 104.
        {0, 1, 0, 0, 96, true},
        {0, 1, 0, 0, 97, false},
        {0, 1, 0, 0, 49, true},
        {0, 1, 0, 0, 48, false},
        // Forward 1 half block facing right: 88 ... 88 + 16 + 16 = 120.
        {1, 1, 1, 0, 112, true},
        {1, 1, 1, 0, 113, false},
        // Facing left, forward is behind the left edge: 72 - 16 = 56 ... 88.
        {1, 0, 1, 0, 33, true},
        {1, 0, 1, 0, 32, false},
        {1, 0, 1, 0, 112, false},
        // Backward is the other way round.
        {2, 1, 1, 0, 33, true},
        {2, 1, 1, 0, 32, false},
        {2, 0, 0, 4, 100, true},  // 88 ... 104 + 4 = 108
        {2, 0, 0, 4, 101, false},
    };
    for (const auto& c : cases) {
        cChara& self = Make(400, 400, c.facing);
        cChara& other = Make(c.otherLeft + 328, 400);
        self.m_vTarget.At(0) = &other;
        const cCondData cond = Distance(c.shape, c.halfBlocks, c.extra);
        EXPECT_EQ(self.TestDistanceCond(cond), c.holds)
            << "shape " << c.shape << " facing " << c.facing << " d " << DistanceOf(cond) << " left " << c.otherLeft;
        EXPECT_EQ(other.m_rcScreen[0], c.otherLeft);
    }
}

TEST_F(CharaCondsTest, VerticalAreasKeepTheBottomOfAHitBoxThatReachesIt) {
    // Self at y 400: screen top 72, own extent 72 ... 104. The other's hit box, 24 high at 8 below its
    // graphic's top, reaches the graphic's bottom (24 + 8 = 32): the other covers T + 8 ... T + 31,
    // or T + 8 ... T + 23 with the plain rectangles of older projects.
    const struct {
        int plain, otherTop;
        bool holds;
    } cases[] = {
        {0, 41, true},
        {0, 40, false},
        {1, 49, true},
        {1, 48, false},
    };
    for (const auto& c : cases) {
        recSystem.m_bCompat782 = c.plain;
        cChara& self = Make(400, 400);
        cChara& other = Make(400, c.otherTop + 328);
        self.m_vTarget.At(0) = &other;
        EXPECT_EQ(self.TestDistanceCond(Distance(3, 0, 0)), c.holds) << "plain " << c.plain << " top " << c.otherTop;
    }
    // Forward in the vertical shapes is down for a character facing right: 88 ... 120.
    cChara& self = Make(400, 400, 1);
    cChara& other = Make(400, 120 + 320);  // top 112, covers 120 ... 143
    self.m_vTarget.At(0) = &other;
    recSystem.m_bCompat782 = 0;
    EXPECT_TRUE(self.TestDistanceCond(Distance(4, 1, 0)));
    EXPECT_FALSE(self.TestDistanceCond(Distance(5, 1, 0)));
    self.m_nFacing = 0;
    EXPECT_TRUE(self.TestDistanceCond(Distance(5, 1, 0)));
}

TEST_F(CharaCondsTest, TheOthersRectangleIsMeasuredWhereItIsUnlessAnOlderProjectSaysOtherwise) {
    cChara& self = Make(400, 400);
    cChara& other = Make(1000, 400);
    self.m_vTarget.At(0) = &other;
    // The other moved next to self after its rectangle was last computed.
    other.m_dX = 400;
    other.m_dRight = 415;
    EXPECT_TRUE(self.TestDistanceCond(Distance(0, 0, 0)));
    MoveTo(other, 1000, 400);
    other.m_dX = 400;
    recSystem.m_bCompat782 = 1;
    EXPECT_FALSE(self.TestDistanceCond(Distance(0, 0, 0)));
}

// A replay of one frame written by the program of data version `version` as `path`, loaded for
// playback as the replay list loads one; afterwards a record file of the current version is read, as
// play reads others.
void LoadReplayOfVersion(uint32_t version, const std::string& path) {
    const uint32_t current = dwDataVersion;
    cStageData stage, pristine;
    cPlayState snapshot;
    cReplayInput input;
    const int16_t nothing[2] = {0, 0};
    input.Record(nothing);
    dwDataVersion = version;
    EXPECT_EQ(input.SaveReplayFile(path, stage, pristine, snapshot), 1);
    dwDataVersion = DATA_VERSION;
    EXPECT_EQ(recReplayInput.LoadReplayFile(path, stage, pristine, snapshot), 1);
    EXPECT_EQ(dwFileVersion, version);
    EXPECT_EQ(snapshot.SaveToFile("later.dat"), 1);
    EXPECT_EQ(snapshot.LoadFromFile("later.dat"), 1);
    dwDataVersion = current;
}

TEST_F(CharaCondsTest, ReplaysOfVersion781AndOlderMeasureTheOtherWhereItWasLastDrawn) {
    testing_support::TempFolder folder;
    const struct {
        uint32_t version;
        int playMode;
        bool holds;
    } cases[] = {
        {781, PLAY_MODE_REPLAY, false},
        {782, PLAY_MODE_REPLAY, true},
        // The replay's version counts only while it is being played back.
        {781, PLAY_MODE_FREE, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        LoadReplayOfVersion(c.version, std::to_string(++n) + ".rpl4");
        gameMain.m_nPlayMode = c.playMode;
        // As in the test above: the other moved next to self after its rectangle was last computed.
        cChara& self = Make(400, 400);
        cChara& other = Make(1000, 400);
        self.m_vTarget.At(0) = &other;
        other.m_dX = 400;
        other.m_dRight = 415;
        EXPECT_EQ(self.TestDistanceCond(Distance(0, 0, 0)), c.holds) << c.version << " mode " << c.playMode;
    }
}

TEST_F(CharaCondsTest, CirclesOperatorsAndSubjects) {
    // Centres of the hit boxes (400 + 8, 400 + 12) and (430 + 8, 440 + 12): 30 and 40 apart, 50 in all.
    cChara& self = Make(400, 400);
    cChara& other = Make(430, 440);
    self.m_vTarget.At(2) = &other;
    EXPECT_TRUE(self.TestDistanceCond(Distance(6, 2, 18, 0, 3)));   // 2 x 16 + 18 = 50
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 17, 0, 3)));  // 49
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 18, 1, 3)));
    EXPECT_TRUE(self.TestDistanceCond(Distance(6, 2, 17, 1, 3)));
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 18, 2, 3)));  // no such operator
    // No such shape: the area does not hold.
    EXPECT_FALSE(self.TestDistanceCond(Distance(7, 2, 18, 0, 3)));
    EXPECT_TRUE(self.TestDistanceCond(Distance(7, 2, 18, 1, 3)));
    // Nobody to measure against: false whatever the operator.
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 18, 1, 4)));
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 18, 1, 5)));
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 18, 1, 0)));
    // Subject 0 is the hero.
    ResetHeroes(1);
    cHero& hero = vecHero[0];
    hero.m_nWidth = 16;
    hero.m_nHeight = 24;
    hero.m_dX = 430;
    hero.m_dY = 440;
    EXPECT_TRUE(self.TestDistanceCond(Distance(6, 2, 18, 0, 0)));
    EXPECT_FALSE(self.TestDistanceCond(Distance(6, 2, 17, 0, 0)));
}

TEST_F(CharaCondsTest, ConditionListsDispatchTheCharacterKinds) {
    cChara& self = Make(400, 400);
    self.m_vTarget.At(0) = &Make(410, 400);
    EXPECT_TRUE(cPlayScene::TestCond(CharaCond(5, 0, 5, 0, 1), &self));  // giant factor 1
    EXPECT_TRUE(cPlayScene::TestCond(CharaCond(6, 2, 4, 1, 0), &self));
    EXPECT_TRUE(cPlayScene::TestCond(Distance(0, 0, 0), &self));
    // Without a character (a block before the stage has a hero) none holds.
    EXPECT_FALSE(cPlayScene::TestCond(CharaCond(6, 2, 4, 1, 0), nullptr));
}

class CharaSearchTest : public CharaCondsTest {
protected:
    // A character on the view's row 88 at screen left `left` (its screen centre is left + 16).
    cChara& At(int left, int onScreen = 1, int side = 1) {
        cChara& c = Make(left + 328, 400);
        c.m_bOnScreen = onScreen;
        c.m_nSide = side;
        c.m_nId = static_cast<int>(charas_.size());
        list_.push_back(&c);
        return c;
    }

    cList<cCharaBase*> list_;
};

TEST_F(CharaSearchTest, TheNearestPrefersTheViewInMode0AndTheEarlierOfEquals) {
    // From (100, 88): distances |left + 16 - 100|.
    cChara& farOn = At(300);        // 216, on screen
    cChara& nearOff = At(120, 0);   // 36, off screen
    cChara& nearerOff = At(90, 0);  // 6, off screen
    const CHARAFILTER none;
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ON_SCREEN_FIRST, none), &farOn);
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ALL, none), &nearerOff);
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ON_SCREEN, none), &farOn);
    // Without a candidate on screen mode 0 takes the nearest off screen, mode 2 nobody.
    farOn.m_bPresent = 0;
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ON_SCREEN_FIRST, none), &nearerOff);
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ON_SCREEN, none), nullptr);
    nearerOff.m_bDefeated = 1;
    EXPECT_EQ(FindNearestChara(100, 88, list_, NEAREST_ON_SCREEN_FIRST, none), &nearOff);
    // Two at the same distance (20 on either side of 100): the earlier in the list.
    cList<cCharaBase*> pair;
    cChara& right = At(104);
    cChara& left = At(64);
    pair = {&right, &left};
    EXPECT_EQ(FindNearestChara(100, 88, pair, NEAREST_ALL, none), &right);
    pair = {&left, &right};
    EXPECT_EQ(FindNearestChara(100, 88, pair, NEAREST_ALL, none), &left);
}

TEST_F(CharaSearchTest, FiltersAndTheFirstMatch) {
    cChara& a = At(100);
    cChara& b = At(200);
    cChara& c = At(300);
    a.m_palDef.m_nCharaId = 7;
    b.m_palDef.m_nCharaId = 7;
    c.m_palDef.m_nCharaId = 9;
    a.m_palDef.m_nInvincible = 1;
    b.m_palDef.m_nInvincible = 2;
    c.m_palDef.m_bBlockChara = 1;
    b.m_vStatus.At(3) = 50;
    const auto with = [](auto set) {
        CHARAFILTER f;
        set(f);
        return f;
    };
    const struct {
        CHARAFILTER filter;
        cChara* found;
    } cases[] = {
        {CHARAFILTER{}, &a},
        {with([](CHARAFILTER& f) { f.bCid = 1, f.nCid = 9; }), &c},
        {with([](CHARAFILTER& f) { f.bCid = 1, f.nCid = 8; }), nullptr},
        {with([&](CHARAFILTER& f) { f.bExcludeId = 1, f.nExcludeId = a.m_nId; }), &b},
        {with([](CHARAFILTER& f) { f.bNoInvincible1 = 1; }), &b},
        {with([](CHARAFILTER& f) { f.bNoInvincible1 = f.bNoInvincible2 = 1; }), &c},
        {with([](CHARAFILTER& f) { f.bNoInvincible1 = f.bNoInvincible2 = f.bNoBlockChara = 1; }), nullptr},
        // Status 3 at least 50.
        {with([](CHARAFILTER& f) { f.bStatus = 1, f.nStatusIndex = 3, f.nStatusValue = 50, f.nStatusOp = 2; }), &b},
        // A status the characters do not have matches nobody.
        {with([](CHARAFILTER& f) { f.bStatus = 1, f.nStatusIndex = 9, f.nStatusOp = 2; }), nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(FindFirstChara(list_, cases[i].filter), cases[i].found) << "case " << i;
    }
    // The first match is taken whether present or not, but never a defeated one.
    a.m_bPresent = 0;
    EXPECT_EQ(FindFirstChara(list_, CHARAFILTER{}), &a);
    a.m_bDefeated = 1;
    EXPECT_EQ(FindFirstChara(list_, CHARAFILTER{}), &b);
}

TEST_F(CharaSearchTest, TheLinkListIsSearchedFromTheNewest) {
    cChara& older = At(100, 1, 2);
    cChara& target = At(200, 1, 2);
    cChara& newer = At(300, 1, 3);
    const cVector<CHARALINK> links{{&older, LINK_PARENT}, {&target, LINK_TARGET1}, {&newer, LINK_PARENT}};
    const CHARAFILTER none;
    EXPECT_EQ(FindInLinkList(links, LINK_PARENT, 1, 0, none), &newer);
    EXPECT_EQ(FindInLinkList(links, LINK_PARENT, 0, 2, none), &older);
    EXPECT_EQ(FindInLinkList(links, LINK_TARGET1, 1, 0, none), &target);
    newer.m_bDefeated = 1;
    EXPECT_EQ(FindInLinkList(links, LINK_PARENT, 1, 0, none), &older);
}

}  // namespace
