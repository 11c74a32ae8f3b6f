/*
 * Checks that cLoadedProjectRefs answers from the global recDatabase and recSystem, and that
 * NormalizeCmdParams reads sword times through the object installed with SetProjectRefs.
 */
#include <gtest/gtest.h>

#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/event/CmdData.h"
#include "data/event/CmdParams.h"
#include "data/system/SystemData.h"

namespace {

// The program's database and system data as the tests leave them: restored afterwards.
class LoadedProjectRefsTest : public ::testing::Test {
protected:
    // The installed object is a local of the test body and already gone here, so the pointer is
    // cleared first.
    void TearDown() override {
        SetProjectRefs(nullptr);
        recDatabase.SetDefaults();
        recSystem.m_bKeepTestPlayFlows = 0;
    }
};

TEST_F(LoadedProjectRefsTest, AnswersFromTheLoadedDatabaseAndSystemData) {
    recDatabase.m_vSound.resize(5);
    recDatabase.m_vSwordType.resize(2);
    recDatabase.m_vSwordType[1].m_vFrame.resize(3);
    // The frames last 4000, 8000 and 12000, and SwordTime gives their sum, 24000.
    for (int i = 0; i < 3; ++i) recDatabase.m_vSwordType[1].m_vFrame[i].m_nTime = 4000 * (i + 1);
    const cLoadedProjectRefs play(false), testPlay(true);
    EXPECT_EQ(play.TableSize(DbTable::Sound), 5);
    EXPECT_EQ(play.TableSize(DbTable::AnimeSet), 1);
    EXPECT_EQ(play.TableSize(DbTable::SwordType), 2);
    EXPECT_EQ(play.SwordTime(1), 24000);

    EXPECT_FALSE(play.KeepTestPlayFlows());
    EXPECT_TRUE(testPlay.KeepTestPlayFlows());
    // With the flag set, even the object built with false keeps the flows.
    recSystem.m_bKeepTestPlayFlows = 1;
    EXPECT_TRUE(play.KeepTestPlayFlows());

    // A sword command takes its time from its sword type, at most 9999 tenths.
    SetProjectRefs(&play);
    cCmdData cmd;
    cmd.m_nKind = CMD_SWORD;
    NewEdShot(cmd.m_spShot);
    // Sword type 1 lasts 24000, so the command's time is cut to 9999.
    cmd.m_spShot->m_nMoveType = 1;
    NormalizeCmdParams(cmd);
    EXPECT_EQ(cmd.m_nTime, 9999);
    cmd.m_spShot->m_nMoveType = 0;
    NormalizeCmdParams(cmd);
    EXPECT_EQ(cmd.m_nTime, recDatabase.m_vSwordType[0].m_vFrame[0].m_nTime);
}

}  // namespace
