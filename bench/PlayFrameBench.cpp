// A busy frame of play, headless on the default project: a one-screen stage (20 x 15 blocks, five
// floors) with 300 computer characters walking to and fro on their flows (walk, turn, walk, turn,
// wait; each with its own walking time), 1000 shots in flight (half of them the hero's, which pass
// through the characters without harming them, half the characters', which pass through the hero),
// three background layers (two behind, one moving, and one in front) and a wave screen effect that
// runs back and forth without end. The stage runs at the default hit-test level: 10 movement
// sub-steps a frame.
//
// Measured, in ms per frame:
//   BM_PlayFrameLogic  the main step without its drawing (input, play time, the 10 sub-steps).
//                      Target: at most 1/16 of a 60 Hz frame on one core, 16.7 / 16 = 1.04 ms.
//   BM_PlayFrame       the whole frame of the game thread: the main step with its drawing into the
//                      back buffer of the back end and the frame's presentation.
//                      Target: at most 1/4 of a 60 Hz frame on one core, 16.7 / 4 = 4.17 ms.
// The argument selects the back end: 1 the Direct3D software device, 0 the DirectDraw one. Between
// frames (outside the timing) the shots are topped up to 1000 again, so that every measured frame
// starts with 1000 in flight; `shots` and `characters` report the averages at the frame's start.
//   BM_PlayFrameCrowd  the logic of the same frame with other numbers of characters and shots
//                      (arguments: characters, shots; the Direct3D back end). Target: a crowd ten
//                      times as big costs at most 11 times as much (3000 against 300 characters,
//                      10000 against 1000 shots, in one run): the walks read the objects in the order
//                      they lie in memory. `median_ms` is the middle frame, which another program
//                      taking the core now and then hardly moves.
// Run on one core, one benchmark per process (a run after another one in the same process finds the
// heap in another state and its character list scattered, and measures up to half as much again):
//   taskset -c 0 build/bench/bench_PlayFrameBench --benchmark_filter=BM_PlayFrameLogic/1/
//   taskset -c 0 build/bench/bench_PlayFrameBench --benchmark_filter=BM_PlayFrameCrowd/3000/1000
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "PlayHarness.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/event/EdMove.h"
#include "data/event/EdShot.h"
#include "data/event/FlowData.h"
#include "data/stage/cStageData.h"
#include "game/events/cFlowRun.h"
#include "game/objects/cChara.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/RecordFile.h"

namespace {

constexpr int kStageW = 20, kStageH = 15;
constexpr int kCharacters = 300;
constexpr int kShots = 1000;
// The crowd benchmark's numbers.
constexpr int kCrowdCharacters[] = {300, 1000, 3000};
constexpr int kCrowdShots[] = {1000, 10000};
// The rows the characters walk on: the row above each floor.
constexpr int kFloorRows[] = {2, 5, 8, 11, kStageH - 1};
// Attacks that pass through a character with this invulnerability.
constexpr int kInvinciblePass = 2;

// A deterministic sequence for positions and directions: the C runtime's generator.
struct Lcg {
    uint32_t state = 1;
    int Next(int range) {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF) % range;
    }
};

cCmdData Command(int kind, int tenths) {
    cCmdData cmd;
    cmd.SetDefaults();
    cmd.m_nKind = static_cast<int8_t>(kind);
    NormalizeCmdParams(cmd);
    cmd.m_nTime = static_cast<int16_t>(tenths);
    return cmd;
}

// A straight walk towards `dir` (2 left, 3 right) at 15 tenths of a pixel a frame.
cCmdData Walk(int dir, int tenths) {
    cCmdData cmd = Command(CMD_MOVE_STRAIGHT, tenths);
    NewEdMove(cmd.m_spMove);
    cmd.m_spMove->m_nDir = static_cast<int8_t>(dir);
    cmd.m_spMove->m_nSpeed = 15;
    return cmd;
}

// Turns to face left (0) or right (1).
cCmdData Face(int facing) {
    cCmdData cmd = Command(CMD_FACE, 0);
    cmd.SetParam(FACE_DIR, facing);
    return cmd;
}

// 320 x 480, transparent but for a dot every 40 pixels down its first column and a bar across.
void WriteFrontLayer() {
    std::vector<uint32_t> pixels(320 * 480, 0);
    for (int y = 20; y < 480; y += 40)
        for (int k = 0; k < 4; ++k) pixels[(y + k / 2) * 320 + k % 2] = 1;
    for (int x = 0; x < 320; ++x) pixels[400 * 320 + x] = 1;
    testing_support::WriteBmp("bmp\\Dots.bmp", {320, 480, 8, pixels, {0xFF00FF, 0xFFFFFF}});
}

