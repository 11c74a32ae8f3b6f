// What the flows of a defeat may do while the list they were started from is being walked. The defeat
// check walks the characters and runs each defeated one's death flows at once: a message there stops
// the game in the middle of the walk, and the walk goes on from where it stood, with the death display
// switch on (the defeated stay for their display) and off (they go at once). The hits walk each side's
// characters and run the death flows of those a shot defeats at once: a character summoned there joins
// the side behind the walk, and a vanish only flags its characters. Checked by the lists of the play
// and the characters' places, HP and flags frame by frame.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <vector>

#include "CommandFlows.h"
#include "HeroFlows.h"
#include "PlayCharas.h"
#include "PlayHarness.h"
#include "data/event/CondData.h"
#include "data/system/SystemData.h"
#include "game/events/MoveCmds.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "game/world/SoundRequest.h"
#include "platform/window/Presenter.h"
#include "play/cPlayScene.h"

namespace defeat_interlude_test {

using namespace command_flows;
using play_test::PlayHarness;
using play_test::Seen;
using play_test::Standing;

// The kind of a flow condition on a stage variable.
constexpr int COND_KIND_STAGE_VAR = 2;

// A flow that starts once stage variable 1 holds `value`.
cFlowData WhenS1Is(int value, std::initializer_list<cCmdData> cmds) {
    cFlowData flow = Always(cmds);
    cCondData cond;
    cond.m_nKind = COND_KIND_STAGE_VAR;
    cond.m_nIndex = 1;
    cond.m_nValue = value;
    flow.m_vCond.push_back(cond);
    return flow;
}

// A flow of the first button, started once per press.
cFlowData OnButton1(std::initializer_list<cCmdData> cmds) {
    cFlowData flow = Always(cmds);
    flow.m_vKeyCond.push_back(hero_flows::Pressed(KEYCOND_BUTTON1));
    return flow;
}

// A message in the middle of the view that stops the game for a tenth of a second: 6 frames.
cCmdData StoppingMessage() {
    cCmdData cmd = Cmd(CMD_MESSAGE, {{MSG_TIME_MODE, MSG_FOR_TIME}, {MSG_TIME, 1}, {MSG_WAIT, 1}});
    cmd.m_strText = "!";
    return cmd;
}

// One shot of power 1 straight to the right at 5 pixels a frame, lasting 2 seconds, that goes on
// through what it hits.
cCmdData ShootRight() {
    return ShotCmd(CMD_SHOT, [](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nDir = MOVE_DIR_RIGHT;
        s.m_nSpeed = 50;
        s.m_nPower = 1;
        s.m_bLifeLimit = 1;
        s.m_nLife = 20;
    });
}

// The characters of the play, each with its defeat flag.
std::vector<Seen> Charas() { return play_test::CharasWith(&cChara::m_bDefeated); }

std::vector<int> SidesListed(const cPlayScene& scene, int side) {
    std::vector<int> hp;
    for (const cCharaBase* c : scene.m_vSideChara.At(side)) hp.push_back(c->m_nHP);
    return hp;
}

int Count(const std::vector<int>& sounds, int slot) {
    int n = 0;
    for (int s : sounds) n += s == slot;
    return n;
}

class DefeatCheckInterludeTest : public ::testing::TestWithParam<int> {};

// The hero's flow takes the HP of the first characters of sides 1 and 2 to 0, so the defeat check runs
// after the hero's flows and walks the characters. The first one's death flow counts itself in S1 and
// shows a message that stops the game: 6 frozen frames in the middle of the walk, which then goes on to
// the second one (S1 = 12). The third, past the check, starts its own message once S1 is 12: 6 frozen
// frames that show what the check left. The frame's own picture follows.
TEST_P(DefeatCheckInterludeTest, AMessageOfADeathFlowStopsTheWalkWhichGoesOnAfterIt) {
    const int deathDisplay = GetParam();
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(OnButton1(
        {Alongside(TargetFirstOf(0, 1)), Alongside(TargetFirstOf(1, 2)), Code("tg1.hp = 0 tg2.hp = 0"), WaitForever()}));
    cCharaPalette first = Standing(1, 6, 1);
    first.m_vFlow.push_back(OnDeath({Alongside(Code("S1 = S1 * 10 + 1")), StoppingMessage(), WaitForever()}));
    cCharaPalette second = Standing(2, 9, 1);
    second.m_vFlow.push_back(OnDeath({Code("S1 = S1 * 10 + 2")}));
    cCharaPalette third = Standing(3, 12, 4);
    third.m_vFlow.push_back(WhenS1Is(12, {StoppingMessage(), WaitForever()}));
    for (const cCharaPalette* c : {&first, &second, &third}) stage.m_vCharaPlace.push_back(*c);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    recSystem.m_bCompat272 = deathDisplay;
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(Charas(), (std::vector<Seen>{{1, 1, 0}, {2, 1, 0}, {3, 4, 0}}));
    const cChara& thirdChara = listChara.back();
    const double x = thirdChara.m_dX;

    // What each picture presented in the frame showed of the play.
    std::vector<std::vector<Seen>> shown;
    platform::Presenter& presenter = platform::GetPresenter();
    presenter.SetFrameReadyNotifier([&] { shown.push_back(Charas()); });
    platform::ScriptedInput input;
    input.Hold('Z', 0, 1);
    play.SetInput(input);
    play.TakeSounds();
    play.Frames(1);
    presenter.SetFrameReadyNotifier(nullptr);

    EXPECT_EQ(play.Scene()->m_vStageVar.At(1), 12);
    ASSERT_EQ(shown.size(), 6u + 6u + 1u);
    // The first message: both are out of HP; the first's death flow runs, its defeat is not done yet.
    const std::vector<Seen> inCheck = {{1, 0, 0}, {2, 0, 0}, {3, 4, 0}};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(shown[i], inCheck) << i;
    // The third's message: with the death display both stay, defeated, for their display; without it
    // the check took them out at once.
    const std::vector<Seen> afterCheck =
        deathDisplay ? std::vector<Seen>{{1, 0, 1}, {2, 0, 1}, {3, 4, 0}} : std::vector<Seen>{{3, 4, 0}};
    for (size_t i = 6; i < 12; ++i) EXPECT_EQ(shown[i], afterCheck) << i;
    // Without a death effect the display is over at the frame's own draw.
    EXPECT_EQ(shown[12], (std::vector<Seen>{{3, 4, 0}}));
    EXPECT_EQ(Count(play.TakeSounds(), SE_CHARA_DEFEATED), deathDisplay ? 2 : 0);
    for (int side : {1, 2}) EXPECT_TRUE(play.Scene()->m_vSideChara.At(side).empty()) << side;

    // The play goes on: the third stands where it stood (its height moves within a pixel as gravity
    // meets the floor in each frame's one sub-step).
    play.Frames(30);
    ASSERT_EQ(Charas(), (std::vector<Seen>{{3, 4, 0}}));
    EXPECT_EQ(thirdChara.m_dX, x);
    EXPECT_EQ(static_cast<int>(thirdChara.m_dY) / 32, 23) << "on row 13, 10 rows of border above";
    EXPECT_EQ(play.Step(), PLAY_MAIN);
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DeathDisplay, DefeatCheckInterludeTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "On" : "Off"; });

