// The stage clear, warp and target commands on characters of a 20 x 15 stage. The view stands at
// (320, 320) of the stage, whose scroll area is 320 ... 959 across and 320 ... 799 down.
#include <cmath>

#include "FlowTestSupport.h"
#include "data/event/EdMove.h"
#include "data/world/cWorldMapData.h"
#include "game/events/StageCmds.h"
#include "game/objects/CharaConds.h"
#include "platform/messagebox/MessageBox.h"
#include "shell/cGame.h"
#include "support/MathConst.h"

namespace {

using namespace flow_test;

// Runs the stage clear, warp and target command bodies directly on characters and compares the
// play state, the scene and the character fields they write. The commands read and write global
// records, so the fixture keeps each setting it or a test changes and puts it back afterwards.
// Place makes the characters, while Warp, ToPoint and Mirrored build the warp commands that the
// table rows hold.
class StageCmdsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        playMode_ = gameMain.m_nPlayMode;
        mapW_ = recWorldMap.m_nWidth;
        mapH_ = recWorldMap.m_nHeight;
        // The order here is the index order TearDown reads back, 0 to 4; a switch added to one
        // list must be added to the other at the same place.
        switches_ = {recSystem.m_bForceClearParam9, recSystem.m_bCompat773, recSystem.m_bCompat822,
                     recSystem.m_bCompat894, recSystem.m_bCompat895};
        // Each test starts with these switches off and turns on just the one whose behaviour it
        // checks.
        recSystem.m_bForceClearParam9 = recSystem.m_bCompat773 = recSystem.m_bCompat822 = 0;
        recSystem.m_bCompat894 = recSystem.m_bCompat895 = 0;
        // One empty list per side, so a test can fill side 2 or 4 by index and the searches find
        // nobody else.
        lpPlayScene->m_vSideChara.assign(SIDE_COUNT, {});
    }
    void TearDown() override {
        gameMain.m_nPlayMode = playMode_;
        recWorldMap.m_nWidth = mapW_;
        recWorldMap.m_nHeight = mapH_;
        recSystem.m_bForceClearParam9 = switches_[0];
        recSystem.m_bCompat773 = switches_[1];
        recSystem.m_bCompat822 = switches_[2];
        recSystem.m_bCompat894 = switches_[3];
        recSystem.m_bCompat895 = switches_[4];
        // The characters are destroyed before the base class takes down what its SetUp made.
        placed_.clear();
        FlowTest::TearDown();
    }

    // A computer character made from an entry, its hit box (16 x 24 at (8, 8) in its 32 x 32 graphic)
    // at (x, y).
    cChara& Place(double x, double y, int fly = 0, int facing = 1, int groupIndex = 0) {
        cCharaPalette entry;
        entry.m_nFly = static_cast<int8_t>(fly);
        entry.m_nDir = static_cast<int8_t>(facing);
        // Each character has its own allocation, so the references a test holds to earlier ones
        // stay valid when the vector grows.
        placed_.push_back(std::make_unique<cChara>());
        cChara& c = *placed_.back();
        // The number passed is the count after the push, so the first character gets 1 and the
        // next 2.
        c.InitFromDef(static_cast<int>(placed_.size()), entry, nullptr, x, y, groupIndex, nullptr);
        // The position is written again directly, since the tests compare exact values such as
        // 600.5. The clamps and the screen rectangle must come after it, as they work from the
        // position.
        c.m_dX = x;
        c.m_dY = y;
        c.ClampX();
        c.ClampY();
        c.CalcScreenRect();
        c.m_bPresent = c.m_bOnScreen = 1;
        return c;
    }

    // Spec 0 moves from the character itself, 2 from its target and 5 to a point. Inside the tests
    // this helper hides the game's function of the same name, which is therefore called as ::Warp.
    static cCmdData Warp(int spec, int dir, int dist) {
        cCmdData cmd = Cmd(CMD_WARP);
        NewEdMove(cmd.m_spMove);
        cEdMove& move = *cmd.m_spMove;
        move.m_nSpec = static_cast<int8_t>(spec);
        move.m_nDir = static_cast<int8_t>(dir);
        move.m_nDist = static_cast<int16_t>(dist);
        move.m_bMirrorX = move.m_bMirrorY = 0;
        return cmd;
    }
    // A warp to a point: frame (0 relative, 1 stage, 2 view), unit, anchor, blocks and pixels.
    static cCmdData ToPoint(int frame, int unit, int anchor, int bx, int px, int by, int py) {
        // Direction and distance stay 0, because a warp to a point takes its destination from the
        // target fields set below.
        cCmdData cmd = Warp(5, 0, 0);
        cEdMove& move = *cmd.m_spMove;
        move.m_nCoord = static_cast<int8_t>(frame);
        move.m_nUnit = static_cast<int8_t>(unit);
        move.m_nAnchor = static_cast<int8_t>(anchor);
        move.m_nTargetX = static_cast<int16_t>(bx);
        move.m_nTargetDotX = static_cast<int16_t>(px);
        move.m_nTargetY = static_cast<int16_t>(by);
        move.m_nTargetDotY = static_cast<int16_t>(py);
        return cmd;
    }

    // Takes and returns the command by value, so it can be wrapped around a ToPoint call inside a
    // table row.
    static cCmdData Mirrored(cCmdData cmd) {
        cmd.m_spMove->m_bMirrorX = cmd.m_spMove->m_bMirrorY = 1;
        return cmd;
    }

    std::vector<std::unique_ptr<cChara>> placed_;

