#include <memory>

#include "CharaTestSupport.h"
#include "game/objects/cCharaBase.h"
#include "shell/cGame.h"

namespace {

using chara_test::PlaySceneTest;

using CharaBaseTest = PlaySceneTest;

cVector<CHARALINK> Links(std::initializer_list<CHARALINK> links) { return cVector<CHARALINK>(links); }

TEST_F(CharaBaseTest, LinkingTwiceRegistersOnce) {
    ResetHeroes(1);
    cHero& hero = vecHero[0];
    cCharaBase parent;
    cCharaBase chara;
    chara.LinkHeroAndParent(&parent);
    chara.LinkHeroAndParent(&parent);
    EXPECT_EQ(chara.m_vTarget[0], &hero);
    EXPECT_EQ(chara.m_pParent, &parent);
    EXPECT_EQ(hero.m_vLinkedBy, Links({{&chara, LINK_TARGET1}}));
    EXPECT_EQ(parent.m_vLinkedBy, Links({{&chara, LINK_PARENT}}));

    // Without a hero the target stays empty.
    ResetHeroes(0);
    EXPECT_EQ(chara.m_vTarget[0], nullptr);  // the hero's destruction cleared it
    cCharaBase other;
    other.LinkHeroAndParent(nullptr);
    EXPECT_EQ(other.m_vTarget[0], nullptr);
    EXPECT_EQ(other.m_pParent, nullptr);
}

TEST_F(CharaBaseTest, DestructionUnlinksBothWays) {
    auto parent = std::make_unique<cCharaBase>();
    auto first = std::make_unique<cCharaBase>();
    auto second = std::make_unique<cCharaBase>();
    first->LinkHeroAndParent(parent.get());
    second->LinkHeroAndParent(parent.get());
    // The second child targets the first with its target 3; the first targets the parent with target 2.
    second->m_vTarget[2] = first.get();
    first->m_vLinkedBy.push_back({second.get(), 2});
    first->m_vTarget[1] = parent.get();
    parent->m_vLinkedBy.push_back({first.get(), 1});

    first.reset();
    EXPECT_EQ(parent->m_vLinkedBy, Links({{second.get(), LINK_PARENT}}));
    EXPECT_EQ(second->m_vTarget[2], nullptr);

    parent.reset();
    EXPECT_EQ(second->m_pParent, nullptr);
    EXPECT_EQ(second->m_vLinkedBy, Links({}));

    // A copy that names others while no one names it (as the temporary a character is built on before it
    // goes into the list) leaves their relations alone when it goes.
    auto chara = std::make_unique<cCharaBase>();
    auto copy = std::make_unique<cCharaBase>();
    chara->LinkHeroAndParent(second.get());
    copy->CopyFrom(*chara);
    copy.reset();
    EXPECT_EQ(second->m_vLinkedBy, Links({{chara.get(), LINK_PARENT}}));
    EXPECT_EQ(chara->m_pParent, second.get());
}

TEST_F(CharaBaseTest, ChangeHP) {
    const struct {
        int maxHp, hp, invincible, amount, force, animate;
        int hpAfter, result, gaugeFrames, gaugeValue;
        double gaugeChange;
    } cases[] = {
        // An invulnerable character takes damage only when forced; a heal always applies.
        {10, 10, 1, -5, 0, 1, 10, 0, 0, 0, 0},
        {10, 10, 1, -5, 1, 1, 5, 0, 120, 25, -25},    // 5 x 50 / 10; -5 x 50 / 10
        {10, 5, 2, 2, 0, 1, 7, 0, 120, 35, 10},
        {10, 10, 1, 0, 0, 1, 10, 0, 0, 0, 0},
        // A heal is cut to what is missing: +100 with 3 missing adds 3.
        {40, 37, 0, 100, 0, 1, 40, 0, 120, 50, 3.75},  // 3 x 50 / 40
        {40, 37, 0, 100, 0, 0, 40, 0, 0, 0, 0},
        // At 0 HP the result is 1 and no gauge moves.
        {10, 3, 0, -5, 0, 1, 0, 1, 0, 0, 0},
        {10, 3, 0, -3, 0, 1, 0, 1, 0, 0, 0},
        {10, 7, 0, 0, 0, 1, 7, 0, 0, 0, 0},
        {0, 0, 0, 5, 0, 1, 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        cCharaBase chara;
        chara.m_palDef.m_nMaxHp = c.maxHp;
        chara.m_palDef.m_nInvincible = static_cast<int8_t>(c.invincible);
        chara.m_nHP = c.hp;
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " amount " << c.amount << " force " << c.force);
        EXPECT_EQ(chara.ChangeHP(c.amount, c.force, c.animate), c.result);
        EXPECT_EQ(chara.m_nHP, c.hpAfter);
        EXPECT_EQ(chara.m_gaugeHP.nFrames, c.gaugeFrames);
        EXPECT_EQ(chara.m_gaugeHP.nValue, c.gaugeValue);
        EXPECT_DOUBLE_EQ(chara.m_gaugeHP.dChange, c.gaugeChange);
        EXPECT_DOUBLE_EQ(chara.m_gaugeHP.dStep, c.gaugeChange / 60);
    }
}

TEST_F(CharaBaseTest, ChangeSP) {
    const struct {
        int maxSp, sp, amount;
        int spAfter, result, gaugeFrames, gaugeValue;
        double gaugeChange;
    } cases[] = {
        // Without SP the answer is always 1.
        {0, 0, 5, 0, 1, 0, 0, 0},
        {0, 0, -5, 0, 1, 0, 0, 0},
        // Running out of SP is no failure; invulnerability does not protect SP.
        {20, 10, -15, 0, 0, 0, 0, 0},
        {20, 10, 4, 14, 0, 120, 35, 10},  // 14 x 50 / 20; 4 x 50 / 20
        {20, 18, 9, 20, 0, 120, 50, 5},   // cut to 2
    };
    for (const auto& c : cases) {
        cCharaBase chara;
        chara.m_palDef.m_nMaxSp = c.maxSp;
        chara.m_palDef.m_nInvincible = 1;
        chara.m_nSP = c.sp;
        SCOPED_TRACE(testing::Message() << "max " << c.maxSp << " sp " << c.sp << " amount " << c.amount);
        EXPECT_EQ(chara.ChangeSP(c.amount, 1), c.result);
        EXPECT_EQ(chara.m_nSP, c.spAfter);
        EXPECT_EQ(chara.m_gaugeSP.nFrames, c.gaugeFrames);
        EXPECT_EQ(chara.m_gaugeSP.nValue, c.gaugeValue);
        EXPECT_DOUBLE_EQ(chara.m_gaugeSP.dChange, c.gaugeChange);
    }
}

TEST_F(CharaBaseTest, CrushedBetweenClosingTouchers) {
    const struct {
        int low, high;
        double speedLow, speedHigh;
        bool crushed;
    } cases[] = {
        {1, 1, 0, 0, false},        // both stand still
        {1, 1, 1e-9, -1e-9, false}, // within 1e-8 of standing
        {1, 1, 1, 0, true},
        {1, 1, 0, -1, true},
        {1, 1, 1, 1, true},   // moving together, the lower one pushing
        {1, 1, -1, -2, true},
        {1, 1, 0.5, 1, false},  // moving apart
        {1, 0, 1, 0, false},
        {0, 1, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << c.high << " " << c.speedLow << " " << c.speedHigh);
        cGameObj lowToucher, highToucher;
        lowToucher.m_dSpeedX = lowToucher.m_dSpeedY = c.speedLow;
        highToucher.m_dSpeedX = highToucher.m_dSpeedY = c.speedHigh;
        cCharaBase chara;
        if (c.low) chara.SetContactLeft(lowToucher), chara.SetContactAbove(lowToucher);
        if (c.high) chara.SetContactRight(highToucher), chara.SetContactBelow(highToucher);
        EXPECT_EQ(chara.IsCrushedX(), c.crushed);
        EXPECT_EQ(chara.IsCrushedY(), c.crushed);
        chara.ClearContacts();
        EXPECT_FALSE(chara.IsCrushedX());
    }

    // Projects without stored touch speeds never crush by speed.
    recSystem.m_bCompat912 = 1;
    cGameObj pusher;
    pusher.m_dSpeedX = 2;
    cCharaBase chara;
    chara.SetContactLeft(pusher);
    chara.SetContactRight(cGameObj());
    EXPECT_EQ(chara.m_dTouchSpeedLeft, 0);
    EXPECT_FALSE(chara.IsCrushedX());
}

TEST_F(CharaBaseTest, AdjustYOnRescaleKeepsOneBottom) {
    // Unit hit box 24 high in a 32-high graphic whose top lies 4 above the hit box: keeping the graphic's
    // bottom moves y by d x (32 - 4), keeping the hit box's bottom by d x 24.
    const struct {
        int noWindow, keepsHitBottom, flag, scale, oldScale;
        double y;
    } cases[] = {
        {0, 0, 1, 2, 1, 100 - 28}, {0, 0, 0, 2, 1, 100 - 24}, {0, 1, 1, 2, 1, 100 - 28},
        {1, 1, 1, 2, 1, 100 - 24}, {1, 0, 0, 2, 1, 100 - 28}, {0, 0, 1, 3, 1, 100 - 56},
        {0, 0, 0, 1, 2, 100 + 24}, {0, 0, 1, 2, 2, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noWindow << c.keepsHitBottom << c.flag << " " << c.scale << "/"
                                        << c.oldScale);
        recSystem.m_bCompat831 = c.noWindow;
        recSystem.m_bCompat261 = c.keepsHitBottom;
        cCharaBase chara;
        chara.m_nUnitHeight = 24;
        chara.m_nUnitDrawH = 32;
        chara.m_nUnitDrawOffY = 4;
        chara.m_dY = 100;
        chara.AdjustYOnRescale(c.scale, c.oldScale, c.flag);
        EXPECT_EQ(chara.m_dY, c.y);
    }
}

TEST_F(CharaBaseTest, SetAnimSetBuildsLoopingListsInFrames) {
    cAnimeSetData set;
    set.m_vState[0].ResetFrames(3);
    for (int k = 0; k < 3; ++k) {
        set.m_vState[0].m_vFrame[k].m_nCell = 7 + k;
        set.m_vState[0].m_vFrame[k].m_nTime = k + 1;  // tenths of a second
    }
    set.m_vState[1].ResetFrames(0);
    recDatabase.m_vAnimeSet = {cAnimeSetData(), set};

    cCharaBase chara;
    chara.m_seqAnim.m_nList = 1;
    chara.m_seqAnim.m_nFrame = 2;
    chara.m_seqAnim.m_nTick = 5;
    chara.SetAnimSet(1, 0);
    EXPECT_EQ(chara.m_palDef.m_nAnimeSet, 1);
    ASSERT_EQ(chara.m_seqAnim.m_vList.size(), 4u);
    const cVector<ANIMFRAME>& list = chara.m_seqAnim.m_vList[0];
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], (ANIMFRAME{7, 6, 1}));
    EXPECT_EQ(list[1], (ANIMFRAME{8, 12, 1}));
    EXPECT_EQ(list[2], (ANIMFRAME{9, 18, 1}));
    EXPECT_EQ(list[3], (ANIMFRAME{ANIM_LOOP, 0, 1}));
    // The list stays, the frame and tick start over; the empty animation shows frame 0.
    EXPECT_EQ(chara.m_seqAnim.m_nList, 1);
    EXPECT_EQ(chara.m_seqAnim.m_nFrame, 0);
    EXPECT_EQ(chara.m_seqAnim.m_nTick, 0);
    EXPECT_EQ(chara.m_seqAnim.Step(), 0);

    // Played through: 6 frames of 7, 12 of 8, 18 of 9, then 7 again.
    chara.m_seqAnim.Play(0, 1);
    std::vector<int> shown;
    for (int i = 0; i < 37; ++i) shown.push_back(chara.m_seqAnim.Step());
    std::vector<int> expected(5, 7);
    expected.insert(expected.end(), 12, 8);
    expected.insert(expected.end(), 18, 9);
    expected.insert(expected.end(), 2, 7);
    EXPECT_EQ(shown, expected);

    // The same set again changes nothing unless forced.
    chara.m_seqAnim.m_vList.clear();
    chara.SetAnimSet(1, 0);
    EXPECT_TRUE(chara.m_seqAnim.m_vList.empty());
    chara.SetAnimSet(1, 1);
    EXPECT_EQ(chara.m_seqAnim.m_vList.size(), 4u);
}

