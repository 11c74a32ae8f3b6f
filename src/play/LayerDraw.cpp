// The stage's own layers of a frame of play: the background layers with their automatic scrolling,
// the two block layers, the status bar and the time-limit counter.
#include <algorithm>
#include <cstdint>

#include "data/BitmapTable.h"
#include "data/player/cPlayState.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "game/objects/cHero.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "play/BlockMap.h"
#include "play/PlayObjects.h"
#include "play/SoundRequest.h"
#include "play/cPlayScene.h"
#include "shell/cGame.h"
#include "support/FileUtil.h"
#include "support/MathConst.h"
#include "support/Timer.h"
#include "data/stage/cBackLayer.h"
#include "data/stage/cScreenArea.h"

namespace {

// The colour of a view without a background.
constexpr int NO_BACKGROUND = 16;
// The most bands and pieces a background is cut into.
constexpr int MAX_TILES = 1000;
// The cells a view at any position touches.
constexpr int DRAWN_ROWS = VIEW_ROWS + 1;
constexpr int DRAWN_COLUMNS = VIEW_COLUMNS + 1;
// The status items, in the order of the system data.
constexpr int STATUS_CELL = 16;
constexpr int GAUGE_WIDTH = 50;

bool Exists(const DDSURFACEDATA& sd) { return lpDTCon ? sd.lpDT != nullptr : sd.lpDDS != nullptr; }

// v mod size, in [0, size).
int Wrap(int v, int size) {
    const int m = v % size;
    return m < 0 ? m + size : m;
}

// The surface of background layer i.
DDSURFACEDATA& LayerSurface(int i) { return sdBitmap[BMP_BACKGROUND1 + i]; }

// One background picture repeated over the view from the picture position (ox, oy).
void TileBackground(DDSURFACEDATA* target, DDSURFACEDATA* sd, double ox, double oy, int flags) {
    const int w = sd->nWidth, h = sd->nHeight;
    if (w <= 0 || h <= 0) return;
    DDBeginBatch(0);
    int v = Wrap(TruncInt(oy), h);
    int bandH = h - v;
    for (int y = 0, bands = 0; y < VIEW_HEIGHT && bands < MAX_TILES; y += bandH, ++bands) {
        int u = Wrap(TruncInt(ox), w);
        int pieceW = w - u;
        for (int x = 0, pieces = 0; x < VIEW_WIDTH && pieces < MAX_TILES; x += pieceW, ++pieces) {
            DDBlt(target, x, y, pieceW, bandH, sd, u, v, flags);
            u = 0;
            pieceW = w;
        }
        v = 0;
        bandH = h;
    }
    DDEndBatch();
}

const char* const kLivesInfinite = "-";

// What each status item shows: its value (and maximum for a gauge).
struct STATUSVALUE {
    int value = 0;
    int maximum = 0;
};

STATUSVALUE StatusValue(int item) {
    const cPlayState& state = recPlayState;
    const cHero& hero = vecHero.At(0);
    switch (item) {
    case STATUS_ITEM_PLAY_SCORE: return {state.m_nPlayScore, 0};
    case STATUS_ITEM_STAGE_SCORE: return {state.m_nScore, 0};
    case STATUS_ITEM_HP: return {hero.m_nHP, hero.m_palDef.m_nMaxHp};
    case STATUS_ITEM_SP: return {hero.m_nSP, hero.m_palDef.m_nMaxSp};
    default: return {state.m_nLife, 0};
    }
}

bool IsGauge(int item) { return item == STATUS_ITEM_HP || item == STATUS_ITEM_SP; }

// The label's width, or the icon's.
int LabelWidth(const cStatusItem& s) { return s.m_bIcon ? STATUS_CELL : STATUS_CELL * CountChars(s.m_strLabel); }

int ItemWidth(int item, const cStatusItem& s) {
    return LabelWidth(s) + (IsGauge(item) ? GAUGE_WIDTH : STATUS_CELL * s.m_nDigits);
}

void DrawIcon(DDSURFACEDATA* target, int x, int item) {
    DDBlt(target, x, 3, STATUS_CELL, STATUS_CELL, &sdBitmap[BMP_ACCESSORY], STATUS_CELL * item, 32, BLT_KEYED);
}

void DrawStatusItem(DDSURFACEDATA* target, int x, int item, const cStatusItem& s) {
    Font& font = fontMain[1];
    const STATUSVALUE v = StatusValue(item);
    if (IsGauge(item)) {
        if (s.m_bIcon) {
            DrawIcon(target, x, item);
        } else {
            font.Printf(target, x, 3, "%s", s.m_strLabel.c_str());
        }
        const int gx = x + LabelWidth(s);
        const int sx = item == STATUS_ITEM_SP ? 64 : 0;
        DDSURFACEDATA* bars = &sdBitmap[BMP_ACCESSORY];
        DDBlt(target, gx, 3, GAUGE_WIDTH, STATUS_CELL, bars, sx, 128, BLT_KEYED);
        // A value out of step with its maximum stays inside the gauge.
        const int fill = v.maximum == 0 ? 0
                                        : static_cast<int>(std::clamp<int64_t>(
                                              int64_t{GAUGE_WIDTH} * v.value / v.maximum, 0, GAUGE_WIDTH));
        const bool low = recSystem.IsStatusLow(item, v.value, v.maximum);
        DDBlt(target, gx, 3, fill, STATUS_CELL, bars, sx, low ? 160 : 144, BLT_KEYED);
        if (s.m_bShowValue) fontMain[0].Printf(target, gx, 6, "%d", v.value);
        return;
    }
    if (item == STATUS_ITEM_LIVES && v.value == UNLIMITED_LIVES) {
        if (s.m_bIcon) {
            DrawIcon(target, x, item);
            font.Printf(target, x + STATUS_CELL, 3, "%s", kLivesInfinite);
        } else {
            font.Printf(target, x, 3, "%s%s", s.m_strLabel.c_str(), kLivesInfinite);
        }
        return;
    }
    if (s.m_bIcon) {
        DrawIcon(target, x, item);
        font.Printf(target, x + STATUS_CELL, 3, "%d", v.value);
    } else {
        font.Printf(target, x, 3, "%s%d", s.m_strLabel.c_str(), v.value);
    }
}

}  // namespace

