#pragma once
// A stage for the movement and collision tests: PlayStage's scene and empty block map at a chosen
// hit-test level and gravity, every behaviour switch off (what a new project has) and a hero made as
// stage set-up makes it; the program-wide records are put back afterwards.
#include <cstdint>
#include <vector>

#include "PlayStage.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "play/PlayObjects.h"

namespace testing_support {

// Every behaviour switch of the system data off while the object lives.
class ScopedBehaviourSwitches {
public:
    ScopedBehaviourSwitches() {
        for (auto member : kSwitches) {
            saved_.push_back(recSystem.*member);
            recSystem.*member = 0;
        }
    }
    ~ScopedBehaviourSwitches() {
        for (size_t i = 0; i < std::size(kSwitches); ++i) recSystem.*kSwitches[i] = saved_[i];
    }
    ScopedBehaviourSwitches(const ScopedBehaviourSwitches&) = delete;
    ScopedBehaviourSwitches& operator=(const ScopedBehaviourSwitches&) = delete;

private:
    static constexpr int32_t cSystemData::*kSwitches[] = {
        &cSystemData::m_bCompat855, &cSystemData::m_bCompat214, &cSystemData::m_bCompat261, &cSystemData::m_bCompat272,
        &cSystemData::m_bCompat287, &cSystemData::m_bCompat525, &cSystemData::m_bCompat555, &cSystemData::m_bCompat637,
        &cSystemData::m_bCompat669, &cSystemData::m_bCompat677, &cSystemData::m_bCompat695, &cSystemData::m_bCompat696,
        &cSystemData::m_bCompat697, &cSystemData::m_bCompat721, &cSystemData::m_bCompat728, &cSystemData::m_bCompat733,
        &cSystemData::m_bCompat744, &cSystemData::m_bCompat749, &cSystemData::m_bCompat752,
        &cSystemData::m_bCompat763a, &cSystemData::m_bCompat763b, &cSystemData::m_bCompat768,
        &cSystemData::m_bCompat773, &cSystemData::m_bCompat781, &cSystemData::m_bCompat782, &cSystemData::m_bCompat783,
        &cSystemData::m_bCompat793, &cSystemData::m_bCompat805, &cSystemData::m_bCompat808,
        &cSystemData::m_bCompat818a, &cSystemData::m_bCompat818b, &cSystemData::m_bCompat819,
        &cSystemData::m_bCompat822, &cSystemData::m_bCompat827, &cSystemData::m_bCompat831, &cSystemData::m_bCompat833,
        &cSystemData::m_bCompat837, &cSystemData::m_bCompat839, &cSystemData::m_bCompat841,
        &cSystemData::m_bCompat845a, &cSystemData::m_bCompat845b, &cSystemData::m_bCompat845c,
        &cSystemData::m_bCompat845d, &cSystemData::m_bCompat861, &cSystemData::m_bCompat875,
        &cSystemData::m_bCompat894, &cSystemData::m_bCompat895, &cSystemData::m_bCompat896, &cSystemData::m_bCompat897,
        &cSystemData::m_bCompat904, &cSystemData::m_bCompat912, &cSystemData::m_bCompat913
    };
    std::vector<int32_t> saved_;
};

// A character that clamps itself as the stage characters do: inside the stage.
class StageChara : public cCharaBase {
public:
    StageChara() = default;
    // A width x height hit box at (x, y).
    StageChara(int width, int height, double x, double y) {
        m_nWidth = m_nUnitWidth = width;
        m_nHeight = m_nUnitHeight = height;
        m_dX = x;
        m_dY = y;
        ClampX();
        ClampY();
    }
    int ClampX() override { return ClampToStageX(2); }
    int ClampY() override { return ClampToStageY(2); }
};

class PhysicsStage : public PlayStage {
public:
    // Gravity in pixels per frame squared, as the stage gives it.
    PhysicsStage(int widthBlocks, int heightBlocks, int hitTestLevel, double gravity)
        : PlayStage(widthBlocks, heightBlocks, hitTestLevel),
          bodyW_(recStage.m_nHeroBodyW),
          bodyH_(recStage.m_nHeroBodyH),
          bodyBottom_(recStage.m_bHeroBodyBottom) {
        recStage.m_dGravity = gravity;
        recStage.SetHitTestLevel(hitTestLevel);
    }
    ~PhysicsStage() {
        vecHero = cVector<cHero>();
        recStage.m_nHeroBodyW = bodyW_;
        recStage.m_nHeroBodyH = bodyH_;
        recStage.m_bHeroBodyBottom = bodyBottom_;
    }

    // The block at the stage's own cell (column, row), of hit kind `kind`.
    cBlockCell& Put(int column, int row, int kind = 1) {
        cBlockCell& cell = Cell(column + 10, row + 10);
        cBlockPalette& block = cell.Edit();
        block.m_nGraphic = 1;
        block.m_nHit = static_cast<int8_t>(kind);
        return cell;
    }
    // The map index of the stage's own cell (column, row).
    int IndexOf(int column, int row) { return column + 10 + ((row + 10) << Scene().m_scrX.m_nShift); }

    // The player's walking hero with a width x height hit box standing on the bottom of the stage's
    // cell (column, row), placed as stage set-up places it.
    cHero& MakeHero(int column, int row, int width = 24, int height = 30) {
        recStage.m_nHeroBodyW = width;
        recStage.m_nHeroBodyH = height;
        recStage.m_bHeroBodyBottom = 1;
        cCharaPalette entry;
        entry.m_nOperate = 0;
        entry.m_nSide = 0;
        entry.m_nGraphic = 1;
        entry.m_nDir = 1;
        vecHero = cVector<cHero>(1);
        cHero& hero = vecHero[0];
        hero.InitFromDef(0, entry, 0, 0, nullptr);
        hero.PlaceAtBlock(column, row, 1);
        return hero;
    }

private:
    ScopedBehaviourSwitches switches_;
    int32_t bodyW_, bodyH_, bodyBottom_;
};

}  // namespace testing_support