private:
    int playMode_ = 0;
    int mapW_ = 0;
    int mapH_ = 0;
    std::array<int32_t, 5> switches_{};
};

TEST_F(StageCmdsTest, TheStageClearChoosesTheNextStage) {
    // Choice 0 takes the area after the current one (3 + 1 = 4), 1 the number given, 2 the path, 3
    // gives area 0 with no path, and 4 leaves both fields as they were.
    const struct {
        int choice, number;
        std::string text;
        int nextArea;
        std::string nextPath, textAfter;
    } cases[] = {
        {0, 7, "x.stg", 4, "", "x.stg"},
        {1, 7, "x.stg", 7, "", "x.stg"},
        // The path loses its extension in the command itself; the area stays.
        {2, 7, "a.stg", 3, "a.", "a."},
        {2, 7, "a.", 3, "a.", "a."},
        {2, 7, "stg4\\b.stg4_967", 3, "stg4\\b.", "stg4\\b."},
        {3, 7, "x", 0, "", "x"},
        {4, 7, "x", 9, "old", "x"},
    };
    for (const auto& c : cases) {
        // The area, the next area and the old path all differ from one another, so a field the
        // command leaves alone can be told from one it writes.
        recPlayState.m_nArea = 3;
        recPlayState.m_nNextArea = 9;
        recPlayState.m_strNextStage = "old";
        cCmdData cmd = Cmd(CMD_STAGE_CLEAR, c.text);
        cmd.SetParam(0, c.choice);
        cmd.SetParam(1, c.number);
        EXPECT_EQ(BodyStageClear(nullptr, &cmd), 1);
        EXPECT_EQ(recPlayState.m_nNextArea, c.nextArea) << c.choice << " " << c.text;
        EXPECT_EQ(recPlayState.m_strNextStage, c.nextPath) << c.choice << " " << c.text;
        // Since the cut is made in the command's own text, a second run starts from the shortened
        // path; the row "a." shows that this gives the same result again.
        EXPECT_EQ(cmd.m_strText, c.textAfter) << c.choice << " " << c.text;
    }
    // No row above opened an error box, so the single box counted below belongs to the empty path.
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    // A path command without a path: the stage still ends, and the error box names no file.
    cCmdData empty = Cmd(CMD_STAGE_CLEAR, "");
    empty.SetParam(0, 2);
    EXPECT_EQ(BodyStageClear(nullptr, &empty), 1);
    EXPECT_EQ(recPlayState.m_nNextArea, 3);
    EXPECT_EQ(recPlayState.m_strNextStage, "");
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    // The two spaces side by side are where the file name would stand.
    EXPECT_EQ(platform::ShownMessageBoxes()[0].text,
              "ステージファイル  が不正です。\nステージファイルとして認識できません。");
}

TEST_F(StageCmdsTest, TheStageClearMovesTheWalkerInStoryPlayOnly) {
    // With a map of 40 x 30 the last cell is (39, 29), so x 50 becomes 39 and y 30 becomes 29.
    recWorldMap.m_nWidth = 40;
    recWorldMap.m_nHeight = 30;
    const struct {
        int playMode, move, x, y;
        int mapX, mapY, mapState, clearKind;
    } cases[] = {
        {PLAY_MODE_NEW, 1, 50, 12, 39, 12, 0, 1},  // at most the map's width - 1
        {PLAY_MODE_CONTINUE, 1, 5, 30, 5, 29, 0, 1},
        {PLAY_MODE_CONTINUE, 1, -4, -1, 0, 0, 0, 1},  // and never left of or above the map
        {PLAY_MODE_CONTINUE, 0, 5, 5, 2, 2, 3, 1},    // not moved
        {PLAY_MODE_FREE, 1, 5, 5, 2, 2, 3, 0},        // free play: neither
    };
    for (const auto& c : cases) {
        gameMain.m_nPlayMode = c.playMode;
        // Cell (2, 2) and state 3 are what an unmoved walker keeps; a move also sets the state to
        // 0.
        recPlayState.m_nMapX = recPlayState.m_nMapY = 2;
        recPlayState.m_nMapState = 3;
        lpPlayScene->m_nClearKind = 0;
        cCmdData cmd = Cmd(CMD_STAGE_CLEAR);
        cmd.SetParam(2, c.move);
        cmd.SetParam(3, c.x);
        cmd.SetParam(4, c.y);
        // Parameter 9 asks for clear kind 1. It is set in every row, so the 0 in free play comes
        // from the play mode alone.
        cmd.SetParam(9, 1);
        BodyStageClear(nullptr, &cmd);
        EXPECT_EQ(recPlayState.m_nMapX, c.mapX) << c.playMode << " " << c.x;
        EXPECT_EQ(recPlayState.m_nMapY, c.mapY) << c.playMode << " " << c.y;
        EXPECT_EQ(recPlayState.m_nMapState, c.mapState);
        EXPECT_EQ(lpPlayScene->m_nClearKind, c.clearKind);
    }
    // The System data may make every story clear save.
    gameMain.m_nPlayMode = PLAY_MODE_NEW;
    // Parameter 9 is not set this time and the last row left the kind at 0, so the 1 expected
    // below comes from the switch.
    recSystem.m_bForceClearParam9 = 1;
    cCmdData cmd = Cmd(CMD_STAGE_CLEAR);
    BodyStageClear(nullptr, &cmd);
    EXPECT_EQ(lpPlayScene->m_nClearKind, 1);
}

TEST_F(StageCmdsTest, TheStageClearKeepsTheNextStartAndCountsTheClear) {
    // The hero faces 1, so a direction taken from the hero differs from the fixed direction 0
    // tried next.
    vecHero[0].m_nFacing = 1;
    cCmdData cmd = Cmd(CMD_STAGE_CLEAR);
    cmd.SetParam(5, 1);
    cmd.SetParam(6, 12);
    cmd.SetParam(7, 4);
    cmd.SetParam(8, 2);
    cmd.SetParam(10, 1);
    BodyStageClear(nullptr, &cmd);
    EXPECT_EQ(recPlayState.m_bHeroStart, 1);
    EXPECT_EQ(recPlayState.m_nHeroStartX, 12);
    EXPECT_EQ(recPlayState.m_nHeroStartY, 4);
    EXPECT_EQ(recPlayState.m_nHeroStartDir, 1) << "2: the hero's facing now";
    EXPECT_EQ(recPlayState.m_bCountAsClear, 1);
    cmd.SetParam(8, 0);
    BodyStageClear(nullptr, &cmd);
    EXPECT_EQ(recPlayState.m_nHeroStartDir, 0);
    // The start and count flags are written on every clear, not just raised: 0 in parameters 5 and
    // 10 takes back the 1 of the runs before.
    cmd.SetParam(5, 0);
    cmd.SetParam(10, 0);
    BodyStageClear(nullptr, &cmd);
    EXPECT_EQ(recPlayState.m_bHeroStart, 0);
    EXPECT_EQ(recPlayState.m_bCountAsClear, 0);
    // Run by a flow, the clear is left for the main step.
    lpPlayScene->m_nCmdResult = 0;
    // In the direct calls above the body returns 1; here the same result has to arrive in the
    // scene's m_nCmdResult, which was reset first.
    cChara& chara = MakeChara({Flow(TRIGGER_ALWAYS, {Cmd(CMD_STAGE_CLEAR)})});
    SubStep(chara);
    EXPECT_EQ(lpPlayScene->m_nCmdResult, 1);
}

