#include "PlayStage.h"

#include <algorithm>
#include <bit>

#include "data/stage/cScreenArea.h"
#include "game/world/PlayObjects.h"

namespace testing_support {

ScopedHitTestLevel::ScopedHitTestLevel(int level) : stage_(recStage) { recStage.SetHitTestLevel(level); }

namespace {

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
    : level_(hitTestLevel), widthBlocks_(widthBlocks), heightBlocks_(heightBlocks), previous_(lpPlayScene) {
    MakeScene(hitTestLevel);
}

PlayStage::~PlayStage() {
    // The shots go first: they unlink themselves from the characters they point at.
    scene_->m_listShot.clear();
    for (cList<cShot*>& side : scene_->m_vSideAttack) side.clear();
    ResetPlayObjects();
    scene_.reset();
    lpPlayScene = previous_;
}

void PlayStage::Renew(int widthBlocks, int heightBlocks, int hitTestLevel) {
    scene_.reset();
    widthBlocks_ = widthBlocks;
    heightBlocks_ = heightBlocks;
    MakeScene(hitTestLevel);
}

void PlayStage::MakeScene(int hitTestLevel) {
    recStage.SetHitTestLevel(hitTestLevel);
    scene_ = std::make_unique<cPlayScene>();
    lpPlayScene = scene_.get();
    const int shift = std::bit_width(static_cast<unsigned>(widthBlocks_ + 19));
    SetUpAxis(scene_->m_scrX, 0, VIEW_WIDTH, widthBlocks_, shift, 1 << shift);
    SetUpAxis(scene_->m_scrY, 1, VIEW_HEIGHT, heightBlocks_, 0, heightBlocks_ + 20);
    scene_->m_vSideChara.assign(SIDE_COUNT, {});
    scene_->m_vSideAttack.assign(SIDE_COUNT, {});
    // Every cell starts as the empty block, as stage set-up leaves a cell no block is placed in.
    ResetBlockMap(static_cast<size_t>(heightBlocks_ + 20) << shift);
}

cBlockCell& PlayStage::Cell(int column, int row) {
    const int index = column + (row << scene_->m_scrX.m_nShift);
    return vecBlock.At(index);
}

cChara& PlayStage::AddChara(const cCharaPalette& entry, double x, double y) {
    cChara& c = listChara.emplace_back();
    c.ResetState(&entry, 0, 0, 0, nullptr);
    c.SetupFlows(c.m_palDef.m_vFlow, 0, -1);
    c.m_nId = nextId_++;
    c.m_bComputer = 1;
    c.m_nSide = entry.m_nSide;
    c.m_bPresent = 1;
    c.m_nWidth = c.m_nUnitWidth = c.m_nHeight = c.m_nUnitHeight = 32;
    c.m_rcBody.Set(0, 0, 32, 32);
    c.m_rcAttack.Set(0, 0, 32, 32);
    c.m_dX = x;
    c.m_dY = y;
    c.ClampX();
    c.ClampY();
    scene_->m_vSideChara.At(c.m_nSide).push_back(&c);
    return c;
}

}  // namespace testing_support
