#pragma once
// A play scene over an empty stage, as stage set-up leaves it before any object is placed: the two
// scroll axes over the map with its 10-cell border, an empty block map of (H + 20) rows of 2^s cells,
// the eight empty character and attack lists of the sides, and the stage's hit-test level. The scene
// is the live one (lpPlayScene) while the object lives; the previous scene, block map and hit-test
// values come back afterwards.
#include <memory>

#include "play/BlockMap.h"
#include "play/cPlayScene.h"

namespace testing_support {

// The stage's hit-test level and the values derived from it, put back when the object goes.
class ScopedHitTestLevel {
public:
    explicit ScopedHitTestLevel(int level);
    ~ScopedHitTestLevel();
    ScopedHitTestLevel(const ScopedHitTestLevel&) = delete;
    ScopedHitTestLevel& operator=(const ScopedHitTestLevel&) = delete;

private:
    int32_t level_, hitLevel_, hitLevel6_, hitLevel8_;
    double gravity_, hitLevelD_, hitLevelSq_, speedLimit_, gravityStep_, speedStep_;
};

class PlayStage {
public:
    // widthBlocks x heightBlocks stage blocks; no scroll limits, no automatic scroll.
    PlayStage(int widthBlocks, int heightBlocks, int hitTestLevel = 10);
    ~PlayStage();
    PlayStage(const PlayStage&) = delete;
    PlayStage& operator=(const PlayStage&) = delete;

    cPlayScene& Scene() { return *scene_; }
    // The cell at a map column and row (border included).
    cBlockCell& Cell(int column, int row);
    // The block that cell shows, to change: the cell's own copy.
    cBlockPalette& Block(int column, int row) { return Cell(column, row).Edit(); }

private:
    ScopedHitTestLevel level_;
    std::unique_ptr<cPlayScene> scene_;
    cPlayScene* previous_;
    cVector<cBlockCell> blocks_;
};

}  // namespace testing_support
