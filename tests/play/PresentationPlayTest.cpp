// Presentation in a play of a small stage: effect animations and pictures that stop the game,
// pictures replaced by their identifier, the drawn size of a zoomed picture, the opening of a message
// window, rising icons, the screen colour and the screen effects, frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "PlayDrawFixture.h"
#include "PlayHarness.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "game/events/ExecCmd.h"
#include "game/events/MessageCmd.h"
#include "game/events/PresentCmds.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cHero.h"
#include "game/presentation/cMessage.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDState.h"
#include "media/text/FontSetup.h"
#include "platform/window/Presenter.h"
#include "play/PauseLoop.h"
#include "play/cPlayScene.h"
#include "shell/ProgramObjects.h"
#include "support/Log.h"

namespace {

using namespace play_draw;
using play_test::PlayHarness;

cCmdData PresentCmd(int kind, std::initializer_list<int> params, int tenths = 0) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int8_t>(kind);
    NormalizeCmdParams(cmd);
    int i = 0;
    for (int p : params) cmd.SetParam(i++, p);
    cmd.m_nTime = static_cast<int16_t>(tenths);
    return cmd;
}

// A wait that holds the flow for the rest of the test.
cCmdData PresentLongWait() { return PresentCmd(CMD_WAIT, {}, 1000); }

// The picture command: entry, placement 3 (a view position) in pixels at (x, y), front layer, zoom,
// how long, its time, waiting, identifier.
cCmdData Picture(int entry, int x, int y, int zoom = 100, int duration = 1, int tenths = 0, int wait = 0,
                 int useId = 0, int id = 0, int oneFrame = 0) {
    return PresentCmd(CMD_PICTURE, {entry, 3, x, y, 0, 0, 1, zoom, duration, tenths, wait, 0, useId, id, oneFrame, 1});
}

class PresentationPlayTest : public ::testing::Test {
protected:
    // A 20 x 15 stage whose hero stands at block (3, 13); its flow runs these commands once after a
    // second's wait, starting in the next frame. A picture entry 2 of 33 x 20 pixels in palette
    // colour 40 joins the project's pictures.
    void Play(std::initializer_list<cCmdData> cmds, const char* settings = nullptr) {
        PlayIn(play, cmds, settings);
    }
    void PlayIn(PlayHarness& h, std::initializer_list<cCmdData> cmds, const char* settings = nullptr) {
        if (settings) h.WriteSettings(settings);
        testing_support::WriteBmp("bmp\\picture\\P33.bmp", {33, 20, 8, std::vector<uint32_t>(33 * 20, 1),
                                                            {0xFF00FF, 0x00C000}});
        stage_ = play_test::MakeStage(20, 15, 3, 13);
        stage_.m_bShowReady = 0;
        cFlowData flow;
        flow.m_nTrigger = TRIGGER_ALWAYS;
        flow.m_vCmd.push_back(PresentCmd(CMD_WAIT, {}, 10));
        for (const cCmdData& cmd : cmds) flow.m_vCmd.push_back(cmd);
        if (cmds.size()) flow.m_vCmd.push_back(PresentLongWait());
        stage_.m_vCharaPlace[0].m_vFlow.push_back(flow);
        ASSERT_TRUE(h.StartTestPlay(stage_));
        ASSERT_TRUE(h.FramesUntilStep(PLAY_MAIN, 120));
        recDatabase.m_vPicture.resize(3);
        recDatabase.m_vPicture[2].m_strBmp = "bmp\\picture\\P33.bmp";
    }
    // The frames until the flow's wait is over: the commands run in the next frame.
    void WaitForCommands() { play.Frames(60); }
    cPlayScene& Scene() { return *play.Scene(); }
    static uint64_t Presented() { return platform::GetPresenter().FramesPresented(); }

    PlayHarness play;
    cStageData stage_;
};

