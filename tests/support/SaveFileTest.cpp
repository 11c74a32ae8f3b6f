// What a save does to the file it replaces and to the folder it is in.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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