TEST_F(StageCmdsTest, AWarpByDirectionAndDistance) {
    const double k = 32 * dSqrt2Half;  // 2 half blocks along a diagonal
    // A half block is 16 pixels. The addition counts once per group index: distance 1 plus 1 x 2
    // for index 2 is 3 half blocks, 48 pixels. When a diagonal is refused, the horizontal part
    // gets the whole distance, 32 pixels and not k.
    const struct {
        const char* what;
        int fly, dir, dist, distAdd, group, diagAirOnly;
        double dx, dy;
    } cases[] = {
        {"2 half blocks right", 0, 3, 2, 0, 0, 0, 32, 0},
        {"left", 0, 2, 2, 0, 0, 0, -32, 0},
        {"up", 1, 6, 2, 0, 0, 0, 0, -32},
        {"down", 1, 7, 1, 0, 0, 0, 0, 16},
        {"1 + 1 per copy, third copy", 0, 3, 1, 1, 2, 0, 48, 0},
        {"down-right", 1, 11, 2, 0, 0, 0, k, k},
        {"up-left", 1, 8, 2, 0, 0, 0, -k, -k},
        {"down-right walking", 0, 11, 2, 0, 0, 0, k, k},
        {"down-right walking, diagonals only airborne", 0, 11, 2, 0, 0, 1, 32, 0},
        {"up-left walking, diagonals only airborne", 0, 8, 2, 0, 0, 1, -32, 0},
        {"up-left airborne, diagonals only airborne", 1, 8, 2, 0, 0, 1, -k, -k},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recSystem.m_bCompat773 = c.diagAirOnly;
        cChara& chara = Place(600.5, 500, c.fly, 1, c.group);
        cCmdData cmd = Warp(0, c.dir, c.dist);
        cmd.m_spMove->m_nDistAdd = static_cast<int16_t>(c.distAdd);
        EXPECT_EQ(BodyWarp(&chara, &cmd), 0);
        EXPECT_EQ(chara.m_dX, 600.5 + c.dx);
        EXPECT_EQ(chara.m_dY, 500 + c.dy);
        // The right edge is the last pixel inside the 16 wide hit box, hence + 15.
        EXPECT_EQ(chara.m_dRight, chara.m_dX + 15);
        // The graphic begins 8 pixels left of the hit box and the view at 320: after 32 to the
        // right, 632 - 8 - 320 = 304.
        EXPECT_EQ(chara.m_rcScreen[0], TruncInt(chara.m_dX) - 8 - 320);
    }
    // The front and the back follow the facing.
    const struct {
        // Direction 0 is the front and 1 the back; facing 1 looks right, so the back of a
        // character facing 0 is to the right as well.
        int dir, facing;
        double dx;
    } facings[] = {{0, 1, 32}, {0, 0, -32}, {1, 1, -32}, {1, 0, 32}};
    for (const auto& f : facings) {
        cChara& chara = Place(600.5, 500, 0, f.facing);
        cCmdData cmd = Warp(0, f.dir, 2);
        BodyWarp(&chara, &cmd);
        EXPECT_EQ(chara.m_dX, 600.5 + f.dx) << "direction " << f.dir << " facing " << f.facing;
    }
}