TEST_F(PresentationPlayTest, AnEffectThatStopsTheGameStopsItUntilItHasPlayed) {
    // Frames of 2, 3 and 5 tenths: 12 + 18 + 30 = 60 frames; the front layer, at the view's centre.
    Play({PresentCmd(CMD_EFFECT, {1, 0, 0, 0, 0, 0, 1, 100, 1, 0})});
    cEffectData& entry = recDatabase.m_vEffect[1];
    entry.m_vFrame.resize(3);
    entry.m_vFrame[0].m_nTime = 2;
    entry.m_vFrame[1].m_nTime = 3;
    entry.m_vFrame[2].m_nTime = 5;
    BuildEffectFrameLists(vecEffectTbl);
    WaitForCommands();
    const uint64_t presented = Presented();
    const int frame = Scene().m_nFrame;
    play.Frames(1);
    // 60 frames of the interlude, in which the effect plays to its end, then the frame itself.
    EXPECT_EQ(Presented(), presented + 61);
    EXPECT_EQ(Scene().m_nFrame, frame + 1);
    EXPECT_TRUE(Scene().m_listEffect.empty());
}

TEST_F(PresentationPlayTest, EffectsAreRemovedByTheirEndOrByTheCommandWithEntry0) {
    Play({});
    cHero& hero = play.Hero();
    // Four frames of a tenth each (the default project's explosion): 24 frames.
    cCmdData effect = PresentCmd(CMD_EFFECT, {1, 0, 0, 0, 0, 0, 0, 100, 0, 0});
    CmdEffect(&hero, &effect);
    CmdEffect(&hero, &effect);
    ASSERT_EQ(Scene().m_listEffect.size(), 2u);
    play.Frames(23);
    EXPECT_EQ(Scene().m_listEffect.size(), 2u);
    play.Frames(1);
    EXPECT_TRUE(Scene().m_listEffect.empty());
    CmdEffect(&hero, &effect);
    cCmdData clear = PresentCmd(CMD_EFFECT, {0});
    CmdEffect(&hero, &clear);
    EXPECT_TRUE(Scene().m_listEffect.empty());
}

TEST_F(PresentationPlayTest, AZoomedPictureIsDrawnAtItsRoundedSize) {
    Play({});
    // 33 x 20 at 150 %: 49.5 -> 50 and 30 pixels.
    cCmdData cmd = Picture(2, 100, 100, 150);
    CmdPicture(&play.Hero(), &cmd);
    play.Frames(1);
    const platform::Frame frame = play.LastFrame();
    EXPECT_EQ(InkBox(frame, Rgb(16), 60, 60, 300, 200), (std::vector<int>{100, 100, 149, 129}));
}

TEST_F(PresentationPlayTest, PicturesOfAnIdentifierAreReplacedInPlace) {
    Play({});
    cHero& hero = play.Hero();
    const auto show = [&](cCmdData cmd) { CmdPicture(&hero, &cmd); };
    show(Picture(1, 0, 100));
    show(Picture(2, 200, 100, 100, 1, 0, 0, 1, 3));
    show(Picture(1, 400, 100));
    ASSERT_EQ(Scene().m_listPicture.size(), 3u);
    ASSERT_EQ(listPictureSD.size(), 3u);
    ASSERT_EQ(listPictureName.size(), 3u);
    const DDSURFACEDATA* second = &*std::next(listPictureSD.begin());

    // The same bitmap again under id 3: the surface stays, the picture takes the same place.
    show(Picture(2, 250, 120, 100, 1, 0, 0, 1, 3));
    ASSERT_EQ(Scene().m_listPicture.size(), 3u);
    EXPECT_EQ(&*std::next(listPictureSD.begin()), second);
    EXPECT_EQ(std::next(Scene().m_listPicture.begin())->m_nX, 250);
    // Another bitmap under id 3: a new surface at the same place.
    show(Picture(1, 250, 120, 100, 1, 0, 0, 1, 3));
    ASSERT_EQ(listPictureSD.size(), 3u);
    EXPECT_EQ(std::next(listPictureSD.begin())->nWidth, 160);
    EXPECT_EQ(std::next(listPictureName.begin())->szPath, "bmp\\picture\\Sign.bmp");
    EXPECT_EQ(std::next(Scene().m_listPicture.begin())->m_nPicture, 1);

    // Removing an identifier no picture carries does nothing; removing id 3 takes its picture alone.
    show(Picture(0, 0, 0, 100, 1, 0, 0, 1, 7));
    EXPECT_EQ(Scene().m_listPicture.size(), 3u);
    show(Picture(0, 0, 0, 100, 1, 0, 0, 1, 3));
    ASSERT_EQ(Scene().m_listPicture.size(), 2u);
    EXPECT_EQ(listPictureSD.size(), 2u);
    EXPECT_EQ(listPictureName.size(), 2u);
    EXPECT_EQ(Scene().m_listPicture.back().m_nX, 400);
    // Entry 0 without an identifier: every picture goes.
    show(Picture(0, 0, 0));
    EXPECT_TRUE(Scene().m_listPicture.empty());
    EXPECT_TRUE(listPictureSD.empty());
    EXPECT_TRUE(listPictureName.empty());
}

