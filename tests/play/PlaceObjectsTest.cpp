// Placing the stage's characters and items, summoning characters and items, and putting blocks, on
// a play scene over an empty 20 x 15 stage (map cells include the 10-cell border).
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "CommandFlows.h"
#include "KeptRecord.h"
#include "PlayHarness.h"
#include "PlayStage.h"
#include "TestSupport.h"
#include "data/event/EdShot.h"
#include "data/palette/cCommonPalette.h"
#include "data/system/SystemData.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "platform/input/Keyboard.h"
#include "support/Log.h"

namespace {

constexpr int STAGE_W = 20;
constexpr int STAGE_H = 15;

struct Pos {
    double x, y;
    bool operator==(const Pos&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.x << ", " << p.y << ")"; }

class PlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        kept_.emplace();
        // The stage record comes back whole with stage_.
        recStage.m_nWidth = STAGE_W;
        recStage.m_nHeight = STAGE_H;
        recSystem.m_bCompat637 = recSystem.m_bCompat768 = recSystem.m_bCompat837 = 0;
        // As a loaded common palette has it: entry 0 is the empty block.
        recCommonPalette.m_vBlock.assign(2, cBlockPalette());
        recCommonPalette.m_vBlock[0].m_nHit = 0;
        Scene().m_vSideChara.assign(SIDE_COUNT, {});
        ResetHeroes(1);
        entry_.m_nGraphic = 1;
        block_.m_nGraphic = 7;
        block_.m_nHit = 1;
    }
    void TearDown() override {
        EXPECT_EQ(bForceQuit.load(), 0) << "no access outside a container on the way";
        ResetPlayObjects();
        kept_.reset();
        testing_support::ResetProgramState();
    }

    cPlayScene& Scene() { return stage_.Scene(); }
    static std::vector<Pos> Positions() {
        std::vector<Pos> out;
        for (const cChara& c : listChara) out.push_back({c.m_dX, c.m_dY});
        return out;
    }
    void Solid(int column, int row) {
        stage_.Block(column, row).m_nGraphic = 1;
        stage_.Block(column, row).m_nHit = 1;
    }
    // The hero's hit box inside map cell (column, row).
    cHero& HeroInCell(int column, int row) {
        cHero& hero = vecHero[0];
        cCharaPalette heroEntry;
        heroEntry.m_nOperate = 0;
        heroEntry.m_nSide = 0;
        hero.InitFromDef(0, heroEntry, 0, 0, nullptr);
        hero.m_dX = column * 32 + 4;
        hero.m_dY = row * 32 + 2;
        hero.ClampX();
        hero.ClampY();
        return hero;
    }

    testing_support::PlayStage stage_{STAGE_W, STAGE_H};
    cCharaPalette entry_;
    cBlockPalette block_;
    cEdShot settings_;

private:
    struct KeptRecords {
        testing_support::KeptRecord<cSystemData> system{recSystem};
        testing_support::KeptRecord<cCommonPalette> commonPalette{recCommonPalette};
    };
    std::optional<KeptRecords> kept_;
};

