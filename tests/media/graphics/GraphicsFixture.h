#pragma once
// A fresh program for each graphics test: an empty working folder with the report and the debug log
// switched on, the software devices as a new machine has them, the library's state before DDInit.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "media/graphics/DDDisplay.h"
#include "media/graphics/DDState.h"
#include "platform/DisplayHost.h"
#include "platform/Presenter.h"
#include "support/Log.h"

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

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> ReportLines() { return Lines(testing_support::ReadText("Report_Game.txt")); }
    std::vector<std::string> DebugLines() { return Lines(testing_support::ReadText("RU_Didu.txt")); }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }

    // The program's display: 640 x 480 at the given depth, one back buffer, 60 Hz, no vsync.
    BOOL Open(int direct3D, int bpp, int windowMode, DDSURFACEDATA* table = nullptr, BitmapDesc* desc = nullptr,
              int count = 0) {
        return DDInit(direct3D, nullptr, 640, 480, bpp, 0, windowMode, 1, 60, 0, table, desc, count);
    }

    testing_support::TempFolder folder;
};