TEST_F(StageCmdsTest, AWarpIntoAWallOrOutOfTheAreaIsUndone) {
    // At x 500.5 the hit box covers columns 15-16 of the map (500 / 32, 515 / 32); 32 to the right it
    // covers 16-17. Row 20 (y 640 ... 663).
    stage_->Block(17, 20).m_nHit = 1;
    cChara& chara = Place(500.5, 640);
    // A speed other than 0 tells the two outcomes apart: an undone warp keeps it, while a
    // completed one clears it for a walking character.
    chara.m_dSpeedY = 3;
    cCmdData right = Warp(0, 3, 2);
    BodyWarp(&chara, &right);
    EXPECT_EQ(chara.m_dX, 500.5);
    EXPECT_EQ(chara.m_dRight, 515.5);
    // The edges and cells derived from the position go back with it: 515 / 32 is column 16 again.
    EXPECT_EQ(chara.m_nCellR, 16);
    EXPECT_EQ(chara.m_dSpeedY, 3) << "an undone warp leaves the speed";
    // To the left the hit box covers 468 to 483, columns 14 and 15, which are free.
    cCmdData left = Warp(0, 2, 2);
    BodyWarp(&chara, &left);
    EXPECT_EQ(chara.m_dX, 468.5);
    EXPECT_EQ(chara.m_dSpeedY, 0) << "a walking character lands where it warped";
    // The scroll area begins at 320.
    cChara& edge = Place(340.5, 640);
    // 340.5 - 32 = 308.5 lies outside the area, and the character stays where it was instead of
    // stopping at the edge. Half the distance gives 324.5, which is inside.
    cCmdData far = Warp(0, 2, 2);
    BodyWarp(&edge, &far);
    EXPECT_EQ(edge.m_dX, 340.5);
    cCmdData near = Warp(0, 2, 1);
    BodyWarp(&edge, &near);
    EXPECT_EQ(edge.m_dX, 324.5);
}

TEST_F(StageCmdsTest, AWarpFromATarget) {
    // Centred on the target's graphic, then moved as the target sees it; without a target nothing.
    cChara& chara = Place(400.5, 700);
    // Both characters have the same graphic and hit box, so centring one on the other gives the
    // target's own coordinates. The target flies and the warping character walks, which the
    // diagonal at the end relies on.
    cChara& target = Place(600.5, 500, 1);
    cCmdData cmd = Warp(2, 3, 2);
    BodyWarp(&chara, &cmd);
    EXPECT_EQ(chara.m_dX, 400.5);
    // A warp of spec 2 reads target slot 1.
    chara.SetTarget(1, &target);
    BodyWarp(&chara, &cmd);
    EXPECT_EQ(chara.m_dX, 632.5);
    EXPECT_EQ(chara.m_dY, 500);
    // The front is the target's.
    target.m_nFacing = 0;
    // 600.5 - 32 = 568.5: the distance counts from the target and not from 632.5, where the last
    // warp left the character, and its own facing to the right plays no part.
    cCmdData front = Warp(2, 0, 2);
    BodyWarp(&chara, &front);
    EXPECT_EQ(chara.m_dX, 568.5);
    // The target's airborne state allows the diagonal.
    recSystem.m_bCompat773 = 1;
    cCmdData diagonal = Warp(2, 11, 2);
    BodyWarp(&chara, &diagonal);
    EXPECT_EQ(chara.m_dX, 600.5 + 32 * dSqrt2Half);
    EXPECT_EQ(chara.m_dY, 500 + 32 * dSqrt2Half);
}

