#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "TestSupport.h"
#include "platform/files/HostPath.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/sdl/Headless.h"
#include "platform/text/TextCodec.h"
#include "platform/window/WindowMessages.h"
#include "support/Log.h"
#include "support/MesBox.h"
#include "support/Random.h"

using namespace testing_support;
namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    TempFolder folder;
};

TEST_F(LogTest, ReportLinesAreExactBytesWithCrLf) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
    EXPECT_EQ(WriteReportF("App : ver %s", "967"), 1);
    EXPECT_EQ(WriteReport("100%s"), 1);
    EXPECT_EQ(WriteReportF("%s", "表示"), 1);
    // A line break inside a text is written as the text mode writes it, like the line's end.
    EXPECT_EQ(WriteReport("first\nsecond\n"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"),
              "App : ver 967\r\n100%s\r\n\x95\x5C\x8E\xA6\r\nfirst\r\nsecond\r\n\r\n");
}

// A text that already ends its lines with CR LF (the options help text, a message's text) keeps them:
// only a LF without a CR before it gains one.
TEST_F(LogTest, ALineBreakAlreadyCrLfIsWrittenAsItIs) {
    const struct {
        const char* text;
        const char* report;  // the text, then the line's own end
    } cases[] = {
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\r\n", "a\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n\r\n"},
        {"a\nb\r\nc", "a\r\nb\r\nc\r\n"},
        {"a\rb", "a\rb\r\n"},             // a CR alone stays alone
        {"a\r\r\nb", "a\r\r\nb\r\n"},  // the LF already follows a CR
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        EXPECT_EQ(WriteReport(c.text), 1);
        EXPECT_EQ(ReadText("Report_Game.txt"), c.report);
    }
}

TEST_F(LogTest, CreateReportTruncatesAndDeletedReportStaysGone) {
    WriteText("Report_Game.txt", "old run\r\n");
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"), "");
    fs::remove("Report_Game.txt");
    EXPECT_EQ(WriteReport("lost"), 0);
    EXPECT_EQ(WriteReportErrorF("lost %d", 1), 0);
    EXPECT_FALSE(fs::exists("Report_Game.txt"));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty()) << "a lost report line shows no box either";
}

TEST_F(LogTest, CreateReportFailureKeepsThePreviousPath) {
    ASSERT_EQ(CreateReport("a.txt"), 1);
    EXPECT_EQ(CreateReport("no_such_folder\\b.txt"), 0);
    EXPECT_EQ(szReportPath, "a.txt");
}

// The report is never written through a link (its target would get the report) nor waited on as a
// FIFO: such a name is no report, before the run and when it appears during it.
TEST_F(LogTest, TheReportIsOnlyEverARegularFileOfItsOwn) {
    struct NameCase {
        const char* what;
        std::function<void()> make;
        platform::FileOpen check;
    };
    const NameCase cases[] = {
        {"a link to a file", [] { fs::create_symlink("victim.txt", "report.txt"); }, platform::FileOpen::NotRegular},
        {"a dangling link", [] { fs::create_symlink("nowhere.txt", "report.txt"); }, platform::FileOpen::NotRegular},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("report.txt", 0644), 0); }, platform::FileOpen::NotRegular},
        {"a folder", [] { fs::create_directory("report.txt"); }, platform::FileOpen::NotRegular},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("victim.txt", "kept\r\n");
        c.make();
        EXPECT_EQ(CheckReport("report.txt"), c.check);
        EXPECT_EQ(CreateReport("report.txt"), 0);
        EXPECT_TRUE(szReportPath.empty());
        EXPECT_EQ(ReadText("victim.txt"), "kept\r\n");
        EXPECT_FALSE(fs::exists("nowhere.txt"));

        // Put in place of the report during the run.
        fs::remove_all("report.txt");
        ASSERT_EQ(CreateReport("report.txt"), 1);
        fs::remove("report.txt");
        c.make();
        EXPECT_EQ(WriteReport("line"), 0);
        EXPECT_EQ(ReadText("victim.txt"), "kept\r\n");
        EXPECT_FALSE(fs::exists("nowhere.txt"));
        fs::remove_all("report.txt");
        szReportPath.clear();
    }
}

