#pragma once
// Stages for the drawing tests: characters drawn from an opaque block cell, character effects
// written into the project's effect table before the program starts, and the stage's bitmaps loaded
// as the play scene loads them when it starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PlayHarness.h"
#include "data/BitmapTable.h"
#include "data/database/cCharaEffectData.h"
#include "data/stage/cStageData.h"
#include "game/world/PlayObjects.h"
#include "media/graphics/DDState.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "play/cPlayScene.h"
#include "support/DataRecord.h"
#include "support/RecordFile.h"

namespace play_draw {

// A drawing back end the golden pictures are taken on: its name and the settings file it plays with.
struct BackEnd {
    const char* name;
    const char* settings;
};

// The ground block of the block bitmap: 32 x 32 opaque pixels, brown with a green top.
constexpr int kOpaqueBlock = 1;

// A flying computer character at the stage's cell (x, y), drawn with the ground block, that stands
// still (it has no flows).
inline cCharaPalette& AddChara(cStageData& stage, int x, int y) {
    cCharaPalette c;
    c.SetDefaults();
    c.m_nOperate = 1;
    c.m_nSide = 1;
    c.m_nGraphicKind = 0;
    c.m_nGraphic = kOpaqueBlock;
    c.m_nFly = 1;
    c.m_nCarryItem = -1;
    c.m_nX = static_cast<int16_t>(x);
    c.m_nY = static_cast<int16_t>(y);
    stage.m_vCharaPlace.push_back(c);
    return stage.m_vCharaPlace.back();
}

// A character effect definition: kind, time in tenths and parameters 1-4.
inline cCharaEffectData Effect(int kind, int time, int p1, int p2, int p3 = 0, int p4 = 0) {
    cCharaEffectData d;
    d.m_nKind = kind;
    const int params[EFFECT_PARAMS] = {time, p1, p2, p3, p4};
    std::copy(std::begin(params), std::end(params), d.m_nParam);
    return d;
}

// The project's character effects become entry 0 (none) and `effects` from entry 1 on.
inline void WriteCharaEffects(const std::vector<cCharaEffectData>& effects) {
    dwDataVersion = DATA_VERSION;
    cVector<cCharaEffectData> table(1);
    table[0].m_nKind = 0;
    for (const cCharaEffectData& e : effects) table.push_back(e);
    std::unique_ptr<cSaveFile> file = OpenSaveFile("data\\database\\CharaEffect.dat");
    ASSERT_TRUE(file);
    SaveRecordList(*file, table);
    EXPECT_EQ(CloseDataFile(std::move(file)), 1);
    dwDataVersion = 0;
}

// The stage's bitmaps as the play scene loads them at its start and its set-up: the background
// rows, the database's character, sword and effect bitmaps, the shot sheets and the sight mask of a
// hero with limited sight.
inline void LoadStageGraphics(cPlayScene& scene) {
    cPlayScene::CheckBackLayerBitmaps(recStage.m_vBack);
    ASSERT_TRUE(DDLoadSurfaces(sdBitmap, vecStageBackRows.data(), static_cast<int>(vecStageBackRows.size())));
    cPlayScene::LoadCharaImages();
    cPlayScene::LoadSwordImages();
    cPlayScene::LoadEffectImages();
    cPlayScene::BuildShotSheets();
    scene.RebuildSightMask();
}

// The colour of palette entry n as frames show it.
inline uint32_t Rgb(int n) {
    const PALETTEENTRY& e = palCur[n];
    return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
}

inline uint32_t At(const platform::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }

// Pixels of the 32 x 32 squares at (x1, y1) and (x2, y2) of the frame that are the same; with `mirror`
// the second square is read right to left.
inline int Same(const platform::Frame& frame, int x1, int y1, int x2, int y2, bool mirror = false) {
    int same = 0;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i) same += At(frame, x1 + i, y1 + j) == At(frame, x2 + (mirror ? 31 - i : i), y2 + j);
    return same;
}

// The smallest rectangle {left, top, right, bottom} holding every pixel of the frame (within the
// search area) that differs from `background`; right < left when there is none.
inline std::vector<int> InkBox(const platform::Frame& frame, uint32_t background, int x0, int y0, int x1, int y1) {
    std::vector<int> box{x1, y1, x0 - 1, y0 - 1};
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (At(frame, x, y) == background) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

}  // namespace play_draw
