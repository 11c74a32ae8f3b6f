// The display's drawing measured against two compositing libraries doing the same work in the same
// run: pixman (pixman_image_composite32 with OVER, the transparent colour made transparent
// beforehand, a transform for the rotation, a convolution for the blur) and SDL_BlitSurface (colour
// key, alpha modulation and blending). Every iteration draws the same picture once each way, timed
// apart in processor time, so that a busy machine slows none of them. Each case reports its times as
// multiples of copying one 640 x 480 x 4 frame with memcpy (x_ours, x_pixman, x_sdl), and `ratio`:
// ours over the best library. `max_diff` is the largest difference of a colour channel between our
// picture and pixman's (32-bit back ends; -1 where the pictures are not compared).
//
// Cases (second argument: 0 Direct3D 32 bits, 1 Direct3D 16 bits, 2 DirectDraw 32 bits):
//   SpriteFrame      500 colour-keyed 32 x 32 blits and 100 at half alpha from one sprite sheet
//   FullScreenAlpha  a 640 x 480 picture at half alpha (DirectDraw: the translucent blit)
//   FullScreenKeyed  a colour-keyed 640 x 480 picture
//   Rotate           a colour-keyed 640 x 480 picture turned by 30 degrees about its centre, nearest
//   Blur             a 6 x 6 box blur of the full screen (pixman: a 6 x 6 convolution)
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDDistort.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSoftBlit.h"
#include "media/graphics/DDSurface.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr size_t kFrameBytes = kW * kH * 4;
constexpr uint32_t kBackground = 0x336699;

// The processor time this thread has used, in nanoseconds: on a shared machine the time a drawing
// waits for the processor is no part of its cost.
double ThreadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double MemcpyNanoseconds() {
    static double ns = [] {
        std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
        double best = 1e300;
        for (int round = 0; round < 5; ++round) {
            const int runs = 100;
            const double start = ThreadNanoseconds();
            for (int i = 0; i < runs; ++i) {
                std::memcpy(b.data(), a.data(), kFrameBytes);
                benchmark::DoNotOptimize(b.data());
                benchmark::ClobberMemory();
            }
            best = std::min(best, (ThreadNanoseconds() - start) / runs);
        }
        return best;
    }();
    return ns;
}

// A picture both ways: 0xAARRGGBB with alpha 0 (transparent) or 255.
using Picture = std::vector<uint32_t>;

uint32_t NextRandom(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return seed >> 8;
}

// Blobs of colour on the transparent colour: about half the pixels are transparent, in runs, as in a
// real sprite or a foreground layer.
Picture MakePicture(int w, int h, uint32_t seed) {
    Picture p(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool solid = ((x / 8 + y / 6) % 3 != 0) && ((x * 7 + y * 3) % 29 > 9);
            p[static_cast<size_t>(y) * w + x] = solid ? 0xFF000000u | (NextRandom(seed) & 0xFFFFFF) : 0;
        }
    return p;
}

// The sprite sheet: 64 cells of 32 x 32, each a coloured shape on the transparent colour.
Picture MakeSheet() {
    Picture p(256 * 256, 0);
    for (int cell = 0; cell < 64; ++cell) {
        const int cx = cell % 8 * 32, cy = cell / 8 * 32;
        const uint32_t color = 0xFF000000u | (cell * 0x03050Fu + 0x101010u);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool top = y >= 4 && y < 16 && x >= 4 && x < 28, bottom = y >= 16 && y < 28 && x >= 10 && x < 22;
                if (top || bottom) p[static_cast<size_t>(cy + y) * 256 + cx + x] = color ^ (x * 0x020100u);
            }
    }
    return p;
}

struct SpriteDraw {
    int cell, x, y;
};

const std::vector<SpriteDraw>& SpriteDraws() {
    static const std::vector<SpriteDraw> draws = [] {
        std::vector<SpriteDraw> d;
        uint32_t seed = 1;
        for (int i = 0; i < 600; ++i) {
            const int cell = static_cast<int>(NextRandom(seed) % 64);
            const int x = static_cast<int>(NextRandom(seed) % (kW - 32));
            const int y = static_cast<int>(NextRandom(seed) % (kH - 32));
            d.push_back({cell, x, y});
        }
        return d;
    }();
    return draws;
}

// ---- our display

struct Display {
    int backEnd;
    DDSURFACEDATA src;
    bool ok = false;
    explicit Display(int backEnd_) : backEnd(backEnd_) {
        ResetGraphicsState();
        ok = DDInit(backEnd != 2, nullptr, kW, kH, backEnd == 1 ? 16 : 32, 0, backEnd != 2 ? 1 : 0, 1, 60, 0,
                    nullptr, nullptr, 0);
    }
    ~Display() {
        if (lpDTCon) DDEndScene();
        DDReleaseSurface(&src);
        DDRelease();
        ResetGraphicsState();
    }
    // The source picture as the display holds it: a keyed texture under Direct3D (transparent pixels
    // as 0), a surface keyed by the transparent colour under DirectDraw.
    void Load(const Picture& p, int w, int h) {
        DDCreateSurface(&src, w, h, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = p[static_cast<size_t>(y) * w + x];
                if (lpDTCon) {
                    platform::PixelBuffer& px = src.lpDT->lpTexture->Level0().Pixels();
                    px.Set(x, y, nBpp == 16 ? (v ? platform::PackArgb(v, platform::kLayoutA1R5G5B5) : 0) : v);
                } else {
                    src.lpDDS->lpDDSurface->Pixels().Set(x, y, v ? v & 0xFFFFFF : dwTransmit);
                }
            }
    }
    platform::PixelBuffer& Back() {
        return lpDTCon ? lpDevice->BackBufferSurface().Pixels() : BackBuffer.lpDDS->lpDDSurface->Pixels();
    }
    void Clear() {
        platform::PixelBuffer& b = Back();
        const uint32_t v = b.BytesPerPixel() == 2 ? platform::PackArgb(0xFF000000u | kBackground,
                                                                       lpDevice->BackBufferSurface().Layout())
                                                  : kBackground;
        b.Fill(0, 0, b.Width(), b.Height(), v);
    }
};

// ---- the libraries

struct PixmanTarget {
    std::vector<uint32_t> bits = std::vector<uint32_t>(kW * kH);
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, bits.data(), kW * 4);
    ~PixmanTarget() { pixman_image_unref(image); }
    void Clear() { std::fill(bits.begin(), bits.end(), kBackground); }
};

// A picture as pixman takes it: premultiplied ARGB, the transparent pixels 0.
struct PixmanPicture {
    Picture bits;
    pixman_image_t* image;
    PixmanPicture(const Picture& p, int w, int h)
        : bits(p), image(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4)) {}
    ~PixmanPicture() { pixman_image_unref(image); }
};

struct PixmanHalf {
    pixman_color_t color{0, 0, 0, 0x8080};
    pixman_image_t* image = pixman_image_create_solid_fill(&color);
    ~PixmanHalf() { pixman_image_unref(image); }
};

struct SdlTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    ~SdlTarget() { SDL_FreeSurface(surface); }
    void Clear() { SDL_FillRect(surface, nullptr, kBackground); }
};

// A picture as SDL takes it: XRGB with a colour key; alpha 0 pixels hold the key colour.
struct SdlPicture {
    static constexpr uint32_t kKey = 0xFF00FF;
    SDL_Surface* surface;
    SdlPicture(const Picture& p, int w, int h, int alphaMod) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < w; ++x) {
                const uint32_t v = p[static_cast<size_t>(y) * w + x];
                row[x] = v ? v & 0xFFFFFF : kKey;
            }
        }
        SDL_SetColorKey(surface, SDL_TRUE, kKey);
        if (alphaMod < 255) {
            SDL_SetSurfaceAlphaMod(surface, static_cast<Uint8>(alphaMod));
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        }
    }
    ~SdlPicture() { SDL_FreeSurface(surface); }
};

// ---- timing

struct Contender {
    const char* name;
    std::function<void()> draw;
    double total = 0;
};

// Runs every contender once per iteration, each iteration starting with the next one so that none
// always follows the same one into the caches, and reports each as a multiple of memcpy and ours (the
// first) over the best of the others.
void Race(benchmark::State& state, std::vector<Contender> contenders) {
    size_t round = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            Contender& c = contenders[(round + i) % contenders.size()];
            const double start = ThreadNanoseconds();
            c.draw();
            c.total += ThreadNanoseconds() - start;
        }
        ++round;
    }
    const double n = static_cast<double>(state.iterations()) * MemcpyNanoseconds();
    double best = 1e300;
    for (size_t i = 0; i < contenders.size(); ++i) {
        const double x = contenders[i].total / n;
        state.counters[std::string("x_") + contenders[i].name] = x;
        if (i > 0) best = std::min(best, x);
    }
    state.counters["ratio"] = contenders[0].total / n / best;
}

// The largest channel difference between our back buffer (32 bits) and pixman's picture.
double MaxDiff(Display& d, const PixmanTarget& p) {
    platform::PixelBuffer& b = d.Back();
    if (b.BytesPerPixel() != 4) return -1;
    int worst = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t a = b.Get(x, y), c = p.bits[static_cast<size_t>(y) * kW + x];
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(c >> shift & 0xFF)));
        }
    return worst;
}

const char* kBackEndNames[] = {"Direct3D 32", "Direct3D 16", "DirectDraw 32"};

// ---- the cases

void BM_SpriteFrame(benchmark::State& state) {
    Display d(static_cast<int>(state.range(0)));
    if (!d.ok) return state.SkipWithError("no display");
    const Picture sheet = MakeSheet();
    d.Load(sheet, 256, 256);
    PixmanTarget pt;
    PixmanPicture ps(sheet, 256, 256);
    PixmanHalf half;
    SdlTarget st;
    SdlPicture keyed(sheet, 256, 256, 255), translucent(sheet, 256, 256, 128);
    const auto& draws = SpriteDraws();
    auto ours = [&] {
        DDBeginBatch(1);
        for (size_t i = 0; i < draws.size(); ++i) {
            if (i == 500) {
                DDSetColor(0x80FFFFFF);
                DDSetAlphaOp(D3DTOP_MODULATE);
            }
            const SpriteDraw& s = draws[i];
            if (i >= 500 && !lpDTCon)
                DDBltTranslucent(&BackBuffer, s.x, s.y, 32, 32, &d.src, s.cell % 8 * 32, s.cell / 8 * 32, 1, nullptr);
            else
                DDBlt(&BackBuffer, s.x, s.y, 32, 32, &d.src, s.cell % 8 * 32, s.cell / 8 * 32, BLT_KEYED);
        }
        DDResetColor();
        DDResetAlphaOp();
        DDEndBatch();
    };
    auto pixman = [&] {
        for (size_t i = 0; i < draws.size(); ++i) {
            const SpriteDraw& s = draws[i];
            pixman_image_composite32(PIXMAN_OP_OVER, ps.image, i >= 500 ? half.image : nullptr, pt.image,
                                     s.cell % 8 * 32, s.cell / 8 * 32, 0, 0, s.x, s.y, 32, 32);
        }
    };
    auto sdl = [&] {
        for (size_t i = 0; i < draws.size(); ++i) {
            const SpriteDraw& s = draws[i];
            SDL_Rect from{s.cell % 8 * 32, s.cell / 8 * 32, 32, 32}, to{s.x, s.y, 32, 32};
            SDL_BlitSurface(i >= 500 ? translucent.surface : keyed.surface, &from, st.surface, &to);
        }
    };
    d.Clear();
    pt.Clear();
    ours();
    pixman();
    state.counters["max_diff"] = MaxDiff(d, pt);
    Race(state, {{"ours", ours}, {"pixman", pixman}, {"sdl", sdl}});
    state.SetLabel(kBackEndNames[state.range(0)]);
}
BENCHMARK(BM_SpriteFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The full-screen cases share their set-up: a 640 x 480 picture drawn over the cleared back buffer.
struct FullScreen {
    Display d;
    Picture picture = MakePicture(kW, kH, 5);
    PixmanTarget pt;
    PixmanPicture pp{picture, kW, kH};
    SdlTarget st;
    explicit FullScreen(int backEnd) : d(backEnd) {
        if (d.ok) d.Load(picture, kW, kH);
        d.Clear();
        pt.Clear();
        st.Clear();
    }
};

void BM_FullScreenAlpha(benchmark::State& state) {
    FullScreen f(static_cast<int>(state.range(0)));
    if (!f.d.ok) return state.SkipWithError("no display");
    PixmanHalf half;
    SdlPicture sp(f.picture, kW, kH, 128);
    auto ours = [&] {
        if (lpDTCon) {
            DDSetColor(0x80FFFFFF);
            DDSetAlphaOp(D3DTOP_MODULATE);
            DDBlt(&BackBuffer, 0, 0, kW, kH, &f.d.src, 0, 0, BLT_KEYED);
            DDResetColor();
            DDResetAlphaOp();
        } else {
            DDBltTranslucent(&BackBuffer, 0, 0, kW, kH, &f.d.src, 0, 0, 1, nullptr);
        }
    };
    auto pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, f.pp.image, half.image, f.pt.image, 0, 0, 0, 0, 0, 0, kW, kH);
    };
    auto sdl = [&] { SDL_BlitSurface(sp.surface, nullptr, f.st.surface, nullptr); };
    ours();
    pixman();
    state.counters["max_diff"] = MaxDiff(f.d, f.pt);
    Race(state, {{"ours", ours}, {"pixman", pixman}, {"sdl", sdl}});
    state.SetLabel(kBackEndNames[state.range(0)]);
}
BENCHMARK(BM_FullScreenAlpha)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FullScreenKeyed(benchmark::State& state) {
    FullScreen f(static_cast<int>(state.range(0)));
    if (!f.d.ok) return state.SkipWithError("no display");
    SdlPicture sp(f.picture, kW, kH, 255);
    auto ours = [&] { DDBlt(&BackBuffer, 0, 0, kW, kH, &f.d.src, 0, 0, BLT_KEYED); };
    auto pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, f.pp.image, nullptr, f.pt.image, 0, 0, 0, 0, 0, 0, kW, kH);
    };
    auto sdl = [&] { SDL_BlitSurface(sp.surface, nullptr, f.st.surface, nullptr); };
    ours();
    pixman();
    state.counters["max_diff"] = MaxDiff(f.d, f.pt);
    Race(state, {{"ours", ours}, {"pixman", pixman}, {"sdl", sdl}});
    state.SetLabel(kBackEndNames[state.range(0)]);
}
BENCHMARK(BM_FullScreenKeyed)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_Rotate(benchmark::State& state) {
    FullScreen f(static_cast<int>(state.range(0)));
    if (!f.d.ok) return state.SkipWithError("no display");
    // Destination to source: about the centre, turned back by 30 degrees.
    const double theta = 30 * std::numbers::pi / 180;
    pixman_f_transform_t ft;
    pixman_f_transform_init_translate(&ft, -kW / 2.0, -kH / 2.0);
    pixman_f_transform_rotate(nullptr, &ft, std::cos(theta), -std::sin(theta));
    pixman_f_transform_translate(nullptr, &ft, kW / 2.0, kH / 2.0);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(f.pp.image, &t);
    pixman_image_set_filter(f.pp.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    auto ours = [&] { DDBltRotate(&BackBuffer, kW / 2, kH / 2, kW, kH, kW / 2, kH / 2, 30, &f.d.src, 0, 0, 1); };
    auto pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, f.pp.image, nullptr, f.pt.image, 0, 0, 0, 0, 0, 0, kW, kH);
    };
    Race(state, {{"ours", ours}, {"pixman", pixman}});
    state.counters["max_diff"] = -1;
    state.SetLabel(kBackEndNames[state.range(0)]);
}
BENCHMARK(BM_Rotate)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_Blur(benchmark::State& state) {
    FullScreen f(static_cast<int>(state.range(0)));
    if (!f.d.ok) return state.SkipWithError("no display");
    // A 6 x 6 box in 16.16 fixed point: width, height, then the weights.
    std::vector<pixman_fixed_t> params{pixman_int_to_fixed(6), pixman_int_to_fixed(6)};
    params.resize(2 + 36, pixman_double_to_fixed(1.0 / 36));
    pixman_image_set_filter(f.pp.image, PIXMAN_FILTER_CONVOLUTION, params.data(), static_cast<int>(params.size()));
    pixman_image_set_repeat(f.pp.image, PIXMAN_REPEAT_PAD);
    auto ours = [&] { DDBltBlur(&BackBuffer, 0, 0, kW, kH, 3, 3, &f.d.src, 0, 0, 0, nullptr); };
    auto pixman = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, f.pp.image, nullptr, f.pt.image, 0, 0, 0, 0, 0, 0, kW, kH);
    };
    Race(state, {{"ours", ours}, {"pixman", pixman}});
    state.counters["max_diff"] = -1;
    state.SetLabel(kBackEndNames[state.range(0)]);
}
BENCHMARK(BM_Blur)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