TEST_F(CharaBaseTest, DeathDisplayWithoutEffect) {
    gameMain.m_nFps = 60;
    cCharaBase computer;
    computer.m_bComputer = 1;
    EXPECT_EQ(computer.DrawDeath(nullptr, 0), 1);
    EXPECT_EQ(computer.DrawDeath(nullptr, 1), 1);

    // A player's character shows its death for one second of unfrozen draws: the 61st ends it.
    cCharaBase player;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(player.DrawDeath(nullptr, 1), 0);
    EXPECT_EQ(player.m_nDeathFrames, 0);
    for (int i = 1; i <= 60; ++i) ASSERT_EQ(player.DrawDeath(nullptr, 0), 0) << i;
    EXPECT_EQ(player.DrawDeath(nullptr, 0), 1);
}

TEST_F(CharaBaseTest, ResetStateFromEntry) {
    cCharaPalette entry;
    entry.m_nMaxHp = 30;
    entry.m_nMaxSp = 12;
    entry.m_bScrollSync = 1;
    entry.m_nSight = 3;
    entry.m_nStopEase = 32;
    cCharaBase parent;
    cCharaBase chara;
    chara.m_vTarget[2] = &parent;
    chara.m_bDefeated = 1;
    chara.m_nLastBlockSide = 1;
    chara.m_bFalling = 0;
    chara.m_nHP = 1;
    chara.ResetState(&entry, 40.5, 64, 3, &parent);
    EXPECT_EQ(chara.m_nGroupIndex, 3);
    EXPECT_EQ(chara.m_vTarget, cVector<cCharaBase*>(4, nullptr));
    EXPECT_EQ(chara.m_pParent, nullptr);
    EXPECT_EQ(chara.m_vLetterOn, cVector<uint8_t>(27, 0));
    EXPECT_EQ(chara.m_vStatus, cVector<int32_t>(9, 0));
    EXPECT_EQ(chara.m_dStartX, 40.5);
    EXPECT_EQ(chara.m_dStartY, 64);
    EXPECT_EQ(chara.m_bDefeated, 0);
    EXPECT_EQ(chara.m_nLastBlockSide, -1);
    EXPECT_EQ(chara.m_bFalling, 1);
    EXPECT_EQ(chara.m_nHP, 30);
    EXPECT_EQ(chara.m_nSP, 12);
    EXPECT_EQ(chara.m_bFollowScroll, 1);
    EXPECT_EQ(chara.m_nSightShift, 48);
    EXPECT_DOUBLE_EQ(chara.m_dFriction, 32 * 0.01 / 16);  // hit-test level 4: b^2 = 16
    EXPECT_EQ(chara.m_seqAnim.m_vList.size(), recDatabase.m_vAnimeSet[0].m_vState.size());
}

}  // namespace
