// What a save does to the file it replaces and to the folder it is in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>

#include "SampleRecords.h"
#include "TestSupport.h"
#include "support/RecordFile.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// What was synced while a test watched: the test program's own fsync stands in front of the C
// library's and notes the path of each descriptor.
bool watchSyncs = false;
std::vector<std::string> syncedPaths;

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (watchSyncs) {
        char path[PATH_MAX];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
        syncedPaths.emplace_back(path, n > 0 ? static_cast<size_t>(n) : 0);
    }
    return real(fd);
}

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        dwDataVersion = DATA_VERSION;
    }
    void TearDown() override {
        watchSyncs = false;
        syncedPaths.clear();
        ResetProgramState();
    }
    static unsigned Mode(const char* path) {
        struct stat st {};
        ::stat(path, &st);
        return st.st_mode & 07777;
    }
    TempFolder folder;
};

TEST_F(SaveFileTest, TheOldFilesPermissionsDecideAndStay) {
    const std::vector<uint8_t> old = {1, 2, 3};
    cPlainRecord record;
    ASSERT_EQ(record.SaveToFile("fresh.dat"), 1);
    const std::vector<uint8_t> saved = ReadBytes("fresh.dat");

    struct ModeCase {
        unsigned mode;
        bool saves;
    };
    // A read-only file (no write permission for its owner) is never replaced: Windows refuses to
    // write over one, and replay files are made read-only so that no save replaces them.
    const ModeCase cases[] = {{0644, true}, {0600, true}, {0640, true}, {0444, false}, {0400, false}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        WriteBytes("target.dat", old);
        ::chmod("target.dat", c.mode);
        EXPECT_EQ(record.SaveToFile("target.dat"), c.saves ? 1 : 0);
        EXPECT_EQ(ReadBytes("target.dat"), c.saves ? saved : old);
        EXPECT_EQ(Mode("target.dat"), c.mode);
        ::chmod("target.dat", 0644);
    }
    EXPECT_NE(OpenSaveFile("target.dat"), nullptr);
    ::chmod("target.dat", 0444);
    EXPECT_EQ(OpenSaveFile("target.dat"), nullptr) << "the save fails where Windows fails it: at the open";
    // Nothing but the two files: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

// A child process that runs until it is killed: this program itself, or another program file. The
// child makes system calls only, the copy of this program for good: the test process may have
// threads, one of which may hold a lock of the C library at the fork.
pid_t StartIdleChild(bool otherProgram) {
    int execed[2];
    if (::pipe2(execed, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (otherProgram) ::execl("/bin/sleep", "sleep", "1000", static_cast<char*>(nullptr));
        ::close(execed[1]);
        for (;;) ::pause();
    }
    ::close(execed[1]);
    // The pipe's end closes at the exec (or the child's close): from then on the child runs the program
    // it is meant to.
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(execed[0], &byte, 1);
    ::close(execed[0]);
    return child;
}

// Saves killed between their temporary file's creation and the rename leave it behind; the next save
// into that folder removes those whose writer is gone, and only those.
TEST_F(SaveFileTest, TheTemporaryFilesOfEndedWritersGoAtTheNextSaveThere) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const pid_t copy = StartIdleChild(false);
    const pid_t other = StartIdleChild(true);
    ASSERT_GT(copy, 0);
    ASSERT_GT(other, 0);
    auto temp = [](pid_t pid, int n) { return ".rt-save-" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp"; };
    const std::vector<std::string> gone = {temp(ended, 0), temp(ended, 17), temp(other, 2)};
    const std::vector<std::string> kept = {temp(copy, 0),                         // another copy still at work
                                           temp(getpid(), 900),                   // this process
                                           ".rt-save-" + std::to_string(ended) + "-x.tmp",  // none of ours
                                           "rt-save-" + std::to_string(ended) + "-0.tmp",
                                           ".rt-save-" + std::to_string(ended) + "-0.tmp.bak",
                                           "rec.dat"};
    for (const std::string& name : gone) WriteText(name, "half");
    for (const std::string& name : kept) WriteText(name, "keep");
    WriteText("sub/" + temp(ended, 1), "another folder");

    cPlainRecord record;
    EXPECT_EQ(record.SaveToFile("rec.dat"), 1);
    ::kill(copy, SIGKILL);
    ::kill(other, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    ::waitpid(other, nullptr, 0);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(fs::exists("sub/" + temp(ended, 1))) << "a folder no save went into is not looked at";
}

TEST_F(SaveFileTest, TheFolderIsSyncedAfterTheFileIsRenamedIntoIt) {
    fs::create_directory("sub");
    const std::string folderPath = fs::canonical("sub").string();
    cPlainRecord record;
    watchSyncs = true;
    ASSERT_EQ(record.SaveToFile("sub\\rec.dat"), 1);
    watchSyncs = false;
    // The temporary file first, then the folder that holds the rename.
    ASSERT_EQ(syncedPaths.size(), 2u);
    EXPECT_EQ(fs::path(syncedPaths[0]).parent_path(), folderPath);
    EXPECT_NE(fs::path(syncedPaths[0]).filename(), "rec.dat");
    EXPECT_EQ(syncedPaths[1], folderPath);
}

}  // namespace
