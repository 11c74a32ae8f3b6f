// The display's two costs: how many 640 x 480 frames the Direct3D path presents per second headless
// (present, conversion to 32 bits, hand-over to the window side), and one full-screen blit of each
// back end as a multiple of copying the same bytes with memcpy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDQuad.h"
#include "media/graphics/DDSurface.h"
#include "platform/Presenter.h"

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

void BM_Direct3DFullScreenBlit(benchmark::State& state) {
    Display display(1);
    DDSURFACEDATA src;
    DDCreateSurface(&src, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    // An opaque picture, as a background is.
    DDSetRenderTarget(0, &src);
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        DDDrawQuad(&BackBuffer, 0, 0, 640, 480, &src, 0, 0, 640, 480, 1);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
    DDEndScene();
    DDReleaseSurface(&src);
}
BENCHMARK(BM_Direct3DFullScreenBlit)->Unit(benchmark::kMillisecond);

void BM_DirectDrawFullScreenBlit(benchmark::State& state) {
    Display display(0);
    DDSURFACEDATA src;
    DDCreateSurface(&src, 640, 480, 1, 0, 0, 0, 0);
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        BackBuffer.lpDDS->lpDDSurface->BltFast(0, 0, src.lpDDS->lpDDSurface.get(), nullptr,
                                                DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    SetRatio(state, total);
    DDReleaseSurface(&src);
}
BENCHMARK(BM_DirectDrawFullScreenBlit)->Unit(benchmark::kMillisecond);

}  // namespace
