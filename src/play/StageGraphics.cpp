// The bitmaps a stage draws from besides the fixed ones: its background layers, the database's
// character, sword and effect bitmaps, the shot sheets built from the shot bitmap, and the hero's
// sight mask.
#include <algorithm>
#include <string>
#include <vector>

#include "data/BitmapTable.h"
#include "data/database/cDatabase.h"
#include "data/stage/cBackLayer.h"
#include "game/objects/cHero.h"
#include "game/objects/cShot.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "play/cPlayScene.h"
#include "shell/ProgramObjects.h"
#include "support/Log.h"
#include "support/MesBox.h"

namespace {

constexpr int SHOT_COLUMNS = 8;
constexpr int SHEET_CELL = 32;

// One surface of an entry's group: its bitmap, whether it is the variant for stretched drawing
// (system memory under DirectDraw), its cell mirroring, and the surface of the group whose picture it
// shows under Direct3D (-1: its own).
struct GROUPROW {
    std::string file;
    int stretch;
    int mirrorW;
    int pictureOf;
};

// Releases a group and makes it again, `rows(e)` giving the surfaces of entry e (from entry 1 on;
// entry 0 of each table is "none"). A bitmap that cannot be loaded leaves its surface empty.
template <class Rows>
void LoadGroup(cVector<DDSURFACEDATA>& surfaces, cVector<BitmapDesc>& descs, size_t entries, size_t perEntry,
               Rows rows, const char* failure) {
    DDReleaseSurfaces(surfaces);
    surfaces.clear();
    descs.clear();
    const size_t count = entries > 1 ? perEntry * (entries - 1) : 0;
    // Surfaces that show another one's picture point at it: the vector must not move.
    surfaces.reserve(count);
    descs.reserve(count);
    for (size_t e = 1; e < entries; ++e) {
        const size_t first = surfaces.size();
        const std::vector<GROUPROW> group = rows(e);
        for (const GROUPROW& row : group) {
            const int shared = lpDTCon && row.pictureOf >= 0 ? 1 : 0;
            BitmapDesc& d = descs.emplace_back();
            d.Set(row.file, 1, row.stretch, 0, shared, 0, 0, row.mirrorW, 0, 0, 0);
            DDSURFACEDATA& sd = surfaces.emplace_back();
            if (shared) sd.lpAlias = &surfaces[first + row.pictureOf];
        }
        for (size_t k = 0; k < group.size(); ++k) {
            const BitmapDesc& d = descs[first + k];
            if (DDCreateSurfaceFromFile(&surfaces[first + k], d.szPath, d.bColorKey, nBpp, d.nDDMemory, d.nMemType,
                                        d.bAlias, d.bIndexMap, d.nMirrorW, d.nMirrorH, 0) != 0)
                WriteDebugLogF(failure, d.szPath.c_str());
        }
    }
}

}  // namespace

void cPlayScene::CheckBackLayerBitmaps(const cVector<cBackLayer>& layers) {
    for (int i = 0; i < BACK_LAYERS; ++i) {
        BitmapDesc& row = bmpDesc[BMP_BACKGROUND1 + i];
        if (i >= static_cast<int>(layers.size()) || layers[i].m_bFill) {
            row.szPath.clear();
            continue;
        }
        row.szPath = layers[i].m_strFile;
        // A picture larger than the view goes to system memory under DirectDraw.
        int tooLarge = row.nDDMemory;
        DDCheckBitmapSize(tooLarge, row.szPath, 640, 480);
        row.nDDMemory = tooLarge;
    }
}

void cPlayScene::LoadCharaImages() {
    const cVector<cBmpCharaExcData>& table = recDatabase.m_vBmpCharaExc;
    LoadGroup(vecCharaSD, vecCharaDesc, table.size(), 4, [&](size_t e) {
        const cBmpCharaExcData& entry = table[e];
        const int scale = entry.GetCellScale();
        const int cell = SHEET_CELL * (scale ? scale : 1);
        // Plain and mirrored, then the same two for stretched drawing.
        return std::vector<GROUPROW>{
            {entry.m_strBmp, 0, 0, -1}, {entry.m_strBmp, 0, cell, 0}, {entry.m_strBmp, 1, 0, 0}, {entry.m_strBmp, 1, cell, 0}};
    }, "専用bmp %s 読み込み失敗！");
}

