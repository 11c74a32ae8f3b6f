// The display's costs: how many 640 x 480 frames the Direct3D path presents per second headless
// (present, conversion to 32 bits, hand-over to the window side), the DirectDraw device's hand-over of
// its primary surface at each depth, one full-screen blit of each back end, and a busy frame of sprites (500 keyed 32 x 32 blits and 100 translucent ones) in each back
// end, each as a multiple of copying one frame's bytes with memcpy; and the window side's scaling of
// a frame into the window's surface where the renderer would draw in software.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "platform/ddraw/SoftDDraw.h"
#include "platform/window/FrameScaler.h"
#include "platform/window/Presenter.h"

namespace {

constexpr size_t kFrameBytes = 640 * 480 * 4;

// Nanoseconds of one memcpy of a full 32-bit frame, averaged.
double MemcpyNanoseconds() {
    static double ns = [] {
        std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
        const int runs = 200;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            std::memcpy(b.data(), a.data(), kFrameBytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
    }();
    return ns;
}

struct Display {
    explicit Display(int direct3D) {
        ResetGraphicsState();
        DDInit(direct3D, nullptr, 640, 480, 32, 0, direct3D ? 1 : 0, 1, 60, 0, nullptr, nullptr, 0);
    }
    ~Display() {
        DDRelease();
        ResetGraphicsState();
    }
};

void SetRatio(benchmark::State& state, double totalNs) {
    state.counters["x_memcpy"] = totalNs / static_cast<double>(state.iterations()) / MemcpyNanoseconds();
}

void BM_MemcpyFullScreen(benchmark::State& state) {
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_MemcpyFullScreen);

void BM_Direct3DPresentHeadless(benchmark::State& state) {
    Display display(1);
    for (auto _ : state) benchmark::DoNotOptimize(DDPresent(0, 0, nullptr));
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Direct3DPresentHeadless)->Unit(benchmark::kMillisecond);

// The DirectDraw primary surface of a full-screen 640 x 480 display of the argument's depth, full of
// varied pixels, handed to the presenter: converted to 32 bits (through the palette at 8 bits).
// Second argument: 1 row by row in the depth's own loop, 0 through the general per-pixel path.
void BM_DirectDrawShowPrimary(benchmark::State& state) {
    namespace dd = platform::ddraw;
    const int bpp = static_cast<int>(state.range(0));
    dd::ResetDriver();
    dd::Driver().primaryRows = state.range(1) != 0;
    std::shared_ptr<dd::DirectDraw> device;
    dd::DirectDrawCreateEx(nullptr, &device);
    device->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    device->SetDisplayMode(640, 480, static_cast<DWORD>(bpp), 0, 0);
    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    std::shared_ptr<dd::Surface> primary;
    if (device->CreateSurface(&desc, &primary) != DD_OK) return state.SkipWithError("no primary surface");
    std::shared_ptr<dd::Palette> palette;
    if (bpp == 8) {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i)
            entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
        device->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette);
        primary->SetPalette(palette);
    }
    uint32_t seed = 1;
    platform::PixelBuffer& px = primary->Pixels();
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x) {
            seed = seed * 214013u + 2531011u;
            px.Set(x, y, seed);
        }
    // Against a memcpy of the frame in the same run, both in this thread's processor time, so that a
    // busy machine slows neither.
    auto threadNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
    };
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
    double shown = 0, copied = 0;
    for (auto _ : state) {
        double start = threadNs();
        device->ShowPrimary();
        shown += threadNs() - start;
        start = threadNs();
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        copied += threadNs() - start;
    }
    state.counters["x_memcpy"] = shown / copied;
    primary.reset();
    palette.reset();
    platform::GetPresenter().Reset();
    dd::ResetDriver();
}
BENCHMARK(BM_DirectDrawShowPrimary)->ArgsProduct({{8, 16, 32}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Argument: 1 with the device's fast paths, 0 with its general per-pixel path.
void BM_Direct3DFullScreenBlit(benchmark::State& state) {
    d3d::Driver().fastQuads = state.range(0) != 0;
    Display display(1);
    DDSURFACEDATA src;
    DDCreateSurface(&src, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    // An opaque picture, as a background is.
    DDSetRenderTarget(0, &src);
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DDBlt(&BackBuffer, 0, 0, 640, 480, &src, 0, 0, BLT_KEYED);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
    DDEndScene();
    DDReleaseSurface(&src);
    d3d::ResetDriver();
}
BENCHMARK(BM_Direct3DFullScreenBlit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_DirectDrawFullScreenBlit(benchmark::State& state) {
    Display display(0);
    DDSURFACEDATA src;
    DDCreateSurface(&src, 640, 480, 1, 0, 0, 0, 0);
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DDBlt(&BackBuffer, 0, 0, 640, 480, &src, 0, 0, BLT_KEYED);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
    DDReleaseSurface(&src);
}
BENCHMARK(BM_DirectDrawFullScreenBlit)->Unit(benchmark::kMillisecond);

// A 256 x 256 sheet of 64 cells of 32 x 32: each cell a coloured square on the transparent colour
// with a translucent-free border, about half of its pixels keyed out.
void MakeSpriteSheet(DDSURFACEDATA& sheet) {
    DDCreateSurface(&sheet, 256, 256, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    DDClearSurface(&sheet, 0);
    for (int cell = 0; cell < 64; ++cell) {
        int x = cell % 8 * 32, y = cell / 8 * 32;
        DWORD color = lpDTCon ? 0xFF000000u | (cell * 0x03050Fu) : (cell * 0x03050Fu) | 0x010101u;
        DDFillRectColor(&sheet, x + 4, y + 4, 24, 12, color);
        DDFillRectColor(&sheet, x + 10, y + 16, 12, 12, color);
    }
}

// One frame: 500 keyed blits and 100 blits at half alpha (under DirectDraw, where the blit colour
// and operations do nothing, these are plain keyed blits), all through one sorting batch under
// Direct3D.
void DrawSpriteFrame(DDSURFACEDATA& sheet, uint32_t& seed) {
    auto next = [&seed](int range) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    DDBeginBatch(1);
    for (int i = 0; i < 600; ++i) {
        if (i == 500) {
            DDSetColor(0x80FFFFFF);
            DDSetAlphaOp(D3DTOP_MODULATE);
        }
        int cell = next(64);
        DDBlt(&BackBuffer, next(640 - 32), next(480 - 32), 32, 32, &sheet, cell % 8 * 32, cell / 8 * 32, BLT_KEYED);
    }
    DDResetColor();
    DDResetAlphaOp();
    DDEndBatch();
}

// Arguments: the back end (1 Direct3D, 0 DirectDraw) and, under Direct3D, the device's fast paths (1)
// or its general per-pixel path (0). bench_PeerBench draws the same frame against other libraries.
void BM_SpriteFrame(benchmark::State& state) {
    const int direct3D = static_cast<int>(state.range(0));
    d3d::Driver().fastQuads = state.range(1) != 0;
    Display display(direct3D);
    DDSURFACEDATA sheet;
    MakeSpriteSheet(sheet);
    uint32_t seed = 1;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DrawSpriteFrame(sheet, seed);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
    state.SetLabel(direct3D ? "Direct3D" : "DirectDraw");
    DDEndScene();
    DDReleaseSurface(&sheet);
    d3d::ResetDriver();
}
BENCHMARK(BM_SpriteFrame)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// One frame scaled into a window surface of the arguments' size, as the window thread presents it
// without a graphics card: 2x (1280 x 960), 3x (1920 x 1440) and free (1440 x 1080, the picture of a
// 1920 x 1080 full screen).
void BM_ScaleFrameToWindow(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<uint32_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> surface(static_cast<size_t>(w) * h);
    platform::FrameScaler scaler;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scaler.Scale(frame.data(), 640, 480, 640, reinterpret_cast<uint8_t*>(surface.data()), w * 4, 0, 0, w, h,
                     platform::RowSpan{0, 480});
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
}
BENCHMARK(BM_ScaleFrameToWindow)->Args({1280, 960})->Args({1920, 1440})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
