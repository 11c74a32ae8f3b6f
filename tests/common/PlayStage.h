#pragma once
// A play scene over an empty stage, as stage set-up leaves it before any object is placed: the two
// scroll axes over the map with its 10-cell border, an empty block map of (H + 20) rows of 2^s cells,
// the eight empty character and attack lists of the sides, and the stage's hit-test level. The scene
// is the live one (lpPlayScene) while the object lives. When it goes, so do the shots, characters,
// items, heroes and block map of play (ResetPlayObjects), the stage record is put back whole as it
// was before, and the previous scene is the live one again.
#include <memory>

#include "KeptRecord.h"
#include "data/stage/cStageData.h"
#include "game/world/BlockMap.h"
#include "play/cPlayScene.h"

namespace testing_support {

// The stage's hit-test level while the object lives; the stage record comes back whole afterwards.
class ScopedHitTestLevel {
public:
    explicit ScopedHitTestLevel(int level);
    ScopedHitTestLevel(const ScopedHitTestLevel&) = delete;
    ScopedHitTestLevel& operator=(const ScopedHitTestLevel&) = delete;

private:
    KeptRecord<cStageData> stage_;
};

class PlayStage {
public:
    // widthBlocks x heightBlocks stage blocks; no scroll limits, no automatic scroll.
    PlayStage(int widthBlocks, int heightBlocks, int hitTestLevel = 10);
    ~PlayStage();
    PlayStage(const PlayStage&) = delete;
    PlayStage& operator=(const PlayStage&) = delete;

    // A fresh scene and empty block map of another size at another hit-test level. The heroes and
    // characters stay; what the test changed in the stage record stays until the object goes.
    void Renew(int widthBlocks, int heightBlocks, int hitTestLevel);

    cPlayScene& Scene() { return *scene_; }
    // The cell at a map column and row (border included).
    cBlockCell& Cell(int column, int row);
    // The block that cell shows, to change: the cell's own copy.
    cBlockPalette& Block(int column, int row) { return Cell(column, row).Edit(); }

    // A present computer character made from `entry` (its side, hit points and flows, set up), with
    // the next id and a 32 x 32 body, hit box and attack rectangle at (x, y), at the end of the
    // characters and of its side's list.
    cChara& AddChara(const cCharaPalette& entry, double x, double y);

private:
    void MakeScene(int hitTestLevel);

    ScopedHitTestLevel level_;
    int widthBlocks_, heightBlocks_;
    std::unique_ptr<cPlayScene> scene_;
    cPlayScene* previous_;
    int nextId_ = 1;
};

}  // namespace testing_support
