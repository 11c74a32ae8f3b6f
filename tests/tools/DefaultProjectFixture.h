#pragma once
// A folder holding the default project as the writer makes it, after the first start's copy of
// default\ to data\, and the program-wide records the project loads into set back around each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DefaultProject.h"
#include "TestSupport.h"
#include "data/ProjectRefs.h"
#include "data/database/cDatabase.h"
#include "data/palette/cCommonPalette.h"
#include "data/stage/cStageData.h"
#include "data/system/SystemData.h"
#include "data/world/cWorldMapData.h"

// A stored path as the tests open it on this host.
inline std::string Host(std::string stored) {
    std::replace(stored.begin(), stored.end(), '\\', '/');
    return stored;
}

class DefaultProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProgramState();
        dwDataVersion = DATA_VERSION;
        ASSERT_TRUE(default_project::WriteProjectFiles());
        ASSERT_TRUE(default_project::WriteMediaFiles());
        // The first start's copy.
        std::filesystem::copy("default", "data", std::filesystem::copy_options::recursive);
        SetProjectRefs(nullptr);
        recDatabase = cDatabase();
        recSystem = cSystemData();
        recCommonPalette = cCommonPalette();
    }
    void TearDown() override {
        SetProjectRefs(nullptr);
        recDatabase = cDatabase();
        recSystem = cSystemData();
        recCommonPalette = cCommonPalette();
        recWorldMap = cWorldMapData();
        recStage = cStageData();
        recStageOrg = cStageData();
        testing_support::ResetProgramState();
    }
    testing_support::TempFolder folder;
};