// A regular file put under the report's name during the run is another file, not the report: a project
// file hard-linked there, or a file of the player's renamed over it, gets no line of the report.
TEST_F(LogTest, AFileThatTookTheReportsNameDuringTheRunGetsNoLine) {
    const struct {
        const char* what;
        std::function<void()> put;
    } cases[] = {
        {"a hard link to a project file", [] { fs::create_hard_link("System.dat", "Report_Game.txt"); }},
        {"a file renamed over the report", [] { fs::rename("System.dat", "Report_Game.txt"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("System.dat", "project bytes");
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        EXPECT_EQ(WriteReport("first"), 1);
        fs::remove("Report_Game.txt");
        c.put();
        EXPECT_EQ(WriteReport("second"), 0);
        EXPECT_EQ(ReadText("Report_Game.txt"), "project bytes");
        fs::remove("Report_Game.txt");
        fs::remove("System.dat");
    }
}

// Checking leaves a report that is there as it was (a running copy's) and makes no missing one.
TEST_F(LogTest, CheckingTheReportNeverEmptiesIt) {
    WriteText("Report_Game.txt", "running copy\r\n");
    EXPECT_EQ(CheckReport("Report_Game.txt"), platform::FileOpen::Opened);
    EXPECT_EQ(ReadText("Report_Game.txt"), "running copy\r\n");
    EXPECT_EQ(CheckReport("new.txt"), platform::FileOpen::Opened);
    EXPECT_FALSE(fs::exists("new.txt"));
    EXPECT_TRUE(szReportPath.empty());
}

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;
constexpr uid_t kSomebody = 65533;

// The calling thread acts as another user while this lives. The kernel's calls change the calling
// thread alone (the C library's would change every thread of the test), and the saved user, root,
// takes it back.
class ActingAs {
public:
    explicit ActingAs(uid_t uid) {
        groups_.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        const int count = ::getgroups(static_cast<int>(groups_.size()), groups_.data());
        groups_.resize(static_cast<size_t>(std::max(count, 0)));
        acting_ = ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, -1, uid, -1) == 0 &&
                  ::syscall(SYS_setresuid, -1, uid, -1) == 0;
    }
    ~ActingAs() {
        // Nothing of the test may go on as another user.
        if (::syscall(SYS_setresuid, -1, 0, -1) != 0 || ::syscall(SYS_setresgid, -1, 0, -1) != 0 ||
            ::syscall(SYS_setgroups, groups_.size(), groups_.data()) != 0)
            std::abort();
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
    bool Acting() const { return acting_ && ::geteuid() != 0; }

private:
    std::vector<gid_t> groups_;
    bool acting_ = false;
};

}  // namespace

// The check before the lock answers as the making of the report will: a report that the folder lets
// this process replace passes, however little it may write to the file itself (another user's report
// left by a run under sudo), and a name the folder keeps is refused with the system's reason. Nothing
// is made or changed.
TEST_F(LogTest, TheReportCheckAnswersAsTheFolderLetsTheReportBeMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's files need root to make";
    enum class Name { Missing, File, Link };
    struct Case {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
        Name name;
        uid_t fileOwner;  // the report's, or the link's target's
        uid_t checker;
        platform::FileOpen check;
        int error;
    };
    const Case cases[] = {
        {"our report in our folder", kNobody, 0755, Name::File, kNobody, kNobody, platform::FileOpen::Opened, 0},
        {"root's report in our folder", kNobody, 0755, Name::File, kRoot, kNobody, platform::FileOpen::Opened, 0},
        {"no report in our folder", kNobody, 0755, Name::Missing, 0, kNobody, platform::FileOpen::Opened, 0},
        {"no report in root's folder", kRoot, 0755, Name::Missing, 0, kNobody, platform::FileOpen::Failed, EACCES},
        {"our report in our read-only folder", kNobody, 0555, Name::File, kNobody, kNobody, platform::FileOpen::Failed,
         EACCES},
        {"root's report in root's sticky folder", kRoot, 01777, Name::File, kRoot, kNobody, platform::FileOpen::Failed,
         EPERM},
        {"our report in root's sticky folder", kRoot, 01777, Name::File, kNobody, kNobody, platform::FileOpen::Opened,
         0},
        {"another's report in a sticky folder, for root", kNobody, 01777, Name::File, kSomebody, kRoot,
         platform::FileOpen::Opened, 0},
        {"a link to root's file in our folder", kNobody, 0755, Name::Link, kRoot, kNobody,
         platform::FileOpen::NotRegular, 0},
    };
    // The other users reach the cases' folders.
    ASSERT_EQ(::chmod(".", 0711), 0);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "case" + std::to_string(++number);
        const fs::path report = fs::path(folder) / "Report_Game.txt";
        ASSERT_TRUE(fs::create_directory(folder));
        if (c.name != Name::Missing) {
            const fs::path file = c.name == Name::Link ? fs::path(folder) / "target.txt" : report;
            WriteText(file, "old run\r\n");
            ASSERT_EQ(::chown(file.c_str(), c.fileOwner, c.fileOwner), 0);
            if (c.name == Name::Link) fs::create_symlink("target.txt", report);
        }
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        struct stat before {};
        ::lstat(report.c_str(), &before);

        int error = -1;
        platform::FileOpen check = platform::FileOpen::Failed;
        {
            const ActingAs as(c.checker);
            if (c.checker != kRoot && !as.Acting()) GTEST_SKIP() << "the system refuses to act as another user";
            check = CheckReport(folder + "\\Report_Game.txt", &error);
        }

        EXPECT_EQ(check, c.check);
        EXPECT_EQ(error, c.error) << std::generic_category().message(error);
        struct stat after {};
        if (c.name == Name::Missing) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(report))) << "a report was made";
        } else {
            ASSERT_EQ(::lstat(report.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(ReadText(report), "old run\r\n");
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
}

TEST_F(LogTest, DebugLogIsSilentWhenOffAndTruncatesOnFirstWrite) {
    WriteText("RU_Didu.txt", "previous run\r\n");
    SetDebugLog(0, "RU_Didu.txt");
    WriteDebugLog("hidden");
    WriteDebugLogF("hidden %d", 2);
    EXPECT_EQ(ReadText("RU_Didu.txt"), "previous run\r\n");

    SetDebugLog(1, "RU_Didu.txt");
    WriteDebugLog("first");
    WriteErrorLog("second");
    WriteDebugLogF("third %d", 3);
    EXPECT_EQ(ReadText("RU_Didu.txt"), "first\r\nsecond\r\nthird 3\r\n");
}

TEST_F(LogTest, ReportLogAndErrorVariantsCopyToLogAndBox) {
    SetDebugLog(1, "log.txt");
    ASSERT_EQ(CreateReport("report.txt"), 1);
    EXPECT_EQ(WriteReportLogF("a %d", 1), 1);
    EXPECT_EQ(WriteReportErrorF("b %s", "x%d"), 1);
    EXPECT_EQ(ReadText("report.txt"), "a 1\r\nb x%d\r\n");
    EXPECT_EQ(ReadText("log.txt"), "a 1\r\nb x%d\r\n");
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "b x%d");
    EXPECT_EQ(boxes[0].caption, "エラー");
}

TEST_F(LogTest, FatalErrorLeavesATraceInTheReportAndStops) {
    ASSERT_EQ(CreateReport("report.txt"), 1);
    HWND wnd = reinterpret_cast<HWND>(0x1234);
    FatalErrorF(wnd, "scene %d failed", 3);
    EXPECT_EQ(ReadText("report.txt"), "scene 3 failed\r\n");
    EXPECT_EQ(bForceQuit.load(), 1);
    platform::WindowMessage m;
    ASSERT_TRUE(platform::TakeWindowMessage(m));
    EXPECT_EQ(m.hwnd, wnd);
    EXPECT_EQ(m.msg, WM_CLOSE);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);
}
