#pragma once
// A fresh program for each graphics test: an empty working folder with the report and the debug log
// switched on, the software devices as a new machine has them, the library's state before DDInit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "TestSupport.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "platform/window/DisplayHost.h"
#include "platform/window/Presenter.h"
#include "support/Log.h"

// A drawing back end a table of cases runs on: Direct3D or DirectDraw at a colour depth, in a window
// or full screen.
struct BackEnd {
    const char* name;
    int direct3D, bpp;
    int windowMode = 0;
};

// A 24-bit picture whose pixel (x, y) is 0x00xxyy, so that every pixel is recognisable.
inline testing_support::BmpSpec Numbered(int w, int h) {
    testing_support::BmpSpec s{w, h, 24, {}, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixels.push_back(static_cast<uint32_t>(x << 8 | y));
    return s;
}

// A pixel of a surface's own picture: the texture (or back buffer) under Direct3D, the DirectDraw
// surface otherwise.
inline uint32_t TexelOf(DDSURFACEDATA& sd, int x, int y) { return sd.lpDT->lpSurface->Pixels().Get(x, y); }
inline uint32_t PixelOf(DDSURFACEDATA& sd, int x, int y) { return sd.lpDDS->lpDDSurface->Pixels().Get(x, y); }

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        platform::HeadlessDisplay().Set({});
        platform::GetPresenter().Reset();
        ResetGraphicsState();
        CreateReport("Report_Game.txt");
        SetDebugLog(1, "RU_Didu.txt");
    }
    void TearDown() override {
        DDRelease();
        ResetGraphicsState();
        d3d::ResetDriver();
        ddraw::ResetDriver();
        testing_support::ResetProgramState();
    }

    static std::vector<std::string> Lines(const std::string& text) { return testing_support::SplitLines(text); }
    std::vector<std::string> ReportLines() { return Lines(testing_support::ReadText("Report_Game.txt")); }
    std::vector<std::string> DebugLines() { return Lines(testing_support::ReadText("RU_Didu.txt")); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }

    // The frame as the window would show it: presented under Direct3D, flipped under DirectDraw.
    static platform::Frame PresentFrame() {
        if (lpDTCon)
            EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
        else
            EXPECT_EQ(PrimarySD.lpDDS->lpDDSurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        return platform::GetPresenter().LastFrame();
    }

    // The program's display: 640 x 480 at the given depth, one back buffer, 60 Hz, no vsync.
    BOOL Open(int direct3D, int bpp, int windowMode, DDSURFACEDATA* table = nullptr, BitmapDesc* desc = nullptr,
              int count = 0) {
        return DDInit(direct3D, nullptr, 640, 480, bpp, 0, windowMode, 1, 60, 0, table, desc, count);
    }

    testing_support::TempFolder folder;
};