TEST_F(StageCmdsTest, AWarpToAPoint) {
    const struct {
        const char* what;
        cCmdData cmd;
        int facing, byCell, screenLow, status;
        double x, y;
    } cases[] = {
        // Relative: 1 block and 4 pixels right and down, mirrored for a character facing right.
        {"relative", ToPoint(0, 0, 0, 1, 4, 1, 4), 0, 0, 0, 0, 600.5 + 36, 500 + 36},
        {"relative facing right", Mirrored(ToPoint(0, 0, 0, 1, 4, 0, 0)), 1, 0, 0, 0, 600.5 - 36, 500},
        {"relative facing left", Mirrored(ToPoint(0, 0, 0, 1, 4, 0, 0)), 0, 0, 0, 0, 600.5 + 36, 500},
        // In the stage, by blocks: cell 5 is at 10 x 32 + 5 x 32 = 480, its centre 496. x = 480 - 8 + 16
        // + 0.5; by the bottom the feet reach the cell's bottom: y = 640 - 24 + 16 + 16 + 0.5.
        {"stage, bottom", ToPoint(1, 0, 1, 5, 0, 10, 0), 0, 0, 0, 0, 488.5, 648.5},
        // By the centre: y = 640 - 12 + 16 + 0.5.
        {"stage, centre", ToPoint(1, 0, 0, 5, 0, 10, 0), 0, 0, 0, 0, 488.5, 644.5},
        // By form: walking is the bottom.
        {"stage, by form", ToPoint(1, 0, 2, 5, 0, 10, 0), 0, 0, 0, 0, 488.5, 648.5},
        // In pixels, no centring: x = 320 + 100 - 8 + 0.5.
        {"stage, pixels", ToPoint(1, 1, 1, 0, 100, 0, 200), 0, 0, 0, 0, 412.5, 320 + 200 - 24 + 16 + 0.5},
        // Placed like a placement, then moved by the pixels: (10 + 5) x 32 + 8 + 0.5 + 4.
        {"stage by cell", ToPoint(1, 0, 1, 5, 4, 10, 2), 0, 1, 0, 0, 492.5, 648 + 2},
        {"stage by cell for a status write", ToPoint(1, 0, 1, 5, 4, 10, 2), 0, 0, 0, 1, 492.5, 648 + 2},
        // In the view: the view's corner (320, 320) plus the point.
        {"view", ToPoint(2, 1, 1, 0, 100, 0, 200), 0, 0, 0, 0, 412.5, 512.5},
        {"view, feet low", ToPoint(2, 1, 1, 0, 100, 0, 200), 0, 0, 1, 0, 412.5, 528.5},
        {"view, centre", ToPoint(2, 1, 0, 0, 100, 0, 200), 0, 0, 1, 0, 412.5, 320 + 200 - 12 + 0.5},
        {"view by cell", ToPoint(2, 1, 1, 0, 100, 0, 200), 0, 1, 0, 0, 428, 528},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Placing by cell adds 8 to each axis, with a half pixel on x in the stage and none in the
        // view: 320 + 100 + 8 = 428. The next switch lowers a bottom-anchored view warp by 16,
        // from 512.5 to 528.5, and leaves the centred one alone.
        recSystem.m_bCompat822 = c.byCell;
        recSystem.m_bCompat894 = c.screenLow;
        recSystem.m_bCompat895 = 1;
        cChara& chara = Place(600.5, 500, 0, c.facing);
        // Called directly because of its third argument: a status write places by cell even with
        // the switch off, so its row expects the same point as "stage by cell".
        const int result = ::Warp(&chara, &c.cmd, c.status);
        EXPECT_EQ(chara.m_dX, c.x);
        EXPECT_EQ(chara.m_dY, c.y);
        // A warp into the view returns 1 and pins the character to the screen place it reached;
        // the other frames return 0 and pin nothing.
        const bool view = c.cmd.m_spMove->m_nCoord == 2;
        EXPECT_EQ(result, view ? 1 : 0);
        EXPECT_EQ(chara.m_bPinScreenX, view ? 1 : 0);
        if (view) {
            EXPECT_EQ(chara.m_nPinScreenX, chara.m_rcScreen[0]);
            EXPECT_EQ(chara.m_nPinScreenY, chara.m_rcScreen[1]);
        }
    }
    // An axis that is not used stays.
    cChara& chara = Place(600.5, 500);
    // ToPoint does not touch the axis flags, and its rows above move both axes, so one flag has to
    // be cleared here.
    cCmdData onlyX = ToPoint(1, 0, 1, 5, 0, 10, 0);
    onlyX.m_spMove->m_bUseY = 0;
    ::Warp(&chara, &onlyX, 0);
    EXPECT_EQ(chara.m_dX, 488.5);
    EXPECT_EQ(chara.m_dY, 500);
}

