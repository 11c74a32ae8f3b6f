// Drawing a message window of 20 lines of Japanese text (38 characters a line, kanji among them) onto
// the back buffer once per frame, in the normal 16-pixel font, through each back end with and without
// the glyph atlases. Arguments: 1 Direct3D / 0 DirectDraw, then 1 with the atlases / 0 without.
#include <benchmark/benchmark.h>

#include <string>

#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "media/text/Font.h"

namespace {

std::string MessageText() {
    const char* const lines[] = {"「ようこそ、冒険者よ。この先の洞窟には宝が眠っている。」",
                                 "ＨＰ：１２３／４５６　ＳＰ：７８／９０　Score 0012345",
                                 "北の森を抜けて、古い橋を渡り、山の上の城を目指せ！"};
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += lines[i % 3];
        if (i < 19) text += '\n';
    }
    return text;
}

void BM_MessageWindow(benchmark::State& state) {
    const int direct3D = static_cast<int>(state.range(0));
    ResetGraphicsState();
    DDInit(direct3D, nullptr, 640, 480, 32, 0, direct3D, 1, 60, 0, nullptr, nullptr, 0);
    for (int i = 0; i < 256; ++i)
        palCur[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    DDSURFACEDATA panel;
    DDCreateSurface(&panel, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
    DDClearSurface(&panel, 4);
    {
        Font font;
        font.Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 1, &panel, 1, 240, nullptr, static_cast<int>(state.range(1)));
        const std::string text = MessageText();
        for (auto _ : state) {
            DDClearSurface(&BackBuffer, 3);
            font.TextWindow(&BackBuffer, 8, 8, 0, 0, text, 0);
            if (direct3D) DDEndScene();
        }
        state.counters["frames_per_second"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    DDReleaseSurface(&panel);
    DDRelease();
    ResetGraphicsState();
}
BENCHMARK(BM_MessageWindow)->Args({1, 1})->Args({1, 0})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace
