// Hits between the sides of play: shots and swords against characters (damage, hit list, vanishing,
// the hit checks of a frame), characters touching characters, attacks erasing each other, the
// triggers of both parties, the protection after damage, and the defeats.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "../game/events/FlowTestSupport.h"
#include "SoundRecorder.h"
#include "data/event/CmdParams.h"
#include "game/events/StateCmds.h"
#include "game/objects/cShot.h"
#include "game/presentation/cEffect.h"
#include "game/world/SoundRequest.h"

namespace {


class HitsTest : public flow_test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The stage record comes back whole with the fixture's stage.
        std::fill(std::begin(recStage.m_nInvincibleTime), std::end(recStage.m_nInvincibleTime), 0);
        recStage.m_nContactLevel = 0;
        hero_ = &vecHero[0];
        hero_->m_nSide = 0;
        hero_->m_palDef.m_nMaxHp = hero_->m_nHP = 10;
        Rebuild(1);
        recorder_.emplace();
    }
    void TearDown() override {
        recorder_.reset();
        FlowTest::TearDown();
    }

    cPlayScene& Scene() { return *lpPlayScene; }
    const std::vector<int>& Sounds() const { return recorder_->slots; }
    void ClearShots() {
        Scene().m_listShot.clear();
        for (cList<cShot*>& side : Scene().m_vSideAttack) side.clear();
    }
    // A new scene at hit-test level `level` holding the hero, in its first sub-step.
    void Rebuild(int level) {
        UseHitLevel(level);
        Scene().m_nMoveStep = 1;
        Scene().m_vSideChara[0].push_back(hero_);
    }

    // A computer character of `side` with a 32 x 32 hit box, body and attack rectangle at (x, y),
    // with a flow waiting on each of the triggers given.
    cChara& Chara(double x, double y, int hp, int side = 1, std::initializer_list<int> triggers = {}) {
        cCharaPalette entry;
        entry.m_nMaxHp = hp;
        entry.m_nSide = static_cast<int8_t>(side);
        for (const int t : triggers) entry.m_vFlow.push_back(flow_test::Flow(t, {flow_test::Cmd(CMD_WAIT, "wait", 10)}));
        cChara& c = stage_->AddChara(entry, x, y);
        c.m_bOnScreen = 1;
        return c;
    }
    // The triggers whose flows run.
    static std::vector<int> Started(const cCharaBase& c) {
        std::vector<int> started;
        for (const cFlowRun& run : c.m_vFlowRun)
            if (run.m_bRunning) started.push_back(run.m_pFlow->m_nTrigger);
        return started;
    }
    // A 16 x 16 shot of the hero at (x, y) with its hit rectangle over all of it, of side `side`.
    cShot& Shot(double x, double y, cEdShot s, int side = 0) {
        s.m_bSideFromUser = 0;
        s.m_nSide = static_cast<int8_t>(side);
        SHOTLAUNCH launch;
        launch.nX = static_cast<int>(x);
        launch.nY = static_cast<int>(y);
        cShot prepared;
        prepared.Init(Scene().m_nObjectId++, hero_, CMD_SHOT, s, launch);
        cShot& shot = AppendShot(Scene().m_listShot, prepared);
        AddObjLinkOnce(*hero_, {&shot, OBJLINK_OWNER});
        shot.m_bOnScreen = 1;
        return shot;
    }
    static cEdShot Power(int power) {
        cEdShot s;
        s.m_nPower = power;
        return s;
    }

    cHero* hero_ = nullptr;
    std::optional<testing_support::SoundRecorder> recorder_;
};

TEST_F(HitsTest, AShotThatDoesNotVanishDamagesEveryOverlappingEnemyOnceAndNeverAgain) {
    cChara& a = Chara(400, 400, 10);
    cChara& b = Chara(400, 400, 10);
    Shot(408, 408, Power(3));
    EXPECT_EQ(Scene().ProcessHits(), 0);
    EXPECT_EQ(a.m_nHP, 7);
    EXPECT_EQ(b.m_nHP, 7);
    EXPECT_EQ(Sounds(), (std::vector<int>{SE_DAMAGE, SE_DAMAGE}));
    for (int n = 0; n < 3; ++n) Scene().ProcessHits();
    EXPECT_EQ(a.m_nHP, 7);
    EXPECT_EQ(b.m_nHP, 7);
    EXPECT_EQ(Scene().m_listShot.size(), 1u);
    EXPECT_EQ(Scene().m_listShot.front().m_listHit.size(), 2u);
    EXPECT_EQ(Scene().m_bHitBusy, 0);
}