TEST_F(StageCmdsTest, TheTargetSetting) {
    cChara& self = Place(400.5, 500);
    cChara& nearOnSide2 = Place(450.5, 500);
    cChara& farOnSide2 = Place(700.5, 500);
    cChara& onSide4 = Place(420.5, 500);
    nearOnSide2.m_nSide = farOnSide2.m_nSide = 2;
    onSide4.m_nSide = 4;
    // The farther character stands first in the list, so that "first" and "nearest" give different
    // answers.
    lpPlayScene->m_vSideChara[2] = {&farOnSide2, &nearOnSide2};
    lpPlayScene->m_vSideChara[4] = {&onSide4};
    nearOnSide2.m_palDef.m_nCharaId = 5;
    farOnSide2.m_palDef.m_nCharaId = 6;
    // The children are in no side list and so cannot turn up in the searches by side. They are
    // linked in this order, which makes child2 the newest.
    cChara& child1 = Place(500.5, 500);
    cChara& child2 = Place(500.5, 500);
    child1.m_nSide = 4;
    child2.m_nSide = 2;
    child1.LinkHeroAndParent(&self);
    child2.LinkHeroAndParent(&self);
    self.SetTarget(3, &farOnSide2);
    cCmdData cmd;
    // Builds the command anew each time, so filters set for one check do not carry over to the
    // next. Parameter 0 is the slot written, here 1.
    const auto take = [&](int whom, int side, int allSides) {
        cmd = Cmd(CMD_TARGET);
        cmd.SetParam(0, 1);
        cmd.SetParam(1, whom);
        cmd.SetParam(2, side);
        cmd.SetParam(3, allSides);
    };
    // From x 400.5 the side 4 character is 20 away and the nearest of side 2 is 50 away. With all
    // sides on, the side number is ignored. "The parent" and "nobody" each follow a row that found
    // someone, so their nullptr shows the slot being cleared.
    const struct {
        const char* what;
        int whom, side, allSides;
        cCharaBase* found;
    } cases[] = {
        {"the hero", 0, 0, 0, &vecHero[0]},
        {"itself", 1, 0, 0, &self},
        {"the nearest of side 2", 2, 2, 0, &nearOnSide2},
        {"the nearest of all sides", 2, 2, 1, &onSide4},
        {"the first of side 2", 3, 2, 0, &farOnSide2},
        {"the first of all sides", 3, 7, 1, &farOnSide2},
        {"the parent", 4, 0, 0, nullptr},
        {"the newest child", 5, 0, 0, &child2},
        {"the newest child of side 4", 6, 4, 0, &child1},
        {"the newest child of any side", 6, 4, 1, &child2},
        {"target 4", 10, 0, 0, &farOnSide2},
        {"nobody", 11, 0, 0, nullptr},
        {"no such side", 2, 8, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        take(c.whom, c.side, c.allSides);
        BodyTarget(&self, &cmd);
        EXPECT_EQ(self.m_vTarget[1], c.found);
    }
    EXPECT_EQ(child1.m_pParent, &self);
    // Filters: character ID 6 only; the character itself left out of the nearest.
    take(3, 2, 0);
    // Parameter 9 turns the ID filter on, and 5 in parameter 10 skips the first in the list, whose
    // ID is 6.
    cmd.SetParam(9, 1);
    cmd.SetParam(10, 5);
    BodyTarget(&self, &cmd);
    EXPECT_EQ(self.m_vTarget[1], &nearOnSide2);
    // In its own side's list the character is at distance 0 and wins the nearest search, until
    // parameter 5 leaves it out.
    lpPlayScene->m_vSideChara[2].push_back(&self);
    self.m_nSide = 2;
    take(2, 2, 0);
    BodyTarget(&self, &cmd);
    EXPECT_EQ(self.m_vTarget[1], &self);
    cmd.SetParam(5, 1);
    BodyTarget(&self, &cmd);
    EXPECT_EQ(self.m_vTarget[1], &nearOnSide2);
    // The target is linked back and unlinked when it changes.
    const CHARALINK link{&self, 1};
    EXPECT_EQ(nearOnSide2.m_vLinkedBy.Count(link), 1);
    // The list of side 3 is empty, so this search finds nothing; parameter 15 then decides between
    // keeping the old target and clearing it.
    take(2, 3, 0);
    cmd.SetParam(15, 1);
    BodyTarget(&self, &cmd);
    EXPECT_EQ(self.m_vTarget[1], &nearOnSide2) << "nothing found keeps the target";
    cmd.SetParam(15, 0);
    BodyTarget(&self, &cmd);
    EXPECT_EQ(self.m_vTarget[1], nullptr) << "nothing found clears it";
    EXPECT_EQ(nearOnSide2.m_vLinkedBy.Count(link), 0);
    // Slot 5 does not exist.
    take(0, 0, 0);
    cmd.SetParam(0, 4);
    BodyTarget(&self, &cmd);
    // Neither the slot out of range nor side 8 in the table above makes the game quit.
    EXPECT_EQ(bForceQuit.load(), 0);
}

}  // namespace