void cPlayScene::ScrollBackLayers() {
    if (m_nStep == PLAY_PAUSE) return;
    cVector<cBackLayer>& layers = recStage.m_vBack;
    for (int i = 0; i < static_cast<int>(layers.size()) && i < BACK_LAYERS; ++i) {
        cBackLayer& layer = layers[i];
        const DDSURFACEDATA& sd = LayerSurface(i);
        // The offsets stay within the picture: a step past either end wraps once.
        auto scroll = [](double& offset, double speed, int size) {
            offset -= speed;
            if (offset < 0) {
                offset += size;
            } else if (offset >= size) {
                offset -= size;
            }
        };
        if (layer.m_bMoveX) scroll(layer.m_dOffsetX, layer.m_dSpeedX, sd.nWidth);
        if (layer.m_bMoveY) scroll(layer.m_dOffsetY, layer.m_dSpeedY, sd.nHeight);
    }
}

int cPlayScene::DrawBackLayers(DDSURFACEDATA* target, int front) {
    const cVector<cBackLayer>& layers = recStage.m_vBack;
    const int count = std::min(static_cast<int>(layers.size()), BACK_LAYERS);
    const bool anyShown = std::any_of(layers.begin(), layers.begin() + count, [](const cBackLayer& l) { return l.m_bShow; });
    if (!front && !anyShown) {
        DDFillRect(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, NO_BACKGROUND);
        return 0;
    }
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        const cBackLayer& layer = layers[i];
        if (layer.m_nFront != front || !layer.m_bShow) continue;
        if (layer.m_bFill) {
            DDFillRect(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, layer.m_nFillColor);
            ++drawn;
            continue;
        }
        DDSURFACEDATA& sd = LayerSurface(i);
        if (!Exists(sd)) continue;
        double ox = TruncInt(TruncInt(m_scrX.m_dPos + 0.5) - 32.0 * m_scrX.m_nCellOffset) * layer.m_dScrollX;
        double oy = TruncInt(TruncInt(m_scrY.m_dPos) - 32.0 * m_scrY.m_nCellOffset) * layer.m_dScrollY;
        if (layer.m_bMoveX) ox += layer.m_dOffsetX;
        if (layer.m_bMoveY) oy += layer.m_dOffsetY;
        // The first back layer covers the view; every other layer lets the ones under it show through.
        TileBackground(target, &sd, ox, oy, front || drawn ? BLT_KEYED : 0);
        ++drawn;
    }
    if (!front && !drawn) DDFillRect(target, 0, 0, VIEW_WIDTH, VIEW_HEIGHT, NO_BACKGROUND);
    return drawn;
}