void cPlayScene::LoadSwordImages() {
    const cVector<cSwordTypeData>& table = recDatabase.m_vSwordType;
    LoadGroup(vecSwordSD, vecSwordDesc, table.size(), 4, [&](size_t e) {
        const cSwordTypeData& entry = table[e];
        // The blade facing left and right, then the same two for stretched drawing.
        return std::vector<GROUPROW>{
            {entry.m_strBmpL, 0, 0, -1}, {entry.m_strBmpR, 0, 0, -1}, {entry.m_strBmpL, 1, 0, 0}, {entry.m_strBmpR, 1, 0, 1}};
    }, "ソード %s 読み込み失敗！");
}

void cPlayScene::LoadEffectImages() {
    const cVector<cEffectData>& table = recDatabase.m_vEffect;
    LoadGroup(vecEffectSD, vecEffectDesc, table.size(), 2, [&](size_t e) {
        return std::vector<GROUPROW>{{table[e].m_strBmp, 0, 0, -1}, {table[e].m_strBmp, 1, 0, 0}};
    }, "エフェクト %s 読み込み失敗！");
}

void cPlayScene::BuildShotSheets() {
    // Each 16 x 16 shot cell of the shot bitmap (and of its mirrored twin) is centred in a 32 x 32
    // slot of its sheet.
    for (int k = 0; k < 2; ++k) {
        DDSURFACEDATA* sheet = &sdBitmap[BMP_SHOT_SHEET + k];
        DDSURFACEDATA* shots = &sdBitmap[BMP_SHOT + k];
        DDFillRect(sheet, 0, 0, sheet->nWidth, sheet->nHeight, 0);
        for (int c = 0; c < SHOT_ROWS; ++c)
            for (int col = 0; col < SHOT_COLUMNS; ++col)
                DDBlt(sheet, 8 + SHEET_CELL * col, 8 + SHEET_CELL * c, SHOT_CELL, SHOT_CELL, shots, SHOT_CELL * col,
                      SHOT_CELL * c, BLT_KEYED);
    }
}

void cPlayScene::BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* stencil) {
    DDReleaseSurface(mask);
    DDReleaseSurface(stencil);
    const cHero& hero = vecHero.At(0);
    // A damaged value below 0 sees nothing.
    const int r = std::max(hero.m_nSightShift, 0);
    const BitmapDesc& maskRow = bmpDesc[BMP_SIGHTMASK];
    if (!DDCreateSurface(mask, 2 * r + 1280, 2 * r + 960, maskRow.bColorKey, maskRow.nDDMemory, maskRow.nMemType, 0,
                         0)) {
        OutOfMemoryExit();
        return;
    }
    DDFillRect(mask, 0, 0, mask->nWidth, mask->nHeight, 16);
    if (r == 0) return;
    const int cx = mask->nWidth / 2, cy = mask->nHeight / 2;
    const int shape = hero.m_palDef.m_nSightShape;
    if (shape != SIGHT_CIRCLE && shape != SIGHT_CIRCLE_AHEAD) {
        DDFillRect(mask, cx - r, cy - r, 2 * r, 2 * r, 0);
        return;
    }
    // The stencil is all transparent: copying its circle cuts the hole. It carries the transparent
    // colour as a colour key, which is how Direct3D surfaces hold transparent pixels.
    const BitmapDesc& stencilRow = bmpDesc[BMP_SIGHTMASK + 1];
    if (!DDCreateSurface(stencil, 2 * r, 2 * r, 1, stencilRow.nDDMemory, stencilRow.nMemType, 0, 0)) {
        OutOfMemoryExit();
        return;
    }
    DDFillRect(stencil, 0, 0, 2 * r, 2 * r, 0);
    DDBltCircle(mask, cx, cy, r, r, r, 1, stencil, r, r, 0);
}

void cPlayScene::RebuildSightMask() {
    if (vecHero.At(0).m_palDef.m_nSightShape == SIGHT_NONE) return;
    BuildSightMask(&sdBitmap[BMP_SIGHTMASK], &sdBitmap[BMP_SIGHTMASK + 1]);
}

void cPlayScene::ReleaseMessageSurfaces() {
    DDReleaseSurfaceList(listMessageSD);
    listMessageSD.clear();
    listMessageDesc.clear();
}
