#pragma once
// Statuses of characters in a play scene over an empty 40 x 30 stage: the view at the stage's top-left
// corner (map pixel 320, 320, inside the 10-cell border), one movement sub-step per frame, a hero and
// characters of 32 x 32 pixels (block characters: hit box and graphic the same cell) made at map pixel
// positions, the variables cleared, the error report and the boxes shown kept for the test to read.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "KeptRecord.h"
#include "PlayStage.h"
#include "TestSupport.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/cChara.h"
#include "game/world/PlayObjects.h"
#include "media/input/InputDevice.h"
#include "platform/messagebox/MessageBox.h"
#include "play/cPlayScene.h"
#include "support/Log.h"
#include "support/Random.h"

namespace status_test {

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        ASSERT_EQ(CreateReport("report.txt"), 1);
        kept_.emplace();
        recSystem.m_bCompat819 = recSystem.m_bCompat822 = recSystem.m_bCompat894 = 0;
        recSystem.m_bCompat895 = recSystem.m_bCompat896 = 0;
        // The stage record comes back whole with play_.
        recStage.SetDefaults();
        recStage.SetHitTestLevel(1);
        recPlayState.m_vCommonVar.assign(COMMON_VAR_COUNT, 0);
        recPlayState.m_nLife = 3;
        recPlayState.m_nScore = 0;
        scene().m_vStageVar.assign(STAGE_VAR_COUNT, 0);
        scene().m_nTimeLeft = 100;
        ResetHeroes(1);
        CrtSrand(1);
    }
    void TearDown() override {
        charas_.clear();
        ResetHeroes(0);
        kept_.reset();
        testing_support::ResetProgramState();
    }

    cPlayScene& scene() { return play_.Scene(); }

    // A block character whose hit box's top-left corner is at map pixel (x, y): airborne (fly 1, through
    // blocks) or walking (fly 0), computer-moved unless `player`, 32 x `scale` pixels square.
    cChara& MakeChara(double x, double y, int fly = 1, int player = 0, int scale = 1) {
        cCharaPalette entry;
        entry.m_bBlockChara = 1;
        entry.m_nScale = static_cast<int8_t>(scale);
        entry.m_nFly = static_cast<int8_t>(fly);
        entry.m_nOperate = static_cast<int8_t>(player ? 0 : 1);
        entry.m_nMaxHp = 100;
        entry.m_nMaxSp = 40;
        charas_.emplace_back();
        cChara& chara = charas_.back();
        chara.InitFromDef(static_cast<int>(charas_.size()), entry, nullptr, x, y, 0, nullptr);
        Place(chara, x, y);
        return chara;
    }

    static void Place(cCharaBase& chara, double x, double y) {
        chara.m_dX = x;
        chara.m_dY = y;
        chara.ClampX();
        chara.ClampY();
        CalcScreenRectOf(chara);
    }

    // The hero, walking, with a 20 x 28 hit box standing on the bottom of its 32 x 32 cell.
    cHero& MakeHero(double x, double y) {
        cStageData& s = recStage;
        s.m_nHeroBodyW = 20, s.m_nHeroBodyH = 28, s.m_bHeroBodyBottom = 1;
        cCharaPalette entry;
        entry.m_nOperate = 0;
        entry.m_nSide = 0;
        entry.m_nMaxHp = 100;
        cHero& hero = vecHero[0];
        hero.InitFromDef(99, entry, x, y, nullptr);
        Place(hero, x, y);
        return hero;
    }

    // The texts of the boxes shown since the start of the test.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const platform::ShownMessageBox& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    static std::string Report() { return testing_support::ReadText("report.txt"); }
    // Forgets what the checked access reported, for the next case of a table.
    static void ClearReport() {
        bForceQuit.store(0);
        platform::ClearShownMessageBoxes();
        ASSERT_EQ(CreateReport("report.txt"), 1);
    }

    int& Common(int n) { return recPlayState.m_vCommonVar.At(n); }

    testing_support::TempFolder folder_;
    testing_support::PlayStage play_{40, 30, 1};
    std::list<cChara> charas_;

private:
    struct KeptRecords {
        testing_support::KeptRecord<cSystemData> system{recSystem};
        testing_support::KeptRecord<cPlayState> playState{recPlayState};
    };
    std::optional<KeptRecords> kept_;
};

}  // namespace status_test