void cPlayScene::DrawBlockLayer(DDSURFACEDATA* target, int layer) {
    const int sx = TruncInt(m_scrX.m_dPos), sy = TruncInt(m_scrY.m_dPos);
    const int column0 = sx >> 5, row0 = sy >> 5;
    DDBeginBatch(1);
    DDSetBatchGroup(&sdBitmap[BMP_MARK]);
    for (int r = 0; r < DRAWN_ROWS; ++r) {
        for (int c = 0; c < DRAWN_COLUMNS; ++c) {
            // Drawing changes no more of a cell than the latch of its conditions.
            const cBlockCell* cell = FindBlockCell(column0 + c, row0 + r);
            if (!cell) continue;
            const cBlockPalette& block = cell->Entry();
            if (!block.m_nGraphic || block.m_nLayer != layer || !TestBlockCond(const_cast<cBlockCell&>(*cell)) ||
                block.m_bHidden)
                continue;
            block.DrawChip(target, 32 * c - (sx & 31), 32 * r - (sy & 31));
        }
    }
    DDEndBatch();
}

void cPlayScene::DrawStatusBar(DDSURFACEDATA* target) {
    if (!m_nHudMode) return;
    const cVector<cStatusItem>& items = recSystem.m_vStatusItem;
    // A damaged System.dat may hold fewer items: those that exist are drawn.
    const int count = std::min(static_cast<int>(items.size()), static_cast<int>(STATUS_ITEM_ITEMS));
    int shown = 0, widths = 0;
    for (int i = 0; i < count; ++i) {
        if (!items[i].m_bShow) continue;
        ++shown;
        widths += ItemWidth(i, items[i]);
    }
    if (!shown) return;
    const int gap = (638 - widths) / (shown + 1);
    DDBlt(target, 0, 0, VIEW_WIDTH, 20, &sdBitmap[BMP_STATUS_WINDOW], 0, 0, BLT_KEYED);
    int x = gap;
    for (int i = 0; i < count; ++i) {
        if (!items[i].m_bShow) continue;
        DrawStatusItem(target, x, i, items[i]);
        x += ItemWidth(i, items[i]) + gap;
    }
}

void cPlayScene::DrawTimeLeft(DDSURFACEDATA* target, int allowSound) {
    if (m_bNoTimeLimit) return;
    DDDrawNumber(target, 272, 24, 32, 32, &sdBitmap[BMP_WORD], 0, 160, BLT_KEYED, m_nTimeLeft, 3, 1);
    // The warning sounds at the start of each of the last seconds, in the main step only.
    if (m_nTimeLeft > 0 && m_nTimeLeft <= recStage.m_nTimeWarn && allowSound &&
        TickEvery(2, static_cast<uint32_t>(gameMain.m_nFps)))
        RequestSe(SE_TIME_WARNING);
}
