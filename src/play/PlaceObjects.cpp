#include "data/event/EdShot.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/BehaviourSwitches.h"
#include "data/system/SystemData.h"
#include "game/world/BlockMap.h"
#include "game/world/PlayObjects.h"
#include "play/cPlayScene.h"
#include "support/MathConst.h"

namespace {

// A summoned character inside a wall tries one pixel up, then one to the left at its first height,
// then up-left; each step moves it from where the last one left it.
constexpr struct {
    int dx, dy;
} tblNudge[] = {{0, -1}, {-1, 1}, {0, -1}};

// Summons last `tenths` of a second, counted in movement sub-steps.
int32_t SummonLifetime(int tenths) { return WrapMul(WrapMul(tenths, recStage.m_nHitLevel), 6); }

bool ShowsBlock(cBlockCell& cell) { return cell.Entry().m_nGraphic != 0 && lpPlayScene->TestBlockCond(cell); }

// The cell becomes a copy of the block, its own: the cells that showed the same entry keep it.
void SetBlock(cBlockCell& cell, const cBlockPalette& block) {
    cell.Edit() = block;
    cell.m_nCondLatch = 0;
}

// Moves an object's position and start point by the offset of its copy.
void AddCopyOffset(cCharaBase& chara, int dx, int dy) {
    chara.m_dX += dx;
    chara.m_dRight += dx;
    chara.m_dY += dy;
    chara.m_dBottom += dy;
    if (!OffsetKeepsStart()) {
        chara.m_dStartX += dx;
        chara.m_dStartY += dy;
    }
}

// A put block buries objects that walk or collide with blocks.
bool CanBeBuried(const cGameObj& obj) {
    return BuryAirborne() || !obj.m_bAirborne || obj.m_byBlockHit == 1;
}

}  // namespace

void cPlayScene::PlaceCharas(cPoolList<cChara>& list, int column, int row, int& idCounter, const cCharaPalette& entry,
                             const cItem* item) {
    // The stage file may keep entries placed outside a map that has shrunk since.
    if (!recStage.IsCellOnMap(column, row)) return;
    for (int i = 0; i <= entry.m_nCopies; ++i) {
        cChara chara;
        chara.InitFromDef(idCounter, entry, item, PlacedCentre(column), PlacedCentre(row), i, nullptr);
        chara.PlaceAtBlock(column, row);
        AddCopyOffset(chara, entry.GetOffsetX(i, entry.m_nDir), entry.GetOffsetY(i, entry.m_nDir));
        if (!chara.IsInStage(1)) continue;
        chara.ClampX();
        chara.ClampY();
        cChara& copy = list.emplace_back();
        copy.CopyFrom(chara);
        copy.CalcScreenRect();
        ++idCounter;
    }
}

void cPlayScene::PlaceItem(cList<cItem>& list, int column, int row, int& idCounter, const cItemPalette& entry) {
    if (!recStage.IsCellOnMap(column, row)) return;
    cItem item;
    item.InitFromDef(idCounter, entry, 0);
    item.PlaceAtBlock(column, row, 1);
    // The entry's two offsets are the authoring tool's fine placement of the item in pixels.
    item.m_dX += entry.m_nOpt5;
    item.m_dRight += entry.m_nOpt5;
    item.m_dY += entry.m_nOpt6;
    item.m_dBottom += entry.m_nOpt6;
    if (!item.IsInStage(1)) return;
    item.ClampToStageX(2);
    item.ClampToStageY(2);
    cItem& copy = list.emplace_back();
    copy.CopyFrom(item);
    copy.CalcScreenRect();
    ++idCounter;
}

void cPlayScene::SpawnChara(cPoolList<cChara>& list, int x, int y, int side, int facing, const cEdShot& settings,
                            const cCharaPalette& entry, int& idCounter, cCharaBase* summoner) {
    for (int i = 0; i <= entry.m_nCopies; ++i) {
        cCharaPalette def = entry;
        def.m_nDir = static_cast<int8_t>(facing);
        def.m_nSide = static_cast<int8_t>(side);
        if (settings.m_bSummonNoScore) def.m_nScore = 0;

        cChara chara;
        chara.InitFromDef(idCounter, def, nullptr, x + 16, y + 16, i, summoner);
        chara.m_dX = x + chara.m_nDrawOffX;
        chara.m_dY = y + chara.m_nDrawOffY;
        chara.m_dRight = chara.m_dX + chara.m_nWidth - 1;
        chara.m_dBottom = chara.m_dY + chara.m_nHeight - 1;
        AddCopyOffset(chara, def.GetOffsetX(i, facing), def.GetOffsetY(i, facing));
        if (!chara.IsInStage(1)) continue;
        chara.ClampX();
        chara.ClampY();
        cChara& copy = list.emplace_back();
        copy.CopyFrom(chara);
        copy.CalcScreenRect();

        bool blocked = IsCharaBlocked(copy);
        for (const auto& nudge : tblNudge) {
            if (!blocked) break;
            copy.m_dY += nudge.dy;
            if (nudge.dx) {
                copy.m_dX += nudge.dx;
                copy.ClampX();
            }
            copy.ClampY();
            copy.CalcScreenRect();
            blocked = IsCharaBlocked(copy);
        }
        if (blocked) {
            list.pop_back();
            continue;
        }

        copy.LinkHeroAndParent(summoner);
        if (settings.m_bLifeLimit) copy.m_nLifetime = SummonLifetime(settings.m_nLife);
        copy.m_bHitsForParent = settings.m_bSummonerAttack;
        copy.m_byParentFlowId = static_cast<uint8_t>(settings.m_nSummonerFlowId);
        m_vSideChara.At(copy.m_nSide).push_back(&copy);
        ++idCounter;
    }
}