cStageData BusyStage(int characters) {
    cStageData stage = play_test::MakeStage(kStageW, kStageH, 3, kStageH - 2);
    stage.m_bShowReady = 0;
    stage.m_vCharaPlace.At(0).m_nInvincible = kInvinciblePass;
    for (int row : kFloorRows) {
        if (row == kStageH - 1) continue;
        for (int x = 0; x < kStageW; ++x) play_test::PlaceBlock(stage, x, row, 1);
    }
    // Behind: the world-map picture at half the scroll and the same picture drifting right; in
    // front: dots and a bar drifting left.
    cBackLayer& back = stage.m_vBack.At(0);
    back.m_bFill = 0;
    back.m_strFile = "bmp\\WorldBack.bmp";
    back.m_dScrollX = back.m_dScrollY = 0.5;
    cBackLayer drift = back;
    drift.m_bMoveX = 1;
    drift.m_dSpeedX = 0.5;
    stage.m_vBack.push_back(drift);
    cBackLayer front;
    front.SetDefaults();
    front.m_nFront = 1;
    front.m_strFile = "bmp\\Dots.bmp";
    front.m_bMoveX = 1;
    front.m_dSpeedX = 1.5;
    stage.m_vBack.push_back(front);
    // The characters, spread over the floors and columns, each walking for its own time.
    for (int i = 0; i < characters; ++i) {
        cCharaPalette c;
        c.SetDefaults();
        c.m_nOperate = 1;
        c.m_nSide = 1;
        c.m_nGraphicKind = 1;
        c.m_nGraphic = static_cast<int16_t>(i % 2 ? 2 : 1);
        c.m_nFly = 0;
        c.m_bFixDir = 1;
        c.m_nPower = 0;
        c.m_nImpact = 0;
        c.m_nCarryItem = -1;
        c.m_nX = static_cast<int16_t>(1 + i % (kStageW - 2));
        c.m_nY = static_cast<int16_t>(kFloorRows[i % std::size(kFloorRows)] - 1);
        const int tenths = 8 + i % 13;
        cFlowData flow;
        flow.m_nTrigger = TRIGGER_ALWAYS;
        for (const cCmdData& cmd : {Walk(2, tenths), Face(1), Walk(3, tenths), Face(0), Command(CMD_WAIT, 2)})
            flow.m_vCmd.push_back(cmd);
        c.m_vFlow.push_back(flow);
        stage.m_vCharaPlace.push_back(c);
    }
    return stage;
}

// Screen effect entry 1: a wave across the view growing from 0 to 12 pixels in a second, 3 waves,
// strips of 4 pixels, started back and forth without end.
void StartScreenEffect(cPlayScene& scene) {
    recDatabase.m_vScrEffect.resize(2);
    recDatabase.m_vScrEffect[1].m_nKind = 6;
    const int32_t wave[] = {10, 0, 12, 3, 4};
    std::copy(std::begin(wave), std::end(wave), recDatabase.m_vScrEffect[1].m_nParam);
    recDatabase.MakeWorkingCopies();
    BuildScrEffectTable(vecScrEffectTbl, vecScrEffectTbl2);
    scene.m_ScrEffect.Start(1, 2, 1);
}

// Shots as the shot command makes them, until `shots` fly: from a point of the view in one of
// sixteen directions at 1 to 3 pixels a frame, for 3 seconds, through the blocks; the hero's side
// and the characters' side by turns, the characters' shots fired by the characters in turn.
class ShotSupply {
public:
    explicit ShotSupply(int shots) : shots_(shots) {}
    void TopUp(cPlayScene& scene) {
        if (charas_.empty()) {
            for (cChara& chara : listChara) charas_.push_back(&chara);
        }
        while (scene.m_listShot.size() < static_cast<size_t>(shots_)) {
            const bool hero = (count_++ & 1) == 0;
            cCharaBase& owner = hero || charas_.empty() ? static_cast<cCharaBase&>(vecHero.At(0))
                                                        : *charas_[static_cast<size_t>(count_) % charas_.size()];
            cEdShot settings;
            settings.m_nGraphic = static_cast<int16_t>(1 + random_.Next(8));
            settings.m_nSide = static_cast<int8_t>(hero ? 0 : 1);
            settings.m_nSize = 1;
            settings.m_bLifeLimit = 1;
            settings.m_nBlockHit = 1;
            settings.m_bShotOptJ = 1;
            SHOTLAUNCH launch;
            static const int kDx[] = {4, 4, 3, 2, 0, -2, -3, -4, -4, -4, -3, -2, 0, 2, 3, 4};
            static const int kDy[] = {0, 2, 3, 4, 4, 4, 3, 2, 0, -2, -3, -4, -4, -4, -3, -2};
            const int dir = random_.Next(16);
            const double speed = (2 + random_.Next(5)) / 8.0;
            launch.dSpeed = speed * 4;
            launch.dVX = kDx[dir] * speed;
            launch.dVY = kDy[dir] * speed;
            launch.nLife = 30;
            launch.nX = random_.Next(kStageW * 32 - 16);
            launch.nY = random_.Next(kStageH * 32 - 48);
            launch.nWidth = launch.nHeight = 16;
            cShot prepared;
            prepared.Init(scene.m_nObjectId++, &owner, CMD_SHOT, settings, launch);
            cShot& shot = AppendShot(scene.m_listShot, prepared);
            shot.m_pTarget = nullptr;
            AddObjLinkOnce(owner, {&shot, OBJLINK_OWNER});
        }
    }

private:
    int shots_;
    Lcg random_;
    int count_ = 0;
    std::vector<cChara*> charas_;
};