// The hero's shot defeats the enemy beside it in the hits of its second frame, the first that begins
// with the shot on the view (the stage has hits on the view only). The enemy's death flow
// summons a character of its side into the cell right of it and makes every character of side 2
// vanish. The summoned one joins the side's list behind the hits' walk and is hit once the shot
// reaches it; the vanish only flags side 2 while the hits walk, and both of side 2, the one with a
// flow of its own and the one without, leave the play at the end of that sub-step.
TEST(HitsSummonTest, ACharacterSummonedByADeathFlowJoinsTheSideAndTheVanishedLeaveInThatSubStep) {
    PlayHarness play;
    cStageData stage = play_test::MakeStage(20, 15, 2, 13);
    stage.m_bShowReady = 0;
    stage.m_nHitTestLevel = 1;
    stage.m_vCharaPlace.At(0).m_vFlow.push_back(hero_flows::KeyFlow(KEYCOND_BUTTON1, 0, ShootRight()));
    cCharaPalette summoned = Standing(1, 0, 3);
    stage.m_vCharaPal.push_back(summoned);
    const int summonedEntry = static_cast<int>(stage.m_vCharaPal.size()) - 1;
    cCharaPalette enemy = Standing(1, 3, 1);
    enemy.m_vFlow.push_back(OnDeath({Alongside(SummonRight(summonedEntry)),
                                     Alongside(VanishSide(2)), WaitForever()}));
    cCharaPalette busy = Standing(2, 12, 5);
    busy.m_vFlow.push_back(Always({WaitForever()}));
    cCharaPalette idle = Standing(2, 8, 5);
    for (const cCharaPalette* c : {&enemy, &busy, &idle}) stage.m_vCharaPlace.push_back(*c);
    ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
    ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
    ASSERT_EQ(Charas(), (std::vector<Seen>{{1, 1, 0}, {2, 5, 0}, {2, 5, 0}}));

    platform::ScriptedInput input;
    input.Hold('Z', 0, 1);
    play.SetInput(input);
    play.Frames(1);
    ASSERT_EQ(play.Scene()->m_listShot.size(), 1u);
    ASSERT_EQ(Charas(), (std::vector<Seen>{{1, 1, 0}, {2, 5, 0}, {2, 5, 0}})) << "fired, not on the view yet";
    play.Frames(1);
    // The enemy was defeated and drawn out at the frame's draw; side 2 left before it. The summoned
    // one stands in the cell right of the enemy's. Column c's cell begins at (c + 10) x 32 in the
    // stage, row r's at (r + 10) x 32: the summon's top left is the enemy's cell's right edge + 1 =
    // 416 + 32 = 448 and its top, 736 (centred on the enemy's middle); the character stands 8 pixels
    // into it, its 16 x 24 hit box centred and on the cell's bottom.
    ASSERT_EQ(Charas(), (std::vector<Seen>{{1, 3, 0}}));
    const cChara& summonedChara = listChara.back();
    EXPECT_EQ(summonedChara.m_dX, 448 + 8);
    EXPECT_EQ(summonedChara.m_dY, 736 + 8);
    EXPECT_EQ(SidesListed(*play.Scene(), 1), std::vector<int>{3});
    EXPECT_TRUE(play.Scene()->m_vSideChara.At(2).empty());

    // The shot, 16 wide, starts at the enemy's cell (416) and moves 5 pixels in each frame's sub-step,
    // its first included: after k frames its right edge is 416 + 5k + 15. Shots hit the 30 x 30 body
    // centred in a character's cell: the summoned one's begins at 449, reached when 5k >= 18, in
    // frame 4. The idle one's, in column 8 at 577, would have been reached in frame 30 (5k >= 146):
    // nothing is left there to hit.
    std::vector<int> hitFrames;
    int summonedHp = 3;
    for (int frame = 3; frame <= 40; ++frame) {
        play.Frames(1);
        if (summonedChara.m_nHP != summonedHp) hitFrames.push_back(frame);
        summonedHp = summonedChara.m_nHP;
    }
    EXPECT_EQ(hitFrames, std::vector<int>{4});
    EXPECT_EQ(Charas(), (std::vector<Seen>{{1, 2, 0}}));
    EXPECT_EQ(summonedChara.m_dX, 448 + 8);
    EXPECT_EQ(play.ClosesPosted(), 0u);
}

}  // namespace defeat_interlude_test
