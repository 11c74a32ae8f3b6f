// What a whole-file read accepts, and what counts as read-only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/BmpReader.h"
#include "platform/HostPath.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteText;

TEST(HostPathTest, OnlyARegularFileWithinTheLimitIsReadWhole) {
    TempFolder folder;
    WriteText("plain.dat", "abc");
    ASSERT_EQ(::mkfifo("fifo.dat", 0600), 0);
    fs::create_directory("folder.dat");
    // A sparse file just past both limits (the bitmap reader's is the larger): refused before anything
    // is read.
    const int fd = ::open("huge.dat", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(platform::kMaxBitmapPixels) * 4 + 65537), 0);
    ::close(fd);

    struct ReadCase {
        const char* path;
        bool opens;  // a regular file
        bool read;
    };
    const ReadCase cases[] = {
        {"plain.dat", true, true},     {"huge.dat", true, false},      {"fifo.dat", false, false},
        {"folder.dat", false, false},  {"\\dev\\zero", false, false}, {"\\dev\\null", false, false},
        {"missing.dat", false, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(platform::ReadWholeFile(c.path, bytes), c.read);
        if (c.read) {
            EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
        }
        // Every reader opens through the same door: a FIFO without a writer would block it for ever.
        FILE* fp = platform::OpenFile(c.path, "rb");
        EXPECT_EQ(fp != nullptr, c.opens);
        if (fp) std::fclose(fp);
        platform::Bitmap bmp;
        EXPECT_FALSE(platform::LoadBmpFile(c.path, bmp));
    }
    // Writing is not reading: a new file is still made.
    FILE* fp = platform::OpenFile("new.dat", "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_TRUE(fs::is_regular_file("new.dat"));
}

TEST(HostPathTest, ReadOnlyMeansTheOwnerMayNotWrite) {
    TempFolder folder;
    WriteText("ro.dat", "");
    WriteText("rw.dat", "");
    ::chmod("ro.dat", 0444);
    fs::create_symlink("ro.dat", "link.dat");
    EXPECT_TRUE(platform::IsReadOnlyFile("ro.dat"));
    EXPECT_FALSE(platform::IsReadOnlyFile("rw.dat"));
    EXPECT_FALSE(platform::IsReadOnlyFile("link.dat")) << "a link is deleted or replaced as itself";
    EXPECT_FALSE(platform::IsReadOnlyFile("missing.dat"));
}

}  // namespace
