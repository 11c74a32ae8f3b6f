/*
 * Checks that SendEditorNotice appends its two numbers as one line to the file an environment
 * variable names and returns 1, or returns 0 when the variable is unset, empty or names a file
 * that cannot be written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "platform/system/EditorNotice.h"

using namespace platform;

TEST(EditorNoticeTest, NoticesAreAppendedAsLinesToTheNamedFile) {
    testing_support::TempFolder folder;
    auto file = folder.Path() / "notices.txt";
    setenv(EDITOR_NOTICE_VARIABLE, file.c_str(), 1);
    EXPECT_EQ(SendEditorNotice(1, 1), 1);
    EXPECT_EQ(SendEditorNotice(0, 1), 1);
    EXPECT_EQ(SendEditorNotice(0, 0), 1);
    EXPECT_EQ(testing_support::ReadText(file), "notice 1 1\nnotice 0 1\nnotice 0 0\n");

    // The folder in this path does not exist, so the file cannot be created in it.
    setenv(EDITOR_NOTICE_VARIABLE, (folder.Path() / "no folder" / "notices.txt").c_str(), 1);
    EXPECT_EQ(SendEditorNotice(1, 1), 0) << "a file that cannot be written";
    unsetenv(EDITOR_NOTICE_VARIABLE);
}

TEST(EditorNoticeTest, WithoutTheVariableTheNoticeGoesNowhere) {
    testing_support::TempFolder folder;
    unsetenv(EDITOR_NOTICE_VARIABLE);
    EXPECT_EQ(SendEditorNotice(1, 1), 0);
    setenv(EDITOR_NOTICE_VARIABLE, "", 1);
    EXPECT_EQ(SendEditorNotice(1, 1), 0);
    unsetenv(EDITOR_NOTICE_VARIABLE);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}