// The program on the busy stage, in its main step with the screen effect running.
class BusyPlay {
public:
    BusyPlay(int direct3D, int characters, int shots) : supply_(shots) {
        play_.WriteSettings(direct3D ? "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n"
                                     : "Direct3D=0\nWindowMode=1\nShowFps=0\nExit\n");
        WriteFrontLayer();
        cStageData stage = BusyStage(characters);
        ok_ = play_.StartPlay(stage, PLAY_MODE_FREE) && play_.FramesUntilStep(PLAY_MAIN, 200);
        if (!ok_) return;
        StartScreenEffect(*play_.Scene());
        supply_.TopUp(*play_.Scene());
        // A second of play, so that the walks have spread out and the effect is under way.
        for (int i = 0; i < 60; ++i) Frame(true);
        times_.clear();
    }
    bool Ok() const { return ok_ && play_.Step() == PLAY_MAIN; }

    // Tops the shots up, then runs one frame (only its logic when `whole` is false); the seconds
    // the frame took.
    double Frame(bool whole) {
        cPlayScene& scene = *play_.Scene();
        supply_.TopUp(scene);
        shots_ += static_cast<double>(scene.m_listShot.size());
        charas_ += static_cast<double>(listChara.size());
        ++frames_;
        const auto start = std::chrono::steady_clock::now();
        if (whole) {
            play_.Frames(1);
        } else {
            scene.StepMainLogic();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times_.push_back(seconds);
        return seconds;
    }

    void Report(benchmark::State& state, int direct3D) {
        state.counters["shots"] = shots_ / frames_;
        // The middle frame time: on a shared machine, another program taking the core now and then
        // moves the mean but hardly the median.
        if (!times_.empty()) {
            const auto middle = times_.begin() + static_cast<std::ptrdiff_t>(times_.size() / 2);
            std::nth_element(times_.begin(), middle, times_.end());
            state.counters["median_ms"] = *middle * 1000;
        }
        state.counters["characters"] = charas_ / frames_;
        // The share of the characters that face right at the end: the walks turn them both ways.
        int right = 0;
        for (const cChara& chara : listChara) right += chara.m_nFacing == 1 ? 1 : 0;
        state.counters["facing_right"] = listChara.empty() ? 0 : static_cast<double>(right) / listChara.size();
        state.SetLabel(direct3D ? "Direct3D" : "DirectDraw");
    }

private:
    play_test::PlayHarness play_;
    ShotSupply supply_;
    bool ok_ = false;
    double shots_ = 0, charas_ = 0;
    int frames_ = 0;
    std::vector<double> times_;
};

void Run(benchmark::State& state, bool whole, int direct3D, int characters, int shots) {
    BusyPlay play(direct3D, characters, shots);
    if (!play.Ok()) {
        state.SkipWithError("the busy stage did not start");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(play.Frame(whole));
        if (!play.Ok()) {
            state.SkipWithError("the busy stage left its main step");
            return;
        }
    }
    play.Report(state, direct3D);
}

void BM_PlayFrameLogic(benchmark::State& state) { Run(state, false, static_cast<int>(state.range(0)), kCharacters, kShots); }
void BM_PlayFrame(benchmark::State& state) { Run(state, true, static_cast<int>(state.range(0)), kCharacters, kShots); }
void BM_PlayFrameCrowd(benchmark::State& state) {
    Run(state, false, 1, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

BENCHMARK(BM_PlayFrameLogic)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_PlayFrameCrowd)
    ->ArgsProduct({{std::begin(kCrowdCharacters), std::end(kCrowdCharacters)},
                   {std::begin(kCrowdShots), std::end(kCrowdShots)}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