TEST_F(PresentationPlayTest, APictureThatCannotBeLoadedLeavesTheListsInStep) {
    Play({});
    recDatabase.m_vPicture[2].m_strBmp = "bmp\\picture\\Missing.bmp";
    cCmdData first = Picture(1, 0, 100, 100, 1, 0, 0, 1, 3);
    CmdPicture(&play.Hero(), &first);
    cCmdData missing = Picture(2, 0, 100, 100, 1, 0, 0, 1, 3);
    CmdPicture(&play.Hero(), &missing);
    EXPECT_TRUE(Scene().m_listPicture.empty());
    EXPECT_TRUE(listPictureSD.empty());
    EXPECT_TRUE(listPictureName.empty());
    EXPECT_EQ(bForceQuit.load(), 1);
    EXPECT_EQ(play.ClosesPosted(), 1u);
}

// The picture stops the game as long as a game wait of its time; afterwards it goes.
TEST_F(PresentationPlayTest, APictureThatStopsTheGameStopsItForItsTimeAndGoes) {
    struct Case {
        const char* name;
        cCmdData cmd;
        uint64_t interlude;
    };
    const Case cases[] = {
        {"15 tenths", Picture(2, 100, 100, 100, 2, 15, 1), 90},
        {"one frame", Picture(2, 100, 100, 100, 2, 15, 1, 0, 0, 1), 1},
    };
    for (const Case& c : cases) {
        PlayHarness h;
        PlayIn(h, {c.cmd});
        h.Frames(60);
        const uint64_t presented = Presented();
        h.Frames(1);
        EXPECT_EQ(Presented(), presented + c.interlude + 1) << c.name;
        EXPECT_TRUE(h.Scene()->m_listPicture.empty()) << c.name;
        EXPECT_TRUE(listPictureSD.empty()) << c.name;
    }
}

TEST_F(PresentationPlayTest, ASoundOnlyOnTheViewIsNotPlayedForACharacterOutsideIt) {
    Play({});
    play.TakeSounds();
    cHero& hero = play.Hero();
    cCmdData sound = PresentCmd(CMD_SE, {1});
    sound.m_bSeOnScreen = 1;
    const struct {
        int onScreen, onlyOnView;
        std::vector<int> played;
    } cases[] = {{1, 1, {17}}, {0, 1, {}}, {0, 0, {17}}};
    for (const auto& c : cases) {
        hero.m_bOnScreen = c.onScreen;
        sound.m_bSeOnScreen = static_cast<int8_t>(c.onlyOnView);
        CmdSound(&hero, &sound);
        play.Frames(1);
        EXPECT_EQ(play.TakeSounds(), c.played) << c.onScreen << c.onlyOnView;
    }
}