TEST_F(PlaceTest, PlacedCharactersAreLaidOutByTheirCopyOffsets) {
    // Three copies, each 40 pixels right of and 16 above the one before, the first 8 right of the cell.
    entry_.m_nCopies = 2;
    entry_.m_nCopyX = 8;
    entry_.m_nCopyStepX = 40;
    entry_.m_nCopyStepY = -16;
    const struct {
        const char* what;
        int facing, mirror, keepStart;
        int sign;  // of the x offsets
        bool startMoves;
    } cases[] = {
        {"facing left", 0, 1, 0, 1, true},
        {"facing right, mirrored", 1, 1, 0, -1, true},
        {"facing right, not mirrored", 1, 0, 0, 1, true},
        {"an older project keeps the start at the cell", 0, 0, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listChara.clear();
        entry_.m_nDir = static_cast<int8_t>(c.facing);
        entry_.m_bCopyMirrorX = static_cast<int8_t>(c.mirror);
        recSystem.m_bCompat768 = c.keepStart;
        int ids = 5;
        Scene().PlaceCharas(listChara, 3, 4, ids, entry_, nullptr);
        EXPECT_EQ(ids, 8);
        ASSERT_EQ(listChara.size(), 3u);
        int i = 0;
        for (const cChara& chara : listChara) {
            // Cell (3, 4) is map cell (13, 14); the 16 x 24 body stands on the cell's bottom, its left 8 in:
            // x = 13 x 32 + 8 + 0.5, y = 14 x 32 + 8. The start point is the cell's centre (432, 464).
            const int dx = c.sign * (8 + 40 * i);
            const int dy = -16 * i;
            EXPECT_EQ((Pos{chara.m_dX, chara.m_dY}), (Pos{424.5 + dx, 456.0 + dy})) << i;
            EXPECT_EQ(chara.m_dRight, chara.m_dX + 15);
            EXPECT_EQ(chara.m_dBottom, chara.m_dY + 23);
            EXPECT_EQ((Pos{chara.m_dStartX, chara.m_dStartY}),
                      c.startMoves ? (Pos{432.0 + dx, 464.0 + dy}) : (Pos{432, 464}));
            EXPECT_EQ(chara.m_nId, 5 + i);
            EXPECT_EQ(chara.m_nGroupIndex, i);
            // The screen rectangle of the view at (320, 320): trunc(x - 8 - 320).
            EXPECT_EQ(chara.m_rcScreen[0], 96 + dx);
            EXPECT_EQ(chara.m_rcScreen[1], 128 + dy);
            EXPECT_EQ(chara.m_pParent, nullptr);
            ++i;
        }
    }
}

TEST_F(PlaceTest, OnlyTheCopiesInsideTheStageArePlaced) {
    // At the stage's last column, 200 pixels apart: the map is 1280 wide, so the third copy (x 1336.5)
    // lies outside and takes no id.
    entry_.m_nCopies = 2;
    entry_.m_nCopyStepX = 200;
    int ids = 0;
    Scene().PlaceCharas(listChara, STAGE_W - 1, 0, ids, entry_, nullptr);
    EXPECT_EQ(Positions(), (std::vector<Pos>{{936.5, 328}, {1136.5, 328}}));
    EXPECT_EQ(ids, 2);
    // A negative copy count places nothing.
    entry_.m_nCopies = -1;
    Scene().PlaceCharas(listChara, 0, 0, ids, entry_, nullptr);
    EXPECT_EQ(listChara.size(), 2u);
    EXPECT_EQ(ids, 2);
}

TEST_F(PlaceTest, EntriesPlacedOffTheMapAreSkipped) {
    // The stage file keeps entries of cells outside a map that has shrunk; inside the border they would
    // still lie inside the stage.
    int ids = 0;
    cItemPalette itemEntry;
    const struct {
        int column, row;
    } cells[] = {{-1, 0}, {0, -1}, {STAGE_W, 0}, {0, STAGE_H}, {-10, -10}};
    for (const auto& cell : cells) {
        Scene().PlaceCharas(listChara, cell.column, cell.row, ids, entry_, nullptr);
        Scene().PlaceItem(listItem, cell.column, cell.row, ids, itemEntry);
    }
    EXPECT_TRUE(listChara.empty());
    EXPECT_TRUE(listItem.empty());
    EXPECT_EQ(ids, 0);
    Scene().PlaceCharas(listChara, STAGE_W - 1, STAGE_H - 1, ids, entry_, nullptr);
    Scene().PlaceItem(listItem, STAGE_W - 1, STAGE_H - 1, ids, itemEntry);
    EXPECT_EQ(listChara.size(), 1u);
    EXPECT_EQ(listItem.size(), 1u);
}

TEST_F(PlaceTest, EveryCopyCarriesTheItem) {
    cItemPalette itemEntry;
    itemEntry.m_nGraphic = 4;
    cItem item;
    item.InitFromDef(11, itemEntry, 1);
    entry_.m_nCopies = 1;
    int ids = 0;
    Scene().PlaceCharas(listChara, 2, 2, ids, entry_, &item);
    ASSERT_EQ(listChara.size(), 2u);
    for (cChara& chara : listChara) {
        EXPECT_EQ(chara.GetCarriedItem()->m_bCarried, 1);
        EXPECT_EQ(chara.GetCarriedItem()->m_nId, 11);
        EXPECT_EQ(chara.GetCarriedItem()->m_palDef.m_nGraphic, 4);
    }
}

TEST_F(PlaceTest, PlacedItemsAreMovedByTheirOffset) {
    // The stage's 28 x 28 item box: draw offsets 2. Cell (2, 3) is map cell (12, 13).
    cItemPalette itemEntry;
    itemEntry.m_nOpt5 = 3;
    itemEntry.m_nOpt6 = -2;
    int ids = 7;
    Scene().PlaceItem(listItem, 2, 3, ids, itemEntry);
    ASSERT_EQ(listItem.size(), 1u);
    const cItem& item = listItem.front();
    EXPECT_EQ((Pos{item.m_dX, item.m_dY}), (Pos{12 * 32 + 2 + 0.5 + 3, 13 * 32 + 2 - 2}));
    EXPECT_EQ(item.m_dRight, item.m_dX + 27);
    EXPECT_EQ(item.m_dBottom, item.m_dY + 27);
    EXPECT_EQ(item.m_nId, 7);
    EXPECT_EQ(ids, 8);
    EXPECT_EQ(item.m_rcScreen[0], 389 - 2 - 320);
    // An offset that takes the item out of the stage: not placed, no id taken.
    itemEntry.m_nOpt5 = -400;
    Scene().PlaceItem(listItem, 0, 0, ids, itemEntry);
    EXPECT_EQ(listItem.size(), 1u);
    EXPECT_EQ(ids, 8);
}

// A summoned walking character, 16 x 24 in its graphic at offsets (8, 8), whose graphic's corner is
// (489, 609): its hit box spans x 497 ... 512 (map columns 15 and 16) and y 617 ... 640 (rows 19 and
// 20). One pixel up it leaves row 20, one pixel left it leaves column 16.
TEST_F(PlaceTest, ASummonedCharacterInsideAWallIsNudgedOutOrNotMade) {
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> walls;
        int fly;
        std::vector<Pos> made;
    } cases[] = {
        {"free", {}, 0, {{497, 617}}},
        {"up", {{16, 20}}, 0, {{497, 616}}},
        {"left, at the first height", {{16, 20}, {16, 19}}, 0, {{496, 617}}},
        {"up-left", {{16, 20}, {16, 19}, {15, 20}}, 0, {{496, 616}}},
        {"walled in", {{16, 20}, {16, 19}, {15, 20}, {15, 19}}, 0, {}},
        {"passing through blocks", {{16, 20}, {16, 19}, {15, 20}, {15, 19}}, 1, {{497, 617}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int column = 15; column <= 16; ++column)
            for (int row = 19; row <= 20; ++row) stage_.Block(column, row).m_nHit = 0;
        for (const auto& wall : c.walls) Solid(wall.first, wall.second);
        listChara.clear();
        Scene().m_vSideChara.assign(SIDE_COUNT, {});
        entry_.m_nFly = static_cast<int8_t>(c.fly);
        int ids = 3;
        Scene().SpawnChara(listChara, 489, 609, 1, 0, settings_, entry_, ids, nullptr);
        EXPECT_EQ(Positions(), c.made);
        EXPECT_EQ(ids, 3 + static_cast<int>(c.made.size()));
        EXPECT_EQ(Scene().m_vSideChara[1].size(), c.made.size());
        if (c.made.empty()) continue;
        // Its screen rectangle follows the last nudge: trunc(x - 8 - 320), trunc(y - 8 - 320).
        const cChara& chara = listChara.front();
        EXPECT_EQ(chara.m_rcScreen[0], static_cast<int>(c.made[0].x) - 328);
        EXPECT_EQ(chara.m_rcScreen[1], static_cast<int>(c.made[0].y) - 328);
    }
}

TEST_F(PlaceTest, ASummonedCharacterTakesTheSummonsSettings) {
    entry_.m_nDir = 0;
    entry_.m_nSide = 1;
    entry_.m_nScore = 500;
    entry_.m_nCopies = 1;
    entry_.m_nCopyStepX = 32;
    entry_.m_bCopyMirrorX = 1;
    settings_.m_bSummonNoScore = 1;
    settings_.m_bSummonerAttack = 1;
    settings_.m_nSummonerFlowId = 3;
    settings_.m_bLifeLimit = 1;
    settings_.m_nLife = 15;
    cChara summoner;
    summoner.InitFromDef(0, entry_, nullptr, 0, 0, 0, nullptr);
    cHero& hero = HeroInCell(12, 12);
    int ids = 20;
    Scene().SpawnChara(listChara, 600, 400, 5, 1, settings_, entry_, ids, &summoner);
    // Facing right mirrors the copy offsets: the second copy stands 32 pixels left of the first.
    EXPECT_EQ(Positions(), (std::vector<Pos>{{608, 408}, {576, 408}}));
    EXPECT_EQ(ids, 22);
    int i = 0;
    for (cChara& chara : listChara) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chara.m_nId, 20 + i);
        EXPECT_EQ(chara.m_nGroupIndex, i);
        EXPECT_EQ(chara.m_nFacing, 1);
        EXPECT_EQ(chara.m_nSide, 5);
        EXPECT_EQ(chara.m_palDef.m_nScore, 0);
        // The start point is the summon point's cell centre, moved like the character.
        EXPECT_EQ((Pos{chara.m_dStartX, chara.m_dStartY}), (Pos{616.0 - 32 * i, 416}));
        // 15 tenths of a second at hit-test level 10: 15 x 10 x 6 sub-steps.
        EXPECT_EQ(chara.m_nLifetime, 900);
        EXPECT_EQ(chara.m_bHitsForParent, 1);
        EXPECT_EQ(chara.m_byParentFlowId, 3);
        EXPECT_EQ(chara.m_pParent, &summoner);
        EXPECT_EQ(chara.m_vTarget[0], &hero);
        EXPECT_EQ(Scene().m_vSideChara[5].At(i), &chara);
        ++i;
    }
    EXPECT_EQ(summoner.m_vLinkedBy.size(), 2u);
    EXPECT_EQ(hero.m_vLinkedBy.size(), 2u);
    EXPECT_EQ(entry_.m_nScore, 500) << "the entry itself is left alone";

    // Lifetimes count sub-steps: 10 tenths at hit-test level 3 are 10 x 3 x 6.
    testing_support::ScopedHitTestLevel level(3);
    settings_.m_nLife = 10;
    entry_.m_nCopies = 0;
    Scene().SpawnChara(listChara, 600, 200, 5, 1, settings_, entry_, ids, nullptr);
    EXPECT_EQ(listChara.back().m_nLifetime, 180);
    settings_.m_bLifeLimit = 0;
    Scene().SpawnChara(listChara, 600, 200, 5, 1, settings_, entry_, ids, nullptr);
    EXPECT_EQ(listChara.back().m_nLifetime, INT_MAX);
    listChara.clear();
}