TEST_F(HitsTest, AShotThatVanishesOnHitDamagesTheWholeSideFirstOrPassesWhereItMay) {
    struct Case {
        const char* name;
        int pierce, pierceBlock;
        bool block;  // the enemies are block characters
        bool stays;
    } cases[] = {
        {"vanishes", 0, 0, false, false},
        {"passes characters", 1, 0, false, true},
        {"does not pass characters as block characters", 0, 1, false, false},
        {"passes block characters", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        listChara.clear();
        Scene().m_vSideChara[1].clear();
        ClearShots();
        cChara& a = Chara(400, 400, 10);
        cChara& b = Chara(400, 400, 10);
        a.m_palDef.m_bBlockChara = b.m_palDef.m_bBlockChara = c.block ? 1 : 0;
        cEdShot s = Power(3);
        s.m_bShotOptL = 1;
        s.m_nPierce = static_cast<int8_t>(c.pierce);
        s.m_nPierceB = static_cast<int8_t>(c.pierceBlock);
        Shot(408, 408, s);
        Scene().ProcessHits();
        EXPECT_EQ(a.m_nHP, 7) << c.name;
        EXPECT_EQ(b.m_nHP, 7) << c.name;
        EXPECT_EQ(Scene().m_listShot.size(), c.stays ? 1u : 0u) << c.name;
        EXPECT_EQ(Scene().m_vSideAttack[0].size(), c.stays ? 1u : 0u) << c.name;
    }
}

TEST_F(HitsTest, ADamagedCharacterIsProtectedForItsGeneralTime) {
    recStage.m_nInvincibleTime[3] = 2;  // computer characters: 2 frames of 1 sub-step
    cChara& a = Chara(400, 400, 10);
    Shot(408, 408, Power(1));
    Shot(408, 408, Power(1));
    Scene().ProcessHits();
    // The first shot hit; the second met a protected character.
    EXPECT_EQ(a.m_nHP, 9);
    EXPECT_EQ(a.m_nHitInvincible, 2);
    a.TickHitInvincibility();
    Scene().ProcessHits();
    EXPECT_EQ(a.m_nHP, 9);
    a.TickHitInvincibility();
    Scene().ProcessHits();
    EXPECT_EQ(a.m_nHP, 8);
}

TEST_F(HitsTest, WithOneHitCheckAFrameShotsHitOnlyInTheScheduledSubStepButContactsInEvery) {
    Rebuild(2);
    recStage.m_nContactLevel = 1;
    Scene().m_vHitCheck = {1, 0};
    cChara& target = Chara(400, 400, 10);
    Shot(408, 408, Power(1));
    cChara& toucher = Chara(700, 400, 10, 2);
    cChara& touched = Chara(710, 400, 10, 3);
    toucher.m_palDef.m_nPower = 2;
    Scene().m_nMoveStep = 2;
    Scene().ProcessHits();
    EXPECT_EQ(target.m_nHP, 10);
    EXPECT_EQ(touched.m_nHP, 8);
    Scene().m_nMoveStep = 1;
    Scene().ProcessHits();
    EXPECT_EQ(target.m_nHP, 9);
    EXPECT_EQ(toucher.m_nHP, 10);
}

TEST_F(HitsTest, TwoErasableAttacksOfEqualStrengthBothVanishOtherwiseTheWeakerOne) {
    struct Case {
        int erasableV, strengthV, erasableW, strengthW;
        bool vStays, wStays;
    } cases[] = {
        {1, 3, 1, 3, false, false},
        {1, 2, 1, 5, false, true},
        {1, 5, 1, 2, true, false},
        {1, 9, 0, 1, false, true},
        {0, 1, 1, 9, true, false},
        {0, 1, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        ClearShots();
        cEdShot v, w;
        v.m_bShotVsShot = static_cast<int8_t>(c.erasableV);
        v.m_nVanish = static_cast<int8_t>(c.strengthV);
        w.m_bShotVsShot = static_cast<int8_t>(c.erasableW);
        w.m_nVanish = static_cast<int8_t>(c.strengthW);
        cShot& shotV = Shot(400, 400, v, 0);
        cShot& shotW = Shot(410, 405, w, 1);
        Scene().ProcessHits();
        auto alive = [&](const cShot* s) {
            return std::any_of(Scene().m_listShot.begin(), Scene().m_listShot.end(),
                               [s](const cShot& x) { return &x == s; });
        };
        EXPECT_EQ(alive(&shotV), c.vStays) << c.strengthV << " " << c.strengthW;
        EXPECT_EQ(alive(&shotW), c.wStays) << c.strengthV << " " << c.strengthW;
        EXPECT_EQ(Scene().m_vSideAttack[0].size() + Scene().m_vSideAttack[1].size(), Scene().m_listShot.size());
    }
}

TEST_F(HitsTest, DamageIsPowerLessDefenceNeverBelowZeroAndANegativePowerHeals) {
    struct Case {
        int power, defence, invincible;
        int hp, damage;
        std::vector<int> triggers;
    } cases[] = {
        {5, 8, 0, 6, 0, {1}},
        {10, 15, 0, 6, 0, {1}},
        {9, 4, 0, 1, 5, {1, 2}},
        // A power of -5 heals 5 whatever the defence; no damage trigger.
        {-5, 8, 0, 10, -5, {1}},
        // An invincible character keeps its HP and reports no damage; a heal still applies.
        {9, 0, 1, 6, 0, {1}},
        {-2, 0, 1, 8, 0, {1}},
        // Without power the damage triggers do not fire.
        {0, 0, 0, 6, 0, {}},
    };
    for (const Case& c : cases) {
        listChara.clear();
        Scene().m_vSideChara[1].clear();
        cChara& q = Chara(400, 400, 10, 1, {1, 2});
        q.m_nHP = 6;
        q.m_palDef.m_nDefence = c.defence;
        q.m_palDef.m_nInvincible = static_cast<int8_t>(c.invincible);
        cShot shot;
        SHOTLAUNCH launch;
        shot.Init(0, hero_, CMD_SHOT, Power(c.power), launch);
        int damage = -1, impacted = -1;
        EXPECT_EQ(q.TakeShotAttack(shot, damage, impacted), 0);
        q.FireShotHitTriggers(shot, damage, impacted);
        EXPECT_EQ(q.m_nHP, c.hp) << c.power << " " << c.defence;
        EXPECT_EQ(damage, c.damage) << c.power << " " << c.defence;
        EXPECT_EQ(impacted, 0);
        EXPECT_EQ(Started(q), c.triggers) << c.power << " " << c.defence;
        // The same numbers for a character's contact attack.
        cChara attacker;
        attacker.m_palDef.m_nPower = c.power;
        q.m_nHP = 6;
        EXPECT_EQ(q.TakeCharaAttack(attacker, damage, impacted), 0);
        EXPECT_EQ(q.m_nHP, c.hp);
        EXPECT_EQ(damage, c.damage);
    }
}

TEST_F(HitsTest, AToldOwnerHearsOfItsShotsHitsOnlyFromItsFlowsOfTheShotsFlowId) {
    // The owner's flows of triggers 20, 21 and 24, two of them with flow ID 3.
    cCharaPalette& def = hero_->m_palDef;
    def.m_vFlow.clear();
    def.m_vFlow.push_back(flow_test::Flow(TRIGGER_ATTACK_DAMAGE_SET, {flow_test::Cmd(CMD_WAIT, "w", 10)}, 0, 3));
    def.m_vFlow.push_back(flow_test::Flow(TRIGGER_ATTACK_DAMAGE, {flow_test::Cmd(CMD_WAIT, "w", 10)}, 0, 4));
    def.m_vFlow.push_back(flow_test::Flow(TRIGGER_ATTACK_HIT, {flow_test::Cmd(CMD_WAIT, "w", 10)}, 0, 3));
    hero_->m_vLetterOn.assign(LETTER_COUNT, 0);
    hero_->m_vLetterSet.assign(LETTER_COUNT, 0);
    hero_->m_vLetterBlock.assign(LETTER_COUNT, 0);
    hero_->SetupFlows(def.m_vFlow, 0, -1);
    cChara& q = Chara(400, 400, 10, 1, {TRIGGER_HIT_SHOT});
    cEdShot s = Power(3);
    s.m_bSummonerAttack = 1;
    s.m_nSummonerFlowId = 3;
    Shot(408, 408, s);
    Scene().ProcessHits();
    EXPECT_EQ(Started(q), std::vector<int>{TRIGGER_HIT_SHOT});
    EXPECT_EQ(Started(*hero_), (std::vector<int>{TRIGGER_ATTACK_DAMAGE_SET, TRIGGER_ATTACK_HIT}));
}

TEST_F(HitsTest, ProtectionCountsSubStepsAndAnAttackersEntryOutlastsTheGeneralTime) {
    Rebuild(2);
    // Computer characters: 30 frames against the attacker, 10 in general; 2 sub-steps a frame.
    recStage.m_nInvincibleTime[2] = 30;
    recStage.m_nInvincibleTime[3] = 10;
    recStage.m_nInvincibleTime[1] = 60;
    cChara& c = Chara(0, 0, 10);
    c.AddHitInvincibility(7);
    int general = 0, against7 = 0;
    for (int step = 0; step < 100; ++step) {
        general += c.IsHitInvincible() ? 1 : 0;
        against7 += c.IsHitInvincibleTo(7) ? 1 : 0;
        c.TickHitInvincibility();
    }
    EXPECT_EQ(general, 20);
    EXPECT_EQ(against7, 60);
    EXPECT_TRUE(c.m_listHitInvincible.empty());
    // The player's character: 60 frames are 120 steps.
    hero_->StartHitInvincibility();
    EXPECT_EQ(hero_->m_nHitInvincible, 120);
    // A time of 0 gives no general protection, but an attacker's entry of 0 holds until the next tick.
    recStage.m_nInvincibleTime[2] = recStage.m_nInvincibleTime[3] = 0;
    c.AddHitInvincibility(8);
    EXPECT_FALSE(c.IsHitInvincible());
    EXPECT_TRUE(c.IsHitInvincibleTo(8));
    c.TickHitInvincibility();
    EXPECT_FALSE(c.IsHitInvincibleTo(8));
}

TEST_F(HitsTest, TouchingCharactersHurtEachOtherAndAreProtectedAgainstEachOther) {
    recStage.m_nInvincibleTime[2] = 30;
    cChara& u = Chara(400, 400, 10, 1, {TRIGGER_HIT_CHARA, 1, 2});
    cChara& w = Chara(410, 400, 10, 2, {TRIGGER_HIT_CHARA, 1, 2});
    u.m_palDef.m_nPower = 3;
    Scene().ProcessHits();
    // Only W's contact takes an attack; both touch.
    EXPECT_EQ(u.m_nHP, 10);
    EXPECT_EQ(w.m_nHP, 7);
    EXPECT_EQ(Started(u), std::vector<int>{TRIGGER_HIT_CHARA});
    EXPECT_EQ(Started(w), (std::vector<int>{TRIGGER_HIT_CHARA, 1, 2}));
    EXPECT_EQ(Sounds(), std::vector<int>{SE_DAMAGE});
    EXPECT_TRUE(w.IsHitInvincibleTo(u.m_nId));
    EXPECT_FALSE(u.IsHitInvincibleTo(w.m_nId));
    Scene().ProcessHits();
    EXPECT_EQ(w.m_nHP, 7) << "protected against U";
}

TEST_F(HitsTest, ACharacterDefeatedInAContactTouchesNoOneAfter) {
    // U (400-432) overlaps W1 (410-442) and W2 (420-452) of the other side; W1's contact defeats it
    // (3 - 5 < 0) while U's power takes 1 from W1. W2 comes after W1 in the list and is never touched.
    cChara& u = Chara(400, 400, 3, 1, {TRIGGER_HIT_CHARA});
    cChara& w1 = Chara(410, 400, 10, 2, {TRIGGER_HIT_CHARA});
    cChara& w2 = Chara(420, 400, 10, 2, {TRIGGER_HIT_CHARA});
    u.m_palDef.m_nPower = 1;
    w1.m_palDef.m_nPower = 5;
    EXPECT_EQ(Scene().ProcessHits(), 0);
    EXPECT_EQ(u.m_bDefeated, 1);
    EXPECT_EQ(w1.m_nHP, 9);
    EXPECT_EQ(w2.m_nHP, 10);
    EXPECT_EQ(Started(w1), std::vector<int>{TRIGGER_HIT_CHARA});
    EXPECT_EQ(Started(w2), std::vector<int>{});
    EXPECT_EQ(Sounds(), (std::vector<int>{SE_DAMAGE, SE_CHARA_DEFEATED}));
}

TEST_F(HitsTest, AnAttackersHitEffectStartsInTheMiddleOfTheOverlapOfBothRectangles) {
    // Effect 1 is a 16 x 16 animation; the effect starts within 4 pixels of the overlap's middle.
    const cVector<cEffectData> effects = recDatabase.m_vEffect;
    const cVector<cVector<ANIMFRAME>> table = vecEffectTbl;
    recDatabase.m_vEffect.resize(2);
    recDatabase.m_vEffect[1].m_nCellW = recDatabase.m_vEffect[1].m_nCellH = 16;
    vecEffectTbl.resize(2);
    Scene().m_listEffect.clear();
    cChara& u = Chara(400, 400, 10, 1);
    Chara(410, 400, 10, 2);
    u.m_palDef.m_nPower = 3;
    u.m_palDef.m_nHitEffect = 1;
    Scene().ProcessHits();
    ASSERT_EQ(Scene().m_listEffect.size(), 1u);
    const cEffect& contact = Scene().m_listEffect.front();
    EXPECT_EQ(contact.m_nId, 1);
    // The overlap runs over x 410-431, y 400-431: its middle less half the effect is (413, 408).
    EXPECT_LE(std::abs(contact.m_dX - 413), 4);
    EXPECT_LE(std::abs(contact.m_dY - 408), 4);

    cEdShot s = Power(1);
    s.m_nEffect = 1;
    cChara& target = Chara(100, 100, 10);
    Shot(110, 110, s);
    Scene().ProcessHits();
    EXPECT_EQ(target.m_nHP, 9);
    ASSERT_EQ(Scene().m_listEffect.size(), 2u);
    EXPECT_LE(std::abs(Scene().m_listEffect.back().m_dX - 110), 4) << "the shot's 16 x 16 box lies inside the body";
    Scene().m_listEffect.clear();
    recDatabase.m_vEffect = effects;
    vecEffectTbl = table;
}

TEST_F(HitsTest, ACharacterDefeatedByAShotDiesAndItsScoreIsAwarded) {
    recPlayState.m_nScore = 50;
    cChara& q = Chara(400, 400, 3);
    q.m_palDef.m_nScore = -100;
    Shot(408, 408, Power(5));
    EXPECT_EQ(Scene().ProcessHits(), 0);
    EXPECT_EQ(q.m_bDefeated, 1);
    EXPECT_EQ(recPlayState.m_nScore, 0) << "50 - 100 is held at 0";
    EXPECT_EQ(Sounds(), std::vector<int>{SE_CHARA_DEFEATED});
    // A score 10 below the limit and 50 more.
    recPlayState.m_nScore = 999989;
    cChara& r = Chara(400, 400, 3);
    r.m_palDef.m_nScore = 50;
    r.OnDefeated();
    EXPECT_EQ(recPlayState.m_nScore, 999999);
}

TEST_F(HitsTest, AShotThatDefeatsTheHeroEndsTheHitsWithTheHerosDeath) {
    cChara& enemy = Chara(0, 0, 10);
    cEdShot s = Power(20);
    // An enemy's shot over the hero's body.
    HITRECT& body = hero_->m_rcBody;
    body.dLeft = 600;
    body.dTop = 400;
    body.dRight = 615;
    body.dBottom = 415;
    SHOTLAUNCH launch;
    launch.nX = 600;
    launch.nY = 400;
    s.m_bSideFromUser = 1;
    cShot prepared;
    prepared.Init(50, &enemy, CMD_SHOT, s, launch);
    cShot& shot = AppendShot(Scene().m_listShot, prepared);
    AddObjLinkOnce(enemy, {&shot, OBJLINK_OWNER});
    shot.m_bOnScreen = 1;
    hero_->m_bPresent = hero_->m_bOnScreen = 1;
    EXPECT_EQ(Scene().ProcessHits(), 2);
    EXPECT_EQ(Scene().m_bHitBusy, 0) << "cleared on the early return too";
}

// Where the command of the test's death flow puts characters: each to its point, as a warp would.
struct MOVETO {
    cCharaBase* chara;
    double x, y;
};
std::vector<MOVETO> moves;

int MoveCharas(cCharaBase*, cCmdRun*) {
    for (const MOVETO& m : moves) {
        m.chara->m_dX = m.x;
        m.chara->m_dY = m.y;
        m.chara->ClampX();
        m.chara->ClampY();
    }
    return 0;
}

TEST_F(HitsTest, CharactersMovedByTheFlowsOfAHitAreHitByTheRestOfTheAttacksInListOrder) {
    // Ten enemies, enough for a crowd: the first dies of the first shot, and its death flow moves the
    // fourth into that shot's path and the ninth into the second shot's.
    flow_test::ScopedHandler move(CMD_CODE, MoveCharas);
    std::vector<cChara*> q;
    for (int i = 0; i < 10; ++i) q.push_back(&Chara(40 * i, 100, i == 0 ? 1 : 10));
    cChara& first = *q[0];
    first.m_palDef.m_vFlow.push_back(flow_test::Flow(TRIGGER_DEATH, {flow_test::Cmd(CMD_CODE, "move")}));
    first.SetupFlows(first.m_palDef.m_vFlow, 0, -1);
    // The sixth stands in the first shot's path from the start, the others far from both shots.
    first.m_dX = q[5]->m_dX = 400;
    first.m_dY = q[5]->m_dY = 400;
    for (cChara* c : {&first, q[5]}) {
        c->ClampX();
        c->ClampY();
    }
    moves = {{q[3], 400, 400}, {q[8], 600, 400}};
    cShot& near = Shot(408, 408, Power(1));
    cShot& far = Shot(608, 408, Power(1));
    EXPECT_EQ(Scene().ProcessHits(), 0);
    moves.clear();
    // The first shot: the first enemy (defeated), then the fourth and the sixth in list order; the
    // second shot: the ninth, moved there before it was tested.
    EXPECT_EQ(std::vector<cCharaBase*>(near.m_listHit.begin(), near.m_listHit.end()),
              (std::vector<cCharaBase*>{q[0], q[3], q[5]}));
    EXPECT_EQ(std::vector<cCharaBase*>(far.m_listHit.begin(), far.m_listHit.end()), std::vector<cCharaBase*>{q[8]});
    EXPECT_EQ(first.m_bDefeated, 1);
    std::vector<int> hp;
    for (const cChara* c : q) hp.push_back(c->m_nHP);
    EXPECT_EQ(hp, (std::vector<int>{0, 10, 10, 9, 10, 9, 10, 10, 9, 10}));
    EXPECT_EQ(Sounds(), (std::vector<int>{SE_CHARA_DEFEATED, SE_DAMAGE, SE_DAMAGE, SE_DAMAGE}));
}

cShot* removed = nullptr;

int RemoveMarkedShot(cCharaBase*, cCmdRun*) {
    RemoveShot(*removed);
    return 0;
}

TEST_F(HitsTest, AShotRemovedByTheFlowsOfAHitHitsNothingMoreAndIsGoneAfterTheHits) {
    // The first enemy dies of the first shot; its death flow removes the second shot, which would have
    // hit the second enemy, and which stays in the lists until the attacks have been taken.
    flow_test::ScopedHandler remove(CMD_CODE, RemoveMarkedShot);
    cChara& first = Chara(400, 400, 1);
    first.m_palDef.m_vFlow.push_back(flow_test::Flow(TRIGGER_DEATH, {flow_test::Cmd(CMD_CODE, "remove")}));
    first.SetupFlows(first.m_palDef.m_vFlow, 0, -1);
    cChara& second = Chara(100, 100, 10);
    cShot& kept = Shot(408, 408, Power(1));
    removed = &Shot(108, 108, Power(1));
    EXPECT_EQ(Scene().ProcessHits(), 0);
    EXPECT_EQ(first.m_bDefeated, 1);
    EXPECT_EQ(second.m_nHP, 10);
    EXPECT_EQ(Scene().m_listShot.size(), 1u);
    EXPECT_EQ(&Scene().m_listShot.front(), &kept);
    EXPECT_EQ(std::vector<cShot*>(Scene().m_vSideAttack[0].begin(), Scene().m_vSideAttack[0].end()),
              std::vector<cShot*>{&kept});
    // Shots removed while no hits are processed go at once.
    RemoveShot(kept);
    EXPECT_TRUE(Scene().m_listShot.empty());
    EXPECT_TRUE(Scene().m_vSideAttack[0].empty());
}

TEST_F(HitsTest, ADefeatedCharactersDeathFlowsRunAtOnceAndAStageClearAmongThemEndsTheStage) {
    cCmdData clear = flow_test::Cmd(CMD_STAGE_CLEAR, "clear");
    cChara& q = Chara(400, 400, 3);
    q.m_palDef.m_vFlow.push_back(flow_test::Flow(TRIGGER_DEATH, {clear}));
    q.SetupFlows(q.m_palDef.m_vFlow, 0, -1);
    q.SetTarget(0, hero_);
    q.m_nHP = 0;
    EXPECT_EQ(q.OnDefeated(), 1);
    EXPECT_EQ(Scene().m_nCmdResult, 1);
    EXPECT_EQ(q.m_bDefeated, 0);
    EXPECT_EQ(q.m_vTarget[0], hero_) << "not unlinked";
    q.UnlinkRelations();
    Scene().m_nCmdResult = 0;
}

TEST_F(HitsTest, ADefeatedCharactersItemGoesToTheHero) {
    cChara& q = Chara(400, 400, 3);
    cItemPalette entry;
    entry.m_nGraphic = 1;
    cCmdData& cmd = entry.m_vCmd.emplace_back();
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = 22;
    cmd.m_strText = "S5 = 7";
    q.m_item.InitFromDef(0, entry, 1);
    EXPECT_EQ(q.OnDefeated(), 0);
    EXPECT_EQ(Scene().m_vStageVar[5], 7);
    EXPECT_EQ(q.m_bDefeated, 1);
}

TEST_F(HitsTest, CommandDefeatsAreCheckedBeforeMovement) {
    cChara& gone = Chara(0, 0, 10);
    gone.m_bVanish = 1;
    cChara& dead = Chara(0, 0, 10);
    dead.m_nHP = 0;
    cChara& dying = Chara(0, 0, 10);
    dying.m_nHP = 0;
    dying.m_bDefeated = 1;
    cChara& alive = Chara(0, 0, 10);
    // Without the death display the defeated character goes at once; the dying one stays for its own.
    EXPECT_EQ(Scene().CheckDefeats(), 0);
    std::vector<const cChara*> left;
    for (const cChara& c : listChara) left.push_back(&c);
    EXPECT_EQ(left, (std::vector<const cChara*>{&dying, &alive}));
    EXPECT_EQ(Scene().m_vSideChara[1].size(), 2u);
    static_cast<void>(gone);
    static_cast<void>(dead);
    // The hero out of HP: its defeat, and the step ends.
    hero_->m_nHP = 0;
    EXPECT_EQ(Scene().CheckDefeats(), 1);
    EXPECT_EQ(hero_->m_bDefeated, 1);
    EXPECT_EQ(Sounds(), std::vector<int>{SE_HERO_DEFEATED});
}

}  // namespace