// The normal font measures texts for messages: through its glyph cache (16-pixel cells) or as the
// system's text extents give them.
TEST_F(PresentationPlayTest, MessageTextsAreMeasuredByCellsOrByExtents) {
    Play({});
    Font& font = fontMain[1];
    ASSERT_EQ(font.m_nCellW, 16);
    ASSERT_EQ(font.m_nCellH, 16);
    ASSERT_EQ(font.m_nHeight, 16);
    const int cache = font.m_bCache;
    const struct {
        const char* text;
        int cellsW, cellsH;      // cached: characters x 16 and lines x 16, plus 2
        int extentH;             // extents: lines x 16 with an empty last line, plus 2
    } cases[] = {
        {"", 2, 2, 18},
        {"AB", 34, 18, 18},
        {"AB\n", 34, 18, 34},
        {"A\n\nBC", 34, 50, 50},
        {"表示", 34, 18, 18},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        font.m_bCache = 1;
        MeasureTextSize(c.text, w, h);
        EXPECT_EQ(w, c.cellsW) << c.text;
        EXPECT_EQ(h, c.cellsH) << c.text;
        font.m_bCache = 0;
        MeasureTextSize(c.text, w, h);
        EXPECT_EQ(h, c.extentH) << c.text;
        int ew = 0, eh = 0;
        font.MeasureTextExtent(c.text, ew, eh);
        EXPECT_EQ(w, ew + 2) << c.text;
    }
    font.m_bCache = cache;
    int w = 0, h = 0;
    font.m_bCache = 0;
    MeasureTextSize("", w, h);
    EXPECT_EQ(w, 2) << "an empty text has no width either way";
    font.m_bCache = cache;
}

TEST_F(PresentationPlayTest, AMessageWindowOpensInNineFramesAndShowsItsTextOnTheTenth) {
    Play({});
    // At the view's centre, until the confirm key, in the font's window, not waiting.
    cCmdData cmd = PresentCmd(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    cmd.m_strText = "ABCD";
    BodyMessage(&play.Hero(), &cmd);
    ASSERT_EQ(Scene().m_listMessage.size(), 1u);
    const cMessage& m = Scene().m_listMessage.front();
    const int w = m.m_nWidth, h = m.m_nHeight, hw = w >> 1, hh = h >> 1;
    const int x = 320 - hw, y = 240 - hh;
    const int f = fontMain[1].m_nFrame;
    for (int k = 1; k <= 10; ++k) {
        play.Frames(1);
        const std::vector<int> ink = InkBox(play.LastFrame(), Rgb(16), 200, 150, 440, 330);
        if (k < 10) {
            // The panel grows about the centre by a tenth of its size per frame, framed.
            const double s = k * 0.1;
            const int px = static_cast<int>(x + hw - s * hw), py = static_cast<int>(y + hh - s * hh);
            const int pw = static_cast<int>(s * w), ph = static_cast<int>(s * h);
            EXPECT_EQ(ink, (std::vector<int>{px - f, py - f, px + pw - 1 + f, py + ph - 1 + f})) << "frame " << k;
        } else {
            EXPECT_EQ(ink, (std::vector<int>{x + 1 - f, y + 1 - f, x + w - 2 + f, y + h - 2 + f})) << "frame " << k;
        }
    }
    // The text is drawn from the 10th frame on: the picture no longer changes.
    const uint64_t shown = PlayHarness::Hash(play.LastFrame());
    play.Frames(1);
    EXPECT_EQ(PlayHarness::Hash(play.LastFrame()), shown);
}

TEST_F(PresentationPlayTest, AnIconRisesAPixelEveryFourFramesAndEndsAfterThirty) {
    Play({});
    MESSAGEPARAM icon;
    // The ground block, shown 16 x 16 as a picked-up item's graphic is.
    icon.nKind = MSG_KIND_CHIP_ICON;
    icon.nCell1 = 0;
    icon.nCell2 = kOpaqueBlock;
    icon.nPlace = 7;
    icon.nUnit = 1;
    icon.nX = 200;
    icon.nY = 200;
    icon.nDuration = MSG_FOR_TIME;
    icon.nTimeLeft = 30;
    icon.bScreenFixed = 1;
    Scene().m_listMessage.emplace_back(icon);
    std::vector<int> tops;
    for (int k = 1; k <= 31; ++k) {
        play.Frames(1);
        tops.push_back(InkBox(play.LastFrame(), Rgb(16), 180, 150, 240, 240)[1]);
    }
    // Frame k shows the icon (30 - (30 - k)) >> 2 pixels up: 0 for frames 1-3, 7 on frame 30.
    EXPECT_EQ(tops[0] - tops[2], 0);
    EXPECT_EQ(tops[0] - tops[3], 1);
    EXPECT_EQ(tops[0] - tops[29], 7);
    EXPECT_EQ(tops[30], 240) << "gone on frame 31";
    EXPECT_TRUE(Scene().m_listMessage.empty());
}

class ScreenEffectPlayTest : public PresentationPlayTest {
protected:
    // Screen effect entry 1 becomes the definition (kind, time and parameters 1-4) and runs forward.
    void StartScreenEffect(int kind, std::array<int32_t, 5> p) {
        recDatabase.m_vScrEffect.resize(2);
        recDatabase.m_vScrEffect[1].m_nKind = kind;
        std::copy(p.begin(), p.end(), recDatabase.m_vScrEffect[1].m_nParam);
        recDatabase.MakeWorkingCopies();
        BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
        cCmdData cmd = PresentCmd(CMD_SCR_EFFECT, {1, 0, 0});
        CmdScrEffect(&play.Hero(), &cmd);
    }
    static std::vector<uint32_t> Rows(const platform::Frame& frame, int y0, int y1) {
        std::vector<uint32_t> rows;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 640; ++x) rows.push_back(At(frame, x, y));
        return rows;
    }
};

