// Characters that a command kills while the main step, or the stage's set-up, walks the characters:
// every one a disappearance, an HP taken to 0 or a death flow kills leaves the play in the sub-step it
// was killed in (before the stage starts when the set-up's flows killed it), whichever character ran
// the command and wherever it stands in the walk, the runner itself among them. And the
// animations that items start on the hero once the character whose flow step came last has vanished
// with its flows: they belong to no flow, and the hero's flows leave them alone.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CommandFlows.h"
#include "PlayCharas.h"
#include "PlayHarness.h"
#include "data/event/EventTables.h"
#include "game/events/MoveCmds.h"
#include "game/objects/cHero.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"

namespace vanish_play_test {

using namespace command_flows;
using play_test::PlayHarness;
using play_test::Seen;

// Item palettes by number: the stage's own.
constexpr int ITEMS_OF_STAGE = 2;
// The project's animation "歩く": four cells of a tenth of a second each, played round.
constexpr int ANIME_WALK = 2;

// A computer character of `side` standing on the floor at the stage's cell (column, 13), 5 strong,
// with `flows`.
cCharaPalette Standing(int side, int column, std::initializer_list<cFlowData> flows = {}) {
    return play_test::Standing(side, column, 5, flows);
}

// A flow only the flow-operation command starts: it holds a place in its character's list.
cFlowData Idle() {
    cFlowData flow = Always({WaitForever()});
    flow.m_nTrigger = TRIGGER_NONE;
    return flow;
}

// The characters of the play, each with its vanish flag.
std::vector<Seen> Charas() { return play_test::CharasWith(&cChara::m_bVanish); }

// A 20 x 15 stage, one sub-step a frame, no ready display; the hero at cell (2, 13) on the floor.
cStageData SmallStage() {
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    return stage;
}

struct KillCase {
    const char* name;
    // The characters placed, in order, and the stage palette's entries that flows summon.
    std::vector<cCharaPalette> placed;
    std::vector<cCharaPalette> summonable;
    // The frame whose sub-step kills, 0 for the stage's set-up; before it every character is in play.
    int frame;
    int before;
    std::vector<Seen> after;
};

// The first flow step of a character's flow of trigger 0 comes in frame 1. A wait of a tenth of a
// second holds its flow for 6 sub-steps, the frames 1-6 here: the command after it runs in frame 7.
// `summonable` is the number the stage palette's first summonable entry will have.
std::vector<KillCase> KillCases(int summonable) {
    const cFlowData vanishSide1 = Always({Alongside(VanishSide(1)), WaitForever()});
    const cFlowData targetAndBothHp0 = Always(
        {Alongside(TargetFirstOf(0, 2)),
         Code("tg1.hp = 0 hp = 0"), WaitForever()});
    const cFlowData summonThenDie =
        Always({Alongside(SummonRight(summonable)), Cmd(CMD_WAIT, {}, 1), Code("hp = 0"), WaitForever()});
    const cFlowData deathKillsDescendants = OnDeath({Cmd(CMD_VANISH, {{VANISH_KIND, VANISH_DESCENDANTS}})});
    cFlowData vanishSide1AtStart = Always({Alongside(VanishSide(1))});
    vanishSide1AtStart.m_nTrigger = TRIGGER_BEFORE_START;
    return {
        // The runner kills itself with its side: the walk takes it out, the others follow before the
        // next character moves, those behind it in the walk as those before it.
        {"a runner of side 1 placed first",
         {Standing(1, 6, {vanishSide1}), Standing(1, 9), Standing(1, 12)}, {}, 1, 3, {}},
        {"a runner of side 1 placed last",
         {Standing(1, 6), Standing(1, 9), Standing(1, 12, {vanishSide1})}, {}, 1, 3, {}},
        {"a runner of side 1 placed between",
         {Standing(1, 6), Standing(1, 9, {vanishSide1}), Standing(1, 12)}, {}, 1, 3, {}},
        // A runner of another side stays; the check after its flows takes the others out.
        {"a runner of side 2",
         {Standing(1, 6), Standing(2, 9, {vanishSide1}), Standing(1, 12)}, {}, 1, 3, {{2, 5, 0}}},
        // The HP of side 2's first character taken to 0, and the runner's own: both are defeated (no
        // death display: they go at once), the one the walk has passed too.
        {"an HP of another taken to 0 by a runner that dies with it",
         {Standing(2, 6), Standing(1, 9, {targetAndBothHp0}), Standing(1, 12)}, {}, 1, 3, {{1, 5, 0}}},
        // The summoner puts its child right of it in frame 1 (behind it in the walk) and takes its own
        // HP to 0 in frame 7; its death flow kills the child, which has no flow to step.
        {"a death flow that kills the descendants",
         {Standing(1, 6, {summonThenDie, deathKillsDescendants}), Standing(2, 12)}, {Standing(1, 0)}, 7, 3,
         {{2, 5, 0}}},
        // A flow of the stage's start kills the characters fired on before its own.
        {"a runner of side 1 placed last, before the stage starts",
         {Standing(1, 6), Standing(1, 9), Standing(2, 12), Standing(1, 15, {vanishSide1AtStart})}, {}, 0, 0,
         {{2, 5, 0}}},
    };
}

TEST(VanishPlayTest, EveryCharacterKilledLeavesThePlayInTheSubStepItWasKilledIn) {
    for (const KillCase& c : KillCases(static_cast<int>(SmallStage().m_vCharaPal.size()))) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        cStageData stage = SmallStage();
        for (const cCharaPalette& chara : c.placed) stage.m_vCharaPlace.push_back(chara);
        for (const cCharaPalette& chara : c.summonable) stage.m_vCharaPal.push_back(chara);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        if (c.frame > 0) {
            play.Frames(c.frame - 1);
            ASSERT_EQ(listChara.size(), static_cast<size_t>(c.before));
            play.Frames(1);
        }
        EXPECT_EQ(Charas(), c.after);
        // The side lists hold the same, and the hero on side 0.
        int listed = 0;
        for (const auto& side : play.Scene()->m_vSideChara) listed += static_cast<int>(side.size());
        EXPECT_EQ(listed, 1 + static_cast<int>(c.after.size()));
        // And they stay gone.
        play.Frames(10);
        EXPECT_EQ(Charas(), c.after);
        EXPECT_EQ(play.Step(), PLAY_MAIN);
    }
}