TEST_F(PlaceTest, SummonedItems) {
    cItemPalette itemEntry;
    itemEntry.m_nOpt5 = 2;
    itemEntry.m_nOpt6 = -3;
    settings_.m_bLifeLimit = 1;
    settings_.m_nLife = 10;
    int ids = 4;
    Scene().SpawnItem(listItem, 420, 520, settings_, itemEntry, ids);
    ASSERT_EQ(listItem.size(), 1u);
    const cItem& item = listItem.front();
    // The 28 x 28 box sits 2 pixels into the graphic, then the entry's offset.
    EXPECT_EQ((Pos{item.m_dX, item.m_dY}), (Pos{424, 519}));
    EXPECT_EQ(item.m_dRight, 451);
    EXPECT_EQ(item.m_nId, 4);
    EXPECT_EQ(ids, 5);
    // One second: 10 tenths x 6 x hit-test level 10.
    EXPECT_EQ(item.m_nLifetime, 600);
    Scene().SpawnItem(listItem, -50, 520, settings_, itemEntry, ids);
    EXPECT_EQ(listItem.size(), 1u);
    EXPECT_EQ(ids, 5);
}

// Puts at the corner (x, y) of a 32 x 32 block reach the cell under its middle: (387, 438) is map cell
// (trunc(403.5) >> 5, trunc(454.5) >> 5) = (12, 14).
constexpr int PUT_X = 387;
constexpr int PUT_Y = 438;
constexpr int PUT_COLUMN = 12;
constexpr int PUT_ROW = 14;