TEST_F(ScreenEffectPlayTest, AShakeSwingsByFourTimesItsAmplitudeAndCountOverItsTime) {
    Play({});
    StartScreenEffect(2, {10, 4, 4, 0, 0});
    // 4 x 4 x 4 / 60 = 1.0667 pixels per frame after the first frame, drawn still.
    const double step = 4.0 * 4 * 4 / (10 * 6.0);
    play.Frames(1);
    EXPECT_DOUBLE_EQ(Scene().m_ScrEffect.m_dShift, step);
    play.Frames(2);
    EXPECT_DOUBLE_EQ(Scene().m_ScrEffect.m_dShift, 3 * step);
    // Up to the amplitude, then back.
    play.Frames(1);
    EXPECT_DOUBLE_EQ(Scene().m_ScrEffect.m_dShift, 4);
    EXPECT_EQ(Scene().m_ScrEffect.m_nI1, 1);
    play.Frames(1);
    EXPECT_DOUBLE_EQ(Scene().m_ScrEffect.m_dShift, 4 - step);
}

TEST_F(ScreenEffectPlayTest, AMovedPictureLeavesTheStatusBarWhereItIs) {
    Play({});
    play.Frames(1);
    const platform::Frame before = play.LastFrame();
    const std::vector<uint32_t> bar = Rows(before, 0, 20);
    ASSERT_NE(bar, std::vector<uint32_t>(bar.size(), Rgb(16))) << "the status bar is drawn";
    // The hero, standing on the floor (its grass from row 448 of the view).
    const std::vector<int> hero = InkBox(before, Rgb(16), 0, 380, 639, 447);
    ASSERT_LE(hero[0], hero[2]);
    // From (0, 0) to (640, 0) in a second. Frame k is drawn at the offset the frame before computed
    // from its value: trunc(640 / 10 x (k - 2) / 6), 298 on frame 30.
    StartScreenEffect(1, {10, 0, 0, 640, 0});
    play.Frames(30);
    const platform::Frame moved = play.LastFrame();
    EXPECT_EQ(InkBox(moved, Rgb(16), 0, 380, 639, 447),
              (std::vector<int>{hero[0] + 298, hero[1], hero[2] + 298, hero[3]}));
    EXPECT_EQ(Rows(moved, 0, 20), bar);
}

