// The effect blitters and strip shapes over a 64 x 64 character and over the full 640 x 480 screen,
// under Direct3D (32 bits, drawn onto the back buffer from a video-memory picture: quads where the
// blitter has a hardware way, locked pixels otherwise) and under DirectDraw at 8 and 32 bits.
// Arguments: back end (0 Direct3D 32, 1 DirectDraw 8, 2 DirectDraw 32) and the picture's size.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "media/graphics/DDBlendTable.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDShapes.h"
#include "media/graphics/DDSoftBlit.h"
#include "media/graphics/DDSurface.h"

namespace {

// The size in pixels of the picture and of the part of the back buffer an effect covers; the
// effects take their centres and radii from it, so one entry serves both sizes.
struct Area {
    int w, h;
};

using Effect = std::function<void(DDSURFACEDATA* src, Area a)>;

// Passed by address to the blitters that take a colour pair, so it lives at namespace scope.
const DDCOLORPAIR kAdd{0xFF202020, D3DTOP_ADD};

// The registered benchmarks keep references to these elements, so the list must stay unchanged
// once built; being static, it outlives the registration.
const std::vector<std::pair<const char*, Effect>>& Effects() {
    static const std::vector<std::pair<const char*, Effect>> effects = {
        {"Translucent", [](auto* s, Area a) { DDBltTranslucent(&BackBuffer, 0, 0, a.w, a.h, s, 0, 0, 1, byBlendTable); }},
        {"ColorChange", [](auto* s, Area a) {
             DDBltColorChange(&BackBuffer, 0, 0, a.w, a.h, s, 0, 0, 1, palBase, byBlendTable, 5, 2, &kAdd);
         }},
        {"Blur", [](auto* s, Area a) { DDBltBlur(&BackBuffer, 0, 0, a.w, a.h, 3, 3, s, 0, 0, 1, &kAdd); }},
        {"Mosaic", [](auto* s, Area a) { DDBltMosaic(&BackBuffer, 0, 0, a.w, a.h, 8, s, 0, 0, 1, &kAdd); }},
        {"Lens", [](auto* s, Area a) {
             // The shorter side bounds the radius, so the circle stays inside the picture: 32 for
             // 64 x 64, 240 for 640 x 480.
             const int r = std::min(a.w, a.h) / 2;
             DDBltLens(&BackBuffer, a.w / 2, a.h / 2, r, r / 2, s, a.w / 2, a.h / 2, 1, 0, &kAdd);
         }},
        {"Rotate", [](auto* s, Area a) {
             DDBltRotate(&BackBuffer, a.w / 2, a.h / 2, a.w, a.h, a.w / 2, a.h / 2, 30, s, 0, 0, 1);
         }},
        {"Circle", [](auto* s, Area a) {
             DDBltCircle(&BackBuffer, a.w / 2, a.h / 2, a.w / 2, a.h / 2, std::min(a.w, a.h) / 2, 1, s, a.w / 2,
                         a.h / 2, 1);
         }},
        {"Wave", [](auto* s, Area a) { DDBltWave(&BackBuffer, 0, 0, a.w, a.h, 2, 4.0, 30, 1, s, 0, 0, 1, 0); }},
        {"Split", [](auto* s, Area a) { DDBltSplit(&BackBuffer, 0, 0, a.w, a.h, 4, 3, s, 0, 0, 1, 1); }},
        {"Burst", [](auto* s, Area a) { DDBltBurst(&BackBuffer, 0, 0, a.w, a.h, s, 0, 0, 5, 1); }},
        {"RotateDepth", [](auto* s, Area a) {
             // The one picture is passed as both source surfaces.
             DDBltRotateDepth(&BackBuffer, 0, 0, a.w, a.h, s, 0, 0, s, 0, 0, a.w, a.h, 1, a.w / 3, 0);
         }},
    };
    return effects;
}

// Each row holds DDInit's first argument and its depth. The row number is the benchmark's first
// argument, so the order must match the 0, 1, 2 given at registration.
const int kBackEnds[][2] = {{1, 32}, {0, 8}, {0, 32}};

void RunEffect(benchmark::State& state, const Effect& effect) {
    const auto& backEnd = kBackEnds[state.range(0)];
    const int size = static_cast<int>(state.range(1));
    // 640 stands for the whole 640 x 480 screen; another size is the side of a square.
    const Area area = size == 640 ? Area{640, 480} : Area{size, size};
    ResetGraphicsState();
    if (!DDInit(backEnd[0], nullptr, 640, 480, backEnd[1], 0, 0, 1, 60, 0, nullptr, nullptr, 0)) {
        state.SkipWithError("no display");
        return;
    }
    for (int i = 0; i < 256; ++i) palCur[i] = palBase[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    // The product is shifted, then cut to its low byte: entry 1000 gives 7000 >> 4 = 437, stored
    // as 181.
    for (size_t i = 0; i < kBlendTableSize; ++i) byBlendTable[i] = static_cast<BYTE>(i * 7 >> 4);
    DDSURFACEDATA src;
    DDCreateSurface(&src, area.w, area.h, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    // A busy picture: stripes of colours with a keyed border.
    DDClearSurface(&src, 0);
    // Colours run from 20 to 216, so no stripe gets the 0 of the border. At width 64 the last
    // stripe starts at 56 and ends at 59, leaving four pixels free.
    for (int x = 4; x < area.w - 4; x += 4) DDFillRect(&src, x, 4, 4, area.h - 8, static_cast<DWORD>(x % 200 + 20));
    DDClearSurface(&BackBuffer, 3);
    // The back buffer isn't cleared between iterations, so each pass draws over the last one's
    // result.
    for (auto _ : state) effect(&src, area);
    if (lpDTCon) DDEndScene();
    DDReleaseSurface(&src);
    DDRelease();
    ResetGraphicsState();
}

// Runs during static initialisation, so the 66 cases (11 effects, 3 back ends, 2 sizes) exist
// before the benchmarks start.
[[maybe_unused]] const bool registered = [] {
    for (const auto& [name, effect] : Effects())
        benchmark::RegisterBenchmark((std::string("BM_") + name).c_str(),
                                     [&effect = effect](benchmark::State& s) { RunEffect(s, effect); })
            ->ArgsProduct({{0, 1, 2}, {64, 640}})
            ->ArgNames({"backend", "size"})
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