void cPlayScene::SpawnItem(cList<cItem>& list, int x, int y, const cEdShot& settings, const cItemPalette& entry,
                           int& idCounter) {
    cItem item;
    item.InitFromDef(idCounter, entry, 0);
    item.m_dX = x + item.m_nDrawOffX + entry.m_nOpt5;
    item.m_dY = y + item.m_nDrawOffY + entry.m_nOpt6;
    item.m_dRight = item.m_dX + item.m_nWidth - 1;
    item.m_dBottom = item.m_dY + item.m_nHeight - 1;
    if (!item.IsInStage(1)) return;
    item.ClampToStageX(2);
    item.ClampToStageY(2);
    if (settings.m_bLifeLimit) item.m_nLifetime = SummonLifetime(settings.m_nLife);
    list.emplace_back().CopyFrom(item);
    ++idCounter;
}

void cPlayScene::PutBlock(int x, int y, const cEdShot& settings, const cBlockPalette& block) {
    const int column = TruncInt(x + 16.5) >> 5;
    const int row = TruncInt(y + 16.5) >> 5;
    cBlockCell* cell = BlockCellAt(column, row);
    if (!cell) return;
    if (PutProtectFlag() ? cell->Entry().m_bFixed != 0 : (ShowsBlock(*cell) && cell->Entry().m_bFixed != 0)) return;

    // A put that would bury a hero or a character the settings protect is taken back, latch and all.
    auto put = [&]() {
        if (!settings.m_nSummonOptC && !settings.m_nSummonOptD) {
            SetBlock(*cell, block);
            FlagBuriedObjects(*cell, column, row, settings);
            return true;
        }
        // The cell as it was: the entry it shared, or a copy of its own copy, and its latch.
        const cBlockPalette* shared = cell->OwnsEntry() ? nullptr : &cell->Entry();
        const cBlockPalette own = shared ? cBlockPalette() : cell->Entry();
        const int32_t latch = cell->m_nCondLatch;
        SetBlock(*cell, block);
        if (FlagBuriedObjects(*cell, column, row, settings) != 1) return true;
        if (shared) {
            cell->Share(*shared);
        } else {
            cell->Edit() = own;
        }
        cell->m_nCondLatch = latch;
        return false;
    };
    auto erase = [&]() { SetBlock(*cell, recCommonPalette.m_vBlock.At(0)); };

    switch (settings.m_nSummonOptA) {
    case PUT_BLOCK:
        put();
        break;
    case PUT_ERASE:
        erase();
        break;
    case PUT_TOGGLE: {
        const int index = column + (row << m_scrX.m_nShift);
        if (m_vPutCell.Count(index)) return;
        bool done = true;
        if (ShowsBlock(*cell)) {
            erase();
        } else {
            done = put();
        }
        if (done) m_vPutCell.push_back(index);
        break;
    }
    default:
        break;
    }
}

int cPlayScene::FlagBuriedObjects(const cBlockCell& cell, int column, int row, const cEdShot& settings) {
    const double left = column * BLOCK_PIXELS;
    const double top = row * BLOCK_PIXELS;
    const double right = (column + 1) * BLOCK_PIXELS - 0.1;
    const double bottom = (row + 1) * BLOCK_PIXELS - 0.1;
    auto buried = [&](cCharaBase& obj) {
        if (obj.m_bDefeated || !cell.IsSolidFor(obj.m_nSide) || !CanBeBuried(obj)) return false;
        if (!obj.IntersectsRect(left, top, right, bottom)) return false;
        obj.m_nChangeWindow = 2;
        return true;
    };
    for (cHero& hero : vecHero) {
        if (buried(hero) && settings.m_nSummonOptC) return 1;
    }
    for (cChara& chara : listChara) {
        if (chara.m_bPresent && buried(chara) && settings.m_nSummonOptD) return 1;
    }
    return 0;
}