// The item's command: the walk animation over the hero.
cCmdData WalkOverlayItemCmd() {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_bItemCmd = 1;
    cmd.m_nKind = static_cast<int8_t>(CMD_ANIME - ITEM_CMD_KIND_OFFSET);
    NormalizeCmdParams(cmd);
    cmd.SetParam(TABLE_ENTRY, ANIME_WALK);
    cmd.SetParam(ANIME_MODE, 0);
    return cmd;
}

cItemPalette WalkOverlayItem() {
    cItemPalette item;
    item.SetDefaults();
    item.m_nGraphic = 1;
    item.m_vCmd.push_back(WalkOverlayItemCmd());
    return item;
}

// How the item reaches the hero in frame 2, once the flows of the only other character, the last in
// the walk, have made it vanish: from the block under the hero, or as that character's carried item
// handed over at its defeat. The hero lands on its block in frame 1 and stands on it from frame 2; the
// character's flow waits for that frame with a command of no run time, which takes one sub-step.
enum Handout { FROM_BLOCK, CARRIED };
// What the hero's second flow does to itself once a tenth of a second has passed, in frame 7.
struct OverlayCase {
    const char* name;
    Handout handout;
    int op;
};

struct OverlaySeen {
    int anime, serial, paused, frame;
    bool operator==(const OverlaySeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OverlaySeen& o) {
    return out << "{anime " << o.anime << ", serial " << o.serial << ", paused " << o.paused << ", frame "
               << o.frame << "}";
}

TEST(VanishPlayTest, AnAnimationAnItemStartsAfterAVanishBelongsToNoFlowOfTheHero) {
    const OverlayCase cases[] = {
        {"a block's item, the hero's flow ending", FROM_BLOCK, OP_END},
        {"a block's item, the hero's flow pausing", FROM_BLOCK, OP_PAUSE},
        {"a carried item, the hero's flow ending", CARRIED, OP_END},
        {"a carried item, the hero's flow pausing", CARRIED, OP_PAUSE},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayHarness play;
        cStageData stage = SmallStage();
        // The second flows of both characters are the ones that run: flow 1 of each.
        cCharaPalette& hero = stage.m_vCharaPlace.At(0);
        hero.m_vFlow.push_back(Idle());
        hero.m_vFlow.push_back(
            Always({Cmd(CMD_WAIT, {}, 1), Cmd(CMD_FLOW_OP, {{FLOWOP_OP, c.op}, {FLOWOP_TARGET, FLOWS_THIS}})}));
        if (c.handout == FROM_BLOCK) {
            stage.m_vItemPal.push_back(WalkOverlayItem());
            // The floor's cell under the hero, column 2 of the bottom row 14.
            for (size_t i = 0; i < stage.m_vBlockPlace.size(); ++i) {
                if (stage.m_vBlockPlace.X(i) != 2 || stage.m_vBlockPlace.Y(i) != 14) continue;
                cBlockPalette& block = stage.m_vBlockPlace.Edit(i);
                block.m_nItemFrom = ITEMS_OF_STAGE;
                block.m_nItemIndex = static_cast<int16_t>(stage.m_vItemPal.size() - 1);
            }
            stage.m_vCharaPlace.push_back(Standing(1, 9, {Idle(), Always({Cmd(CMD_WAIT), VanishSelf(), WaitForever()})}));
        } else {
            cItemPalette carried = WalkOverlayItem();
            carried.m_nX = 9;
            carried.m_nY = 13;
            stage.m_vItemPlace.push_back(carried);
            cCharaPalette chara = Standing(1, 9, {Always({Cmd(CMD_WAIT), Code("hp = 0"), WaitForever()}), OnDeath({VanishSelf()})});
            chara.m_nCarryItem = static_cast<int16_t>(stage.m_vItemPlace.size() - 1);
            stage.m_vCharaPlace.push_back(chara);
        }
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
        play.Frames(1);
        ASSERT_EQ(listChara.size(), 1u);
        ASSERT_TRUE(play.Hero().m_listOverlay.empty());
        play.Frames(1);
        ASSERT_TRUE(listChara.empty());
        ASSERT_EQ(play.Hero().m_listOverlay.size(), 1u);
        // The walk's frames last 6 frames each and the overlay steps once in each frame's drawing, the
        // one it started in first: after 12 frames (2-13) it has left its first frame at step 6 and its
        // second at step 12. The hero's flow acted in frame 7 and leaves an animation of no flow alone.
        play.Frames(11);
        std::vector<OverlaySeen> seen;
        for (const OVERLAYANIM& o : play.Hero().m_listOverlay)
            seen.push_back({o.m_nAnime, o.m_nSerial, o.m_bPaused, o.m_seq.m_nFrame});
        EXPECT_EQ(seen, (std::vector<OverlaySeen>{{ANIME_WALK, -1, 0, 2}}));
    }
}

}  // namespace vanish_play_test