// Every kind drawn over the view until it ends. Values that run from start to end end when their whole
// part has passed the end; the kinds whose value counts their time (1, 2, 3, 8) when its whole part has
// passed the time: for a tenth, when twelve sixths reach 2, on frame 12.
TEST_F(ScreenEffectPlayTest, EveryKindRunsUntilItsEnd) {
    Play({});
    const struct {
        int kind;
        std::array<int32_t, 5> p;
        int frames;
    } cases[] = {
        {1, {1, 0, 0, 64, 32}, 12},   // move
        {2, {1, 4, 4, 0, 0}, 12},     // shake across
        {3, {1, 4, 4, 0, 0}, 12},     // shake down
        {4, {1, 0, 6, 15, 0}, 7},     // split across, 0 -> 6 by 1: passes 6 at 7
        {5, {1, 6, 0, 20, 0}, 7},     // split down, 6 -> 0: passes below 0 at -1
        {6, {1, 0, 12, 4, 8}, 7},     // wave across, by 2
        {7, {1, 0, 12, 4, 10}, 7},    // wave down
        {8, {1, 2, 0, 0, 0}, 12},     // blink
        {9, {1, 0, 90, 0, 0}, 7},     // rotate, by 15 degrees
        {10, {1, 640, 40, 8, 0}, 7},  // circle, by 100
        {11, {1, 640, 1280, 0, 0}, 7},
        {11, {1, 640, 320, 0, 0}, 7},  // shrinking
        {12, {1, 1500, 5, 10, -10}, 7},
        {13, {1, 1, 13, 0, 0}, 7},    // mosaic, by 2
    };
    for (const auto& c : cases) {
        StartScreenEffect(c.kind, c.p);
        int frames = 0;
        while (Scene().m_ScrEffect.m_nId != 0 && frames < 100) {
            play.Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "kind " << c.kind;
    }
    // Entry 0 stops a running effect and draws straight to the back buffer again.
    StartScreenEffect(13, {10, 1, 13, 0, 0});
    play.Frames(1);
    EXPECT_EQ(lpDTCon->bVirBackBuffer, 1);
    cCmdData none = PresentCmd(CMD_SCR_EFFECT, {0, 0, 0});
    CmdScrEffect(&play.Hero(), &none);
    EXPECT_EQ(Scene().m_ScrEffect.m_nId, 0);
    EXPECT_EQ(lpDTCon->bVirBackBuffer, 0);
}

TEST_F(ScreenEffectPlayTest, ASplitFrom0To640InASecondEndsOnFrame61) {
    Play({});
    StartScreenEffect(4, {10, 0, 640, 15, 0});
    play.Frames(1);
    EXPECT_EQ(lpDTCon->bVirBackBuffer, 1) << "drawn through the virtual back buffer";
    play.Frames(59);
    EXPECT_EQ(Scene().m_ScrEffect.m_nId, 1);
    play.Frames(1);
    EXPECT_EQ(Scene().m_ScrEffect.m_nId, 0);
    EXPECT_EQ(lpDTCon->bVirBackBuffer, 0);
}

TEST_F(PresentationPlayTest, StageSetUpEmptiesWhatTheCommandsLeft) {
    Play({});
    cHero& hero = play.Hero();
    for (cCmdData cmd :
         {Picture(1, 0, 100), PresentCmd(CMD_EFFECT, {1, 0, 0, 0, 0, 0, 0, 100, 0, 0}),
          PresentCmd(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 1}), PresentCmd(CMD_SCREEN_COLOR, {255, 0, 0, 50, 0, 10, 0, 0})})
        pfnCmdBody[cmd.m_nKind - CMD_BODY_FIRST](&hero, &cmd);
    cCmdData effect = PresentCmd(CMD_SCR_EFFECT, {1, 0, 0});
    CmdScrEffect(&hero, &effect);
    play.Frames(3);
    ASSERT_FALSE(Scene().m_listMessage.empty());
    ASSERT_FALSE(listMessageSD.empty());
    Scene().SetupStage(1, 0);
    EXPECT_TRUE(Scene().m_listPicture.empty());
    EXPECT_TRUE(listPictureSD.empty());
    EXPECT_TRUE(listPictureName.empty());
    EXPECT_TRUE(Scene().m_listEffect.empty());
    EXPECT_TRUE(Scene().m_listMessage.empty());
    EXPECT_TRUE(listMessageSD.empty());
    EXPECT_EQ(Scene().m_ScrEffect.m_nId, 0);
    EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 0);
    EXPECT_EQ(Scene().m_ScreenColor.m_nAlpha, 255);
    EXPECT_EQ(Scene().m_ScreenColor.m_bTinted, 0);
}

