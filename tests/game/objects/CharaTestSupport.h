#pragma once
// A play scene with its scroll axes filled as stage set-up fills them, the stage's hit-test level set
// and the program-wide records the characters read put back afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "KeptRecord.h"
#include "TestSupport.h"
#include "data/database/cDatabase.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/Log.h"

namespace chara_test {

// A rectangle's offsets and size, at the current scale or at scale 1, and a hit box's, for comparing
// rectangles as a whole.
struct Box {
    int offX, offY, width, height;
    bool operator==(const Box&) const = default;
};

inline Box CurrentOf(const HITRECT& r) { return {r.nOffX, r.nOffY, r.nWidth, r.nHeight}; }
inline Box UnitOf(const HITRECT& r) { return {r.nUnitOffX, r.nUnitOffY, r.nUnitWidth, r.nUnitHeight}; }
inline Box HitBoxOf(const cGameObj& o) { return {o.m_nDrawOffX, o.m_nDrawOffY, o.m_nWidth, o.m_nHeight}; }

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << b.offX << ", " << b.offY << ", " << b.width << ", " << b.height << "}";
}


// Fills an axis for a stage of `cells` cells without scroll limits.
inline void FillAxis(cScrollAxis& axis, int axisNo, int cells) {
    axis.m_nAxis = axisNo;
    axis.m_nView = axisNo == 0 ? 640 : 480;
    axis.m_nCellOffset = 10;
    axis.m_nCells = cells + 20;
    axis.m_nPixelSize = cells * 32 + 640;
    axis.m_nAreaMin = 320;
    axis.m_nAreaMax = (cells + 10) * 32;
    axis.m_nStride = axis.m_nCells;
    axis.m_nMin = axis.m_nAreaMin;
    axis.m_nMax = axis.m_nAreaMax;
    axis.m_dPos = axis.m_nAreaMin;
}

class PlaySceneTest : public ::testing::Test {
protected:
    // Animation set 0 of the database holds `states` states, state i showing cell 100 + i, with the
    // state offsets a (invincible), b (block character) and c (flying).
    static void UseAnimeSet(int states, int a, int b, int c) {
        cAnimeSetData set;
        set.m_vState.resize(states);
        for (int i = 0; i < states; ++i) set.m_vState[i].m_vFrame.At(0).m_nCell = 100 + i;
        set.m_nStateOfsA = a;
        set.m_nStateOfsB = b;
        set.m_nStateOfsC = c;
        recDatabase.m_vAnimeSet = {set};
    }

    void SetUp() override {
        testing_support::ResetProgramState();
        // Kept before the first change: the defaults and the hit-test level below go with the test too.
        kept_.emplace();
        lpPlayScene = &scene_;
        FillAxis(scene_.m_scrX, 0, 200);
        FillAxis(scene_.m_scrY, 1, 100);
        recStage.SetDefaults();
        recStage.SetHitTestLevel(4);
        recSystem.m_bCompat261 = recSystem.m_bCompat818b = recSystem.m_bCompat831 = recSystem.m_bCompat912 = 0;
    }
    void TearDown() override {
        // No access outside a container on the way.
        EXPECT_EQ(bForceQuit.load(), 0);
        ResetHeroes(0);
        kept_.reset();
        lpPlayScene = nullptr;
        testing_support::ResetProgramState();
    }

    cPlayScene scene_;

private:
    // The stage, the compatibility switches that characters read and the animation sets, put back whole.
    struct KeptRecords {
        testing_support::KeptRecord<cSystemData> system{recSystem};
        testing_support::KeptRecord<cDatabase> database{recDatabase};
        testing_support::KeptRecord<cStageData> stage{recStage};
    };
    std::optional<KeptRecords> kept_;
};

}  // namespace chara_test
