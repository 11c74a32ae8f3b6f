// The block collision and the landing fire the block triggers of the character's flows.
#include "FlowTestSupport.h"
#include "play/BlockMap.h"

namespace flow_test {
namespace {

class BlockTriggersTest : public FlowTest {
protected:
    // A character with one waiting flow per block trigger 11-17, in trigger order.
    cChara& Watcher() {
        std::vector<cFlowData> flows;
        for (int trigger = TRIGGER_BLOCK; trigger <= TRIGGER_BLOCK_BELOW; ++trigger) {
            flows.push_back(Flow(trigger, {Cmd(1, "wait", 10)}));
        }
        cChara& chara = MakeChara(flows);
        chara.m_nWidth = chara.m_nHeight = chara.m_nUnitWidth = chara.m_nUnitHeight = 32;
        chara.SetMoveMode(0);
        return chara;
    }
    // Which of the triggers 11-17 started their flow.
    static std::vector<int> Started(const cChara& chara) {
        std::vector<int> started;
        for (size_t i = 0; i < chara.m_vFlowRun.size(); ++i) {
            if (chara.m_vFlowRun[i].m_bRunning) started.push_back(TRIGGER_BLOCK + static_cast<int>(i));
        }
        return started;
    }
};

TEST_F(BlockTriggersTest, LandingAndHeadBumpsFireTheirTriggers) {
    cChara& landing = Watcher();
    landing.m_dY = 64.7 + 320;
    landing.ClampY();
    landing.LandOnBlock();
    EXPECT_EQ(Started(landing), (std::vector<int>{11, 15, 17}));
    cChara& bumping = Watcher();
    bumping.m_dY = 100.25 + 320;
    bumping.ClampY();
    bumping.BumpBlockAbove();
    EXPECT_EQ(Started(bumping), (std::vector<int>{11, 15, 16}));
}

TEST_F(BlockTriggersTest, ABlockBesideTheCharacterFiresTheTriggersOfItsSide) {
    // A wall at map column 15, rows 12 and 13.
    for (int row : {12, 13}) stage_->Block(15, row).m_nHit = 1;
    cChara& left = Watcher();
    left.m_dX = 15 * 32 + 31.5;  // the left edge inside the wall's column
    left.m_dY = 12 * 32;
    left.ClampX();
    left.ClampY();
    left.m_dSpeedX = -1;
    EXPECT_EQ(lpPlayScene->CollideX(left), 0);
    EXPECT_EQ(Started(left), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(left.m_nLastBlockSide, 0);
    cChara& right = Watcher();
    right.m_dX = 15 * 32 - 30.5;  // the right edge, x + 31, inside the wall's column
    right.m_dY = 12 * 32;
    right.ClampX();
    right.ClampY();
    right.m_dSpeedX = 1;
    EXPECT_EQ(lpPlayScene->CollideX(right), 0);
    EXPECT_EQ(Started(right), (std::vector<int>{11, 12, 14}));
    EXPECT_EQ(right.m_nLastBlockSide, 1);
}

}  // namespace
}  // namespace flow_test