TEST_F(PlaceTest, PutEraseAndToggleWithProtection) {
    const struct {
        const char* what;
        int mode, graphic, fixed, oldProtection;
        int expected;
        bool listed;
    } cases[] = {
        {"put on an empty cell", 0, 0, 0, 0, 7, false},
        {"put over a block", 0, 3, 0, 0, 7, false},
        {"erase", 1, 3, 0, 0, 0, false},
        {"toggle a block", 2, 3, 0, 0, 0, true},
        {"toggle an empty cell", 2, 0, 0, 0, 7, true},
        {"put on a protected block", 0, 3, 1, 0, 3, false},
        {"erase a protected block", 1, 3, 1, 0, 3, false},
        {"toggle a protected block", 2, 3, 1, 0, 3, false},
        {"put on a protected empty cell", 0, 0, 1, 0, 7, false},
        {"put on a protected empty cell of an older project", 0, 0, 1, 1, 0, false},
        {"an unknown mode", 3, 3, 0, 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene().m_vPutCell.clear();
        recSystem.m_bCompat637 = c.oldProtection;
        cBlockCell& cell = stage_.Cell(PUT_COLUMN, PUT_ROW);
        cell.Edit().m_nGraphic = static_cast<int16_t>(c.graphic);
        cell.Edit().m_nHit = c.graphic ? 1 : 0;
        cell.Edit().m_bFixed = static_cast<int8_t>(c.fixed);
        cell.m_nCondLatch = 1;
        settings_.m_nSummonOptA = static_cast<int8_t>(c.mode);
        EXPECT_EQ(CellHitFor(PUT_COLUMN, PUT_ROW, 0), cell.Entry().m_nHit);
        Scene().PutBlock(PUT_X, PUT_Y, settings_, block_);
        EXPECT_EQ(cell.Entry().m_nGraphic, c.expected);
        // Block collision sees the cell as it now is.
        EXPECT_EQ(CellHitFor(PUT_COLUMN, PUT_ROW, 0), cell.Entry().m_nHit);
        // A block put or erased starts with its conditions' latch clear.
        EXPECT_EQ(cell.m_nCondLatch, c.expected != c.graphic ? 0 : 1);
        if (c.expected == 7) {
            EXPECT_EQ(cell.Entry().m_nHit, 1);
        }
        if (c.expected == 0 && c.graphic) {
            EXPECT_EQ(cell.Entry().m_nHit, 0) << "the common palette's empty block";
        }
        EXPECT_EQ(Scene().m_vPutCell,
                  c.listed ? cVector<int>{PUT_COLUMN + (PUT_ROW << Scene().m_scrX.m_nShift)} : cVector<int>{});
    }
    // Off the map nothing happens.
    settings_.m_nSummonOptA = 0;
    Scene().PutBlock(-100, 50, settings_, block_);
    Scene().PutBlock(50, 10000, settings_, block_);
    EXPECT_EQ(bForceQuit.load(), 0);
}

TEST_F(PlaceTest, ASecondToggleOnTheSameCellDoesNothing) {
    settings_.m_nSummonOptA = 2;
    cBlockCell& cell = stage_.Cell(PUT_COLUMN, PUT_ROW);
    Solid(PUT_COLUMN, PUT_ROW);
    Scene().PutBlock(PUT_X, PUT_Y, settings_, block_);
    EXPECT_EQ(cell.Entry().m_nGraphic, 0);
    // Any point over the same cell is the same cell.
    Scene().PutBlock(PUT_X + 10, PUT_Y - 5, settings_, block_);
    EXPECT_EQ(cell.Entry().m_nGraphic, 0);
    EXPECT_EQ(Scene().m_vPutCell.size(), 1u);
    // The next cell still toggles once.
    Scene().PutBlock(PUT_X + 32, PUT_Y, settings_, block_);
    EXPECT_EQ(stage_.Block(PUT_COLUMN + 1, PUT_ROW).m_nGraphic, 7);
    Scene().PutBlock(PUT_X + 32, PUT_Y, settings_, block_);
    EXPECT_EQ(stage_.Block(PUT_COLUMN + 1, PUT_ROW).m_nGraphic, 7);
}

TEST_F(PlaceTest, APutThatWouldBuryAnObjectIsTakenBack) {
    const struct {
        const char* what;
        int abortHero, abortChara;
        bool heroThere, heroDefeated, charaThere, charaPresent;
        int charaFly, buryAirborne, blockHit;
        bool undone;
        int heroWindow, charaWindow;
    } cases[] = {
        {"no abort switch", 0, 0, true, false, false, false, 0, 0, 1, false, 2, 0},
        {"the hero", 1, 0, true, false, false, false, 0, 0, 1, true, 2, 0},
        {"the hero with the switch for characters", 0, 1, true, false, false, false, 0, 0, 1, false, 2, 0},
        {"a defeated hero", 1, 0, true, true, false, false, 0, 0, 1, false, 0, 0},
        {"a passable block", 1, 1, true, false, true, true, 0, 0, 0, false, 0, 0},
        {"a character", 0, 1, false, false, true, true, 0, 0, 1, true, 0, 2},
        {"an absent character", 0, 1, false, false, true, false, 0, 0, 1, false, 0, 0},
        {"a character flying through blocks", 0, 1, false, false, true, true, 1, 0, 1, false, 0, 0},
        {"a character flying into blocks", 0, 1, false, false, true, true, 2, 0, 1, true, 0, 2},
        {"flying through blocks, older project", 0, 1, false, false, true, true, 1, 1, 1, true, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recSystem.m_bCompat837 = c.buryAirborne;
        settings_.m_nSummonOptA = 0;
        settings_.m_nSummonOptC = static_cast<int8_t>(c.abortHero);
        settings_.m_nSummonOptD = static_cast<int8_t>(c.abortChara);
        block_.m_nHit = static_cast<int8_t>(c.blockHit);
        cBlockCell& cell = stage_.Cell(PUT_COLUMN, PUT_ROW);
        cell.Edit().m_nGraphic = 0;
        cell.Edit().m_nHit = 0;
        cell.m_nCondLatch = 1;
        cHero& hero = HeroInCell(c.heroThere ? PUT_COLUMN : PUT_COLUMN + 3, PUT_ROW);
        hero.m_bDefeated = c.heroDefeated;
        listChara.clear();
        cChara& chara = listChara.emplace_back();
        entry_.m_nFly = static_cast<int8_t>(c.charaFly);
        chara.InitFromDef(1, entry_, nullptr, 0, 0, 0, nullptr);
        chara.m_dX = (c.charaThere ? PUT_COLUMN : PUT_COLUMN - 3) * 32 + 8;
        chara.m_dY = PUT_ROW * 32 + 4;
        chara.ClampX();
        chara.ClampY();
        chara.m_bPresent = c.charaPresent;
        EXPECT_EQ(CellHitFor(PUT_COLUMN, PUT_ROW, 0), 0);
        Scene().PutBlock(PUT_X, PUT_Y, settings_, block_);
        EXPECT_EQ(CellHitFor(PUT_COLUMN, PUT_ROW, 0), c.undone ? 0 : c.blockHit);
        // Taken back, the cell is the old one with its latch.
        EXPECT_EQ(cell.Entry().m_nGraphic, c.undone ? 0 : 7);
        EXPECT_EQ(cell.m_nCondLatch, c.undone ? 1 : 0);
        EXPECT_EQ(hero.m_nChangeWindow, c.heroWindow);
        EXPECT_EQ(chara.m_nChangeWindow, c.charaWindow);
    }
}

TEST_F(PlaceTest, AToggleTakenBackStaysUnlisted) {
    settings_.m_nSummonOptA = 2;
    settings_.m_nSummonOptC = 1;
    cBlockCell& cell = stage_.Cell(PUT_COLUMN, PUT_ROW);
    cHero& hero = HeroInCell(PUT_COLUMN, PUT_ROW);
    Scene().PutBlock(PUT_X, PUT_Y, settings_, block_);
    EXPECT_EQ(cell.Entry().m_nGraphic, 0);
    EXPECT_TRUE(Scene().m_vPutCell.empty());
    // Once the hero has gone, the toggle is tried again.
    hero.m_dX += 96;
    hero.ClampX();
    Scene().PutBlock(PUT_X, PUT_Y, settings_, block_);
    EXPECT_EQ(cell.Entry().m_nGraphic, 7);
    EXPECT_EQ(Scene().m_vPutCell.size(), 1u);
}

// A toggle through the block summon, as play puts blocks: each summon starts a fresh list of the cells
// it has toggled, so a later summon toggles the same cell again, also after a retry. A flying
// character at the stage's cell (8, 10) summons the common palette's brick (entry 2, block graphic 2)
// below itself, onto cell (8, 11) (map cell (18, 21) with the border of 10), where a brick stands.
TEST(PutBlockPlayTest, EachToggleSummonTogglesTheCellOnceAlsoAfterARetry) {
    using namespace command_flows;
    constexpr int kBrickEntry = 2, kBrickGraphic = 2;
    const cCmdData toggle = ShotCmd(CMD_SUMMON_BLOCK, [](cEdShot& s) {
        s.m_nCount = 1;
        s.m_nAimAt = 2;  // at the summoner
        s.m_nDir = 7;    // down
        s.m_nSummon = kBrickEntry;
        s.m_nSummonOptA = 2;
    });
    const struct {
        const char* what;
        int summons;  // toggle summons in a row, then the flow waits for good
        int shows;    // the graphic the cell shows after them
    } cases[] = {
        {"one summon takes the brick away", 1, 0},
        {"a second summon puts it back", 2, kBrickGraphic},
        {"a third takes it away again", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        play_test::PlayHarness play;
        cStageData stage = play_test::MakeStage(20, 15, 3, 13);
        stage.m_bShowReady = 0;
        play_test::PlaceBlock(stage, 8, 11, kBrickGraphic);
        cCharaPalette summoner = play_test::ComputerChara(1, 8, 10);
        summoner.m_nFly = 1;
        cFlowData flow = Always({WaitForever()});
        flow.m_vCmd.insert(flow.m_vCmd.begin(), static_cast<size_t>(c.summons), toggle);
        summoner.m_vFlow.push_back(flow);
        stage.m_vCharaPlace.push_back(summoner);
        ASSERT_TRUE(play.StartPlay(stage, PLAY_MODE_FREE));
        recSystem.m_bSpacePause = 1;
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(play.FramesUntilStep(PLAY_MAIN, 60));
            ASSERT_EQ(BlockCellAt(18, 21)->Entry().m_nGraphic, kBrickGraphic);
            play.Frames(10);
            EXPECT_EQ(BlockCellAt(18, 21)->Entry().m_nGraphic, c.shows);
            if (attempt == 1) break;
            // Retry from the pause menu ("リトライ" is one row below the cursor): the stage's brick is
            // back and the summons run again.
            platform::ScriptedInput input;
            input.Hold(platform::VK_SPACE, 0, 1);
            input.Hold(platform::VK_DOWN, 2, 1);
            input.Hold('Z', 5, 1);
            play.SetInput(input);
            play.Frames(6);
            ASSERT_EQ(play.Step(), PLAY_READY);
        }
    }
}

}  // namespace
