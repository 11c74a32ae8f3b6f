/*
 * Puts an empty stage in the place of the program's play scene and block map while the object
 * lives, and gives the earlier ones back at the end. The map has a margin of 10 cells on each side
 * of the stage, and its rows are padded to a power of two so that a cell's index comes from a
 * shift. The hit-test level in recStage is likewise changed for a time and then restored.
 */
#include "PlayStage.h"

#include <algorithm>
#include <bit>

#include "data/stage/cScreenArea.h"
#include "data/stage/cStageData.h"

namespace testing_support {

ScopedHitTestLevel::ScopedHitTestLevel(int level)
    : level_(recStage.m_nHitTestLevel),
      hitLevel_(recStage.m_nHitLevel),
      hitLevel6_(recStage.m_nHitLevel6),
      hitLevel8_(recStage.m_nHitLevel8),
      gravity_(recStage.m_dGravity),
      hitLevelD_(recStage.m_dHitLevel),
      hitLevelSq_(recStage.m_dHitLevelSq),
      speedLimit_(recStage.m_dSpeedLimit),
      gravityStep_(recStage.m_dGravityStep),
      speedStep_(recStage.m_dSpeedStep) {
    recStage.SetHitTestLevel(level);
}

// The saved values are assigned back one by one, not worked out again from the level, so that a
// gravity or limit set by other means returns exactly.
ScopedHitTestLevel::~ScopedHitTestLevel() {
    recStage.m_nHitTestLevel = level_;
    recStage.m_nHitLevel = hitLevel_;
    recStage.m_nHitLevel6 = hitLevel6_;
    recStage.m_nHitLevel8 = hitLevel8_;
    recStage.m_dGravity = gravity_;
    recStage.m_dHitLevel = hitLevelD_;
    recStage.m_dHitLevelSq = hitLevelSq_;
    recStage.m_dSpeedLimit = speedLimit_;
    recStage.m_dGravityStep = gravityStep_;
    recStage.m_dSpeedStep = speedStep_;
}

namespace {

// For 20 cells: 40 with the margins, 20 * 32 + 640 = 1280 pixels in all, and a stage area from 320
// to (20 + 10) * 32 = 960.
void SetUpAxis(cScrollAxis& axis, int id, int view, int cells, int shift, int stride) {
    axis.m_nAxis = id;
    axis.m_nView = view;
    axis.m_nCellOffset = 10;
    axis.m_nCells = cells + 20;
    axis.m_nShift = shift;
    axis.m_nStride = stride;
    axis.m_nPixelSize = cells * 32 + 640;
    axis.m_nAreaMin = 320;
    axis.m_nAreaMax = std::max((cells + 10) * 32, 0);
    axis.SetAutoScroll(0, 0);
    axis.SetRange(0, 0, 0, 0);
    axis.m_dPos = 320;
    axis.Clamp();
}

}  // namespace

PlayStage::PlayStage(int widthBlocks, int heightBlocks, int hitTestLevel)
    : level_(hitTestLevel), scene_(std::make_unique<cPlayScene>()), previous_(lpPlayScene) {
    lpPlayScene = scene_.get();
    // The smallest shift whose row holds widthBlocks + 20 cells. Width 20 gives bit_width(39) = 6,
    // rows of 64; width 12 gives bit_width(31) = 5, rows of exactly 32.
    const int shift = std::bit_width(static_cast<unsigned>(widthBlocks + 19));
    SetUpAxis(scene_->m_scrX, 0, VIEW_WIDTH, widthBlocks, shift, 1 << shift);
    SetUpAxis(scene_->m_scrY, 1, VIEW_HEIGHT, heightBlocks, 0, heightBlocks + 20);
    scene_->m_vSideChara.assign(SIDE_COUNT, {});
    scene_->m_vSideAttack.assign(SIDE_COUNT, {});
    // Must come before the assignment below, which would otherwise overwrite the map to be given
    // back.
    blocks_.swap(vecBlock);
    // Every cell starts as the empty block, as stage set-up leaves a cell no block is placed in.
    vecBlock = cVector<cBlockCell>(static_cast<size_t>(heightBlocks + 20) << shift);
}

PlayStage::~PlayStage() {
    vecBlock.swap(blocks_);
    lpPlayScene = previous_;
}

// Column and row count from the margin's corner: the stage's own cell (0, 0) is Cell(10, 10), at
// index 10 + (10 << 6) = 650 when the shift is 6.
cBlockCell& PlayStage::Cell(int column, int row) {
    const int index = column + (row << scene_->m_scrX.m_nShift);
    return vecBlock.At(index);
}

}  // namespace testing_support