// Outside the main step nothing advances but what stops the game (or runs while it stands).
TEST_F(PresentationPlayTest, FrozenDrawingAdvancesOnlyWhatStopsTheGame) {
    Play({});
    cHero& hero = play.Hero();
    for (cCmdData cmd : {Picture(1, 0, 100, 100, 2, 10), PresentCmd(CMD_EFFECT, {1, 0, 0, 0, 0, 0, 0, 100, 0, 0})})
        pfnCmdBody[cmd.m_nKind - CMD_BODY_FIRST](&hero, &cmd);
    Scene().m_listEffect.emplace_back(1, 0.0, 0.0, 32, 32, 1, 1);
    cPicture& picture = Scene().m_listPicture.front();
    for (int k = 0; k < 5; ++k) Scene().DrawFrame(0, 1, 0, 1);
    EXPECT_EQ(picture.m_nTimeLeft, 60);
    EXPECT_EQ(Scene().m_listEffect.front().m_seq.m_nTick, 0);
    EXPECT_EQ(Scene().m_listEffect.back().m_seq.m_nTick, 5);
    picture.m_bStopsGame = 1;
    Scene().DrawFrame(0, 1, 0, 1);
    EXPECT_EQ(picture.m_nTimeLeft, 59);
    play.Frames(1);
    EXPECT_EQ(picture.m_nTimeLeft, 58);
    EXPECT_EQ(Scene().m_listEffect.front().m_seq.m_nTick, 1);
}

TEST_F(PresentationPlayTest, MessagesOfAnIdentifierAreSetUpAgainReplacedOrRemoved) {
    Play({});
    cHero& hero = play.Hero();
    // Until the stage ends, at (100 + 100 k, 100) of the view, identifier 1 for the second.
    const auto message = [&](int x, const std::string& text, int useId, int erase = 0) {
        cCmdData cmd = PresentCmd(CMD_MESSAGE, {7, x, 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, useId, 1, 1, erase, 0, 0, 1});
        cmd.m_strText = text;
        BodyMessage(&hero, &cmd);
    };
    message(100, "AB", 0);
    message(200, "CD", 1);
    message(300, "EF", 0);
    ASSERT_EQ(Scene().m_listMessage.size(), 3u);
    ASSERT_EQ(listMessageSD.size(), 3u);
    cMessage* second = &*std::next(Scene().m_listMessage.begin());
    const DDSURFACEDATA* surface = second->m_lpSD;
    // The same size: the shown message is set up again in its own surface.
    message(250, "GH", 1);
    EXPECT_EQ(&*std::next(Scene().m_listMessage.begin()), second);
    EXPECT_EQ(second->m_lpSD, surface);
    EXPECT_EQ(second->m_strText, "GH");
    EXPECT_EQ(second->m_nX, 250);
    EXPECT_EQ(listMessageSD.size(), 3u);
    // Another size: a new message at the same place of the list.
    message(250, "IJKL", 1);
    ASSERT_EQ(Scene().m_listMessage.size(), 3u);
    EXPECT_EQ(std::next(Scene().m_listMessage.begin())->m_strText, "IJKL");
    EXPECT_EQ(listMessageSD.size(), 3u);
    // Removing an identifier nothing shows does nothing; removing without an identifier neither.
    cCmdData other = PresentCmd(CMD_MESSAGE, {7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5, 1, 1});
    BodyMessage(&hero, &other);
    message(0, "", 0, 1);
    EXPECT_EQ(Scene().m_listMessage.size(), 3u);
    message(0, "", 1, 1);
    ASSERT_EQ(Scene().m_listMessage.size(), 2u);
    EXPECT_EQ(listMessageSD.size(), 2u);
    EXPECT_EQ(Scene().m_listMessage.back().m_strText, "EF");
}

