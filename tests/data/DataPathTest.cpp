#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>

#include "ChildProcess.h"
#include "TestSupport.h"
#include "data/DataPath.h"
#include "platform/messagebox/MessageBox.h"

using namespace testing_support;
namespace fs = std::filesystem;

TEST(DataPathTest, ProjectFilesPairWithTheirDefaultCopies) {
    for (int i = DP_PRJOPTION; i < DP_CHALLENGESTAGE; i += 2) {
        const std::string& data = strDataPath[i];
        ASSERT_EQ(data.compare(0, 5, "data\\"), 0) << data;
        EXPECT_EQ(strDataPath[i + 1], "default\\" + data.substr(5));
    }
    EXPECT_EQ(strDataPath[DP_SYSTEM], "data\\System.dat");
    EXPECT_EQ(strDataPath[DP_STORYDIR + 2], "user_data\\free\\");
    EXPECT_EQ(strDataPath[DP_WINDOW], "user_data\\Window.dat");
    EXPECT_EQ(strFileExt[FE_STAGE], "stg4");
    EXPECT_EQ(strFileExt[FE_RANKING], "rkg");
}

class DefaultDataTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // Every file and folder below a folder with the bytes of the files.
    static std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
        std::map<std::string, std::vector<uint8_t>> tree;
        for (const auto& e : fs::recursive_directory_iterator(root))
            tree[fs::relative(e.path(), root).string()] =
                e.is_directory() ? std::vector<uint8_t>{'/'} : ReadBytes(e.path());
        return tree;
    }
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder folder;
    // The report lines of what a copy passed over.
    std::vector<std::string> leftOut;
};

TEST_F(DefaultDataTest, NothingIsAskedWithoutBothFolders) {
    EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 0);
    fs::create_directory("data");
    EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 1);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(DefaultDataTest, NoKeepsTheProjectUnmade) {
    WriteText("default/System.dat", "sys");
    platform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 0);
    EXPECT_FALSE(fs::exists("data"));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "データが存在しません！デフォルトデータを作成しますか？\n");
    EXPECT_EQ(boxes[0].caption, "デフォルトデータ作成の確認");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
}

TEST_F(DefaultDataTest, YesCopiesTheDefaultProjectExactly) {
    WriteText("default/System.dat", "sys");
    WriteBytes("default/database/Anime.dat", {0, 1, 2, 0xFF});
    WriteBytes("default/stg4/\xE3\x82\xB9\xE3\x83\x86.stg4_001", std::vector<uint8_t>(200000, 7));  // ステ
    fs::create_directories("default/stg4/old_ver");
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 1);
    EXPECT_EQ(Tree("data"), Tree("default"));
    EXPECT_EQ(Tree("data").size(), 6u);
}

TEST_F(DefaultDataTest, AFailedCopyLeavesNoProjectBehind) {
    WriteText("default/a/System.dat", "sys");
    WriteBytes("default/b/big.dat", std::vector<uint8_t>(100000, 1));
    platform::QueueMessageBoxAnswer(IDYES);
    {
        FileSizeLimit limit(1000);
        EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 0);
    }
    EXPECT_EQ(Names("."), std::vector<std::string>{"default"}) << "no partial copy under any name";
    EXPECT_TRUE(fs::exists("default/b/big.dat"));
}

TEST_F(DefaultDataTest, ACrashDuringTheCopyLeavesNoProjectBehind) {
    WriteText("default/a/System.dat", "sys");
    WriteBytes("default/b/big.dat", std::vector<uint8_t>(100000, 1));
    // The disk fills up and the program dies of it (SIGXFSZ) in the middle of the copy.
    const pid_t child = ChildProcess(DEFAULT_DATA_COPY).FileSizeLimit(1000).Quiet().Start();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_FALSE(fs::exists("data"));

    // The next start asks again and makes the whole copy; what the crash left is gone.
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 1);
    EXPECT_EQ(Tree("data"), Tree("default"));
    EXPECT_EQ(Names("."), (std::vector<std::string>{"data", "default"}));
}

// Only regular files are read, none beyond 256 MiB: a link to a device, a FIFO, an oversized file and a
// link to a folder are passed over with a report line each, and the rest of the project is copied. A
// link to a regular file is read as that file, as every reader of the program reads one.
TEST_F(DefaultDataTest, WhatIsNoRegularFileOrTooLargeIsReportedAndTheCopyGoesOn) {
    WriteText("default/System.dat", "sys");
    ASSERT_EQ(::mkfifo("default/Fifo.dat", 0644), 0);
    fs::create_symlink("/dev/zero", "default/Zero.dat");
    fs::create_symlink("System.dat", "default/Same.dat");
    fs::create_directories("default/database");
    fs::create_directory_symlink("..", "default/database/Up");
    // Sparse: one byte past the limit costs no disk.
    WriteText("default/database/Big.dat", "");
    fs::resize_file("default/database/Big.dat", (uintmax_t{256} << 20) + 1);
    platform::QueueMessageBoxAnswer(IDYES);
    {
        // Were the device read, the copy would stop here rather than fill the disk.
        FileSizeLimit limit(1 << 20);
        EXPECT_EQ(CreateDefaultData(nullptr, leftOut), 1);
    }
    std::map<std::string, std::vector<uint8_t>> expected = {
        {"System.dat", {'s', 'y', 's'}}, {"Same.dat", {'s', 'y', 's'}}, {"database", {'/'}}};
    EXPECT_EQ(Tree("data"), expected);
    std::sort(leftOut.begin(), leftOut.end());
    EXPECT_EQ(leftOut, (std::vector<std::string>{
                          "default\\Fifo.dat は通常のファイルではないためコピーしませんでした！",
                          "default\\Zero.dat は通常のファイルではないためコピーしませんでした！",
                          "default\\database\\Big.dat は 256 MiB を超えるためコピーしませんでした！",
                          "default\\database\\Up は通常のファイルではないためコピーしませんでした！",
                      }));
}

TEST_F(DefaultDataTest, FoldersAreMadeOnEveryStartPastFailures) {
    // A file where bmp should be: the bmp folders fail, the rest are still made.
    WriteText("bmp", "");
    fs::create_directories("User_Data/Story");
    CreateDataFolders();
    CreateDataFolders();
    EXPECT_TRUE(fs::is_regular_file("bmp"));
    for (const char* f : {"User_Data/Story", "User_Data/challenge", "User_Data/free", "User_Data/rpl4",
                          "data/database", "data/stg4/old_ver", "data/work", "data/plt4", "wave", "bgm"})
        EXPECT_TRUE(fs::is_directory(f)) << f;
    EXPECT_FALSE(fs::exists("user_data")) << "an existing folder is found whatever its case";
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator("."), fs::recursive_directory_iterator()), 14);
}