class ScreenColorPlayTest : public PresentationPlayTest {
protected:
    void Change(std::initializer_list<int> values) {
        cCmdData cmd = PresentCmd(CMD_SCREEN_COLOR, values);
        CmdScreenColor(&play.Hero(), &cmd);
    }
};

TEST_F(ScreenColorPlayTest, AChangeReachesItsLevelAndStaysDrawnUnderDirect3D) {
    Play({});
    play.Frames(1);
    const uint32_t bar = At(play.LastFrame(), 2, 2);
    // Red at 50 % over a second.
    Change({255, 0, 0, 50, 0, 10, 0, 0});
    play.Frames(60);
    // Frame 60 counts 59 of 60: trunc(255 - 59 / 60 x 50 x 2.55) = trunc(129.625).
    EXPECT_EQ(Scene().m_ScreenColor.m_nAlpha, 129);
    play.Frames(1);
    // trunc(255 - 50 x 2.55) = trunc(127.5000...1) = 127.
    EXPECT_EQ(Scene().m_ScreenColor.m_nAlpha, 127);
    play.Frames(40);
    EXPECT_EQ(Scene().m_ScreenColor.m_nAlpha, 127);
    EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 1);
    // The colour covers the status bar too.
    const uint32_t tinted = At(play.LastFrame(), 2, 2);
    EXPECT_NE(tinted, bar);
    EXPECT_GT(tinted >> 16, bar >> 16);

    // The return fades back from the tint on screen and ends.
    Change({0, 0, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(Scene().m_ScreenColor.m_nPrevAlpha, 127);
    EXPECT_EQ(Scene().m_ScreenColor.m_byRed, 255);
    EXPECT_EQ(Scene().m_ScreenColor.m_nStrength, 50);
    play.Frames(7);
    EXPECT_EQ(Scene().m_ScreenColor.m_nAlpha, 255);
    EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 0);
    EXPECT_EQ(At(play.LastFrame(), 2, 2), bar);
}

TEST_F(ScreenColorPlayTest, ChangesThatEndAndReturnsWithNothingToReturnFrom) {
    Play({});
    cScreenColor& c = Scene().m_ScreenColor;
    // Nothing runs: a return is ignored and keeps the previous values.
    Change({1, 2, 3, 40, 1, 10, 0, 0});
    EXPECT_EQ(c.m_bActive, 0);
    EXPECT_EQ(c.m_nStrength, 0);
    EXPECT_EQ(c.m_nAlpha, 255);
    // A strength of 0 ends after its time.
    Change({0, 0, 255, 0, 0, 10, 0, 0});
    play.Frames(60);
    EXPECT_EQ(c.m_bActive, 1);
    play.Frames(1);
    EXPECT_EQ(c.m_bActive, 0);
    // Two flashes of a tenth: 6 frames toward the colour and one back, twice.
    Change({0, 255, 0, 100, 0, 1, 1, 2});
    play.Frames(7);
    EXPECT_EQ(c.m_nFlashes, 1);
    EXPECT_EQ(c.m_nCounter, 0);
    play.Frames(6);
    EXPECT_EQ(c.m_bActive, 1);
    play.Frames(1);
    EXPECT_EQ(c.m_nFlashes, 2);
    EXPECT_EQ(c.m_bActive, 0);
}

TEST_F(ScreenColorPlayTest, UnderDirectDrawAtMoreThan8BitsAChangeEndsAtOnce) {
    Play({}, "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n");
    ASSERT_EQ(nBpp, 32);
    play.Frames(1);
    const uint32_t plain = At(play.LastFrame(), 600, 100);
    Change({255, 0, 0, 50, 0, 10, 0, 0});
    EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 1);
    play.Frames(1);
    EXPECT_EQ(Scene().m_ScreenColor.m_bActive, 0);
    EXPECT_EQ(At(play.LastFrame(), 600, 100), plain);
}

}  // namespace
