/*
 * Checks the machine and display lines of the report, and the queries behind them, against pinned
 * answers instead of the real host. The fixture resets the program state and installs a fake
 * probe; a test adjusts the fake's fields, calls the code under test and compares the results or
 * the report file's text. CreateReport has to come first wherever lines are expected, because the
 * report functions return 0 and write nothing without it. Display lines also need hooks, which a
 * test installs itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScopedClock.h"
#include "TestSupport.h"
#include "platform/hostinfo/SystemProbe.h"
#include "platform/sdl/Headless.h"
#include "support/DisplayHooks.h"
#include "support/Log.h"
#include "support/SystemInfo.h"

using namespace testing_support;

namespace {

constexpr uint64_t kMiB = 1048576;

// A machine with pinned answers.
class FakeProbe : public platform::SystemProbe {
public:
    bool ReadOs(platform::HostOs& out) override {
        out = os;
        return true;
    }
    bool ReadMemory(platform::HostMemory& out) override {
        out = memory;
        return true;
    }
    bool ReadCpu(platform::HostCpu& out) override {
        out = cpu;
        return true;
    }
    double StatedCpuHz() override { return statedHz; }
    // Notes the path it was asked about and fills in the number even when it reports failure, so a
    // caller that ignored the result would be caught using it.
    bool ReadDiskFree(const std::string& storedPath, uint64_t& out) override {
        diskPath = storedPath;
        out = diskFree;
        return diskOk;
    }
    bool ReadDesktopMode(platform::HostDisplayMode& out) override {
        out = desktop;
        return hasDesktop;
    }

    platform::HostOs os{"Linux", "6.1.0-18-amd64", "#1 SMP Debian", "x86_64"};
    // 8192 MB in total and 1536.75 MB free: the report shows the total with three decimals and the
    // free part rounded to 1537.
    platform::HostMemory memory{8192 * kMiB, 1536 * kMiB + 3 * kMiB / 4};
    platform::HostCpu cpu{"GenuineIntel", ""};
    double statedHz = 2.4e9;
    // 5 GB is more than an int can hold, so the count is capped at 2147483647 bytes, which the
    // report rounds to 2048MB.
    uint64_t diskFree = 5 * 1024 * kMiB;
    bool diskOk = true;
    // Differs from the empty path the report asks with, so a probe that was never called shows up.
    std::string diskPath = "unasked";
    platform::HostDisplayMode desktop{1920, 1080};
    bool hasDesktop = true;
};

class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        platform::SetSystemProbe(&probe);
    }
    // The program holds bare pointers to the probe, a member of this fixture, and to the hooks, a
    // local of a test body; both are taken back so that none outlives its object.
    void TearDown() override {
        platform::SetSystemProbe(nullptr);
        SetDisplayHooks(nullptr);
        ResetProgramState();
    }

    TempFolder folder;
    FakeProbe probe;
};

TEST_F(SystemInfoTest, ReportFollowsTheVersionLineInItsExactFormats) {
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    WriteReportF("App : ver %s", "967");
    EXPECT_EQ(ReportSystemInfo(), 1);
    EXPECT_EQ(ReadText("Report_Game.txt"),
              "App : ver 967\r\n"
              "OS : Linux 6.1.0-18-amd64 #1 SMP Debian x86_64\r\n"
              "CPU : GenuineIntel  2400\r\n"
              "Mem Total : 8192.000MB\r\n"
              "Mem Free : 1537MB\r\n"
              "HD Free : 2048MB\r\n"
              "Display : (1920,1080)\r\n");
    EXPECT_EQ(probe.diskPath, "") << "the current drive";
}

TEST_F(SystemInfoTest, WithoutADisplayTheDisplayLineIsLeftOut) {
    probe.hasDesktop = false;
    probe.cpu.brand = "Intel(R) Core(TM) i5";
    // 5 MB stays under the cap and shows the padding to three places: "  5MB".
    probe.diskFree = 5 * kMiB;
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    EXPECT_EQ(ReportSystemInfo(), 1);
    std::string text = ReadText("Report_Game.txt");
    EXPECT_NE(text.find("CPU : GenuineIntel Intel(R) Core(TM) i5 2400\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("HD Free :   5MB\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Display"), std::string::npos) << text;
}

TEST_F(SystemInfoTest, NothingIsWrittenWithoutAReport) {
    EXPECT_EQ(ReportSystemInfo(), 0);
    EXPECT_EQ(ReportDisplayInfo(1), 0);
    ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
    // The report was begun, but its file is gone: the next write has to fail rather than bring it
    // back.
    std::filesystem::remove("Report_Game.txt");
    EXPECT_EQ(ReportSystemInfo(), 0);
    EXPECT_FALSE(std::filesystem::exists("Report_Game.txt")) << "never created again";
}

TEST_F(SystemInfoTest, DiskFreeIsCappedAndZeroOnFailure) {
    struct Case {
        bool ok;
        uint64_t bytes;
        int expected;
    };
    // The cap sits at the largest int: 2147483647 passes unchanged and one byte more gives the
    // same answer. A failed query gives 0 although the probe filled in 1000.
    const Case cases[] = {
        {true, 100 * kMiB, 100 * 1048576},
        {true, 2147483647u, 2147483647},
        {true, 2147483648u, 2147483647},
        {true, uint64_t{1} << 40, 2147483647},
        {true, 0, 0},
        {false, 1000, 0},
    };
    for (const Case& c : cases) {
        probe.diskOk = c.ok;
        probe.diskFree = c.bytes;
        EXPECT_EQ(GetDiskFreeBytes("D:\\"), c.expected) << c.bytes;
        EXPECT_EQ(probe.diskPath, "D:\\");
    }
}

class FakeDisplay : public DisplayHooks {
public:
    bool HasDirect3D() override { return direct3D; }
    bool HasDirectDraw() override { return !direct3D; }
    bool IsWindowed() override { return windowed; }
    int Bpp() override { return bpp; }
    // The same rate on both drawing paths, so the missing RR line under Direct3D comes from the
    // path and not from the rate.
    unsigned MonitorFrequency() override { return 75; }
    void BmpTextOut(int, int, int, int, DDSURFACEDATA*, const std::string&) override {}

    bool direct3D = false;
    bool windowed = true;
    int bpp = 16;
};

TEST_F(SystemInfoTest, DisplayLinesFollowTheDrawingPath) {
    struct Case {
        bool direct3D;
        bool windowed;
        int bpp;
        const char* lines;
    };
    const Case cases[] = {
        {false, true, 16, "Mode : Window\r\nBpp : 16\r\nRR : 75\r\n"},
        {false, false, 8, "Mode : Fullscreen\r\nBpp : 8\r\nRR : 75\r\n"},
        {true, false, 32, "Mode : Fullscreen\r\nBpp : 32\r\n"},
    };
    FakeDisplay display;
    for (const Case& c : cases) {
        // Starts the file afresh for each case, since the whole text is compared with that case's
        // lines alone.
        ASSERT_EQ(CreateReport("Report_Game.txt"), 1);
        SetDisplayHooks(nullptr);
        EXPECT_EQ(ReportDisplayInfo(1), 1) << "before the display is up: no lines";
        display.direct3D = c.direct3D;
        display.windowed = c.windowed;
        display.bpp = c.bpp;
        SetDisplayHooks(&display);
        EXPECT_EQ(ReportDisplayInfo(1), 1);
        EXPECT_EQ(ReadText("Report_Game.txt"), c.lines);
    }
    // Starting from -1 proves that both zeros are written by the call.
    int total = -1, free = -1;
    GetVideoMemoryMB(total, free);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(free, 0);
}

TEST_F(SystemInfoTest, OsNameAndVersions) {
    struct Case {
        const char* release;
        int major;
        int minor;
    };
    // Major and minor are the first two numbers of the release, and a missing one counts as 0: "4"
    // gives 4 and 0.
    const Case cases[] = {{"6.1.0-18-amd64", 6, 1}, {"5.15.0", 5, 15}, {"4", 4, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        probe.os.release = c.release;
        int major = -1, minor = -1;
        GetOSName(nullptr, &major, &minor);
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
    }
    // The last case left the release empty, hence the two spaces after "Linux"; the 300-character
    // version pushes the name past its limit of 255.
    probe.os.version = std::string(300, 'v');
    std::string text;
    GetOSName(&text, nullptr, nullptr);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.compare(0, 10, "Linux  vvv"), 0) << text.substr(0, 10);

    // The version questions are answered for the Windows the platform layer stands in for.
    EXPECT_TRUE(IsOSVersionAtLeast(5, 1));
    EXPECT_TRUE(IsOSVersionAtLeast(6, 0));
    EXPECT_TRUE(IsOSVersionAtLeast(10, 0));
    EXPECT_FALSE(IsOSVersionAtLeast(10, 1));
    EXPECT_FALSE(IsOSVersionAtLeast(11, 0));
    EXPECT_EQ(GetDDIVersion(), 9);
}

TEST_F(SystemInfoTest, TheCpuClockIsTheStatedOneWindowedAndHeadlessWithoutWaiting) {
    platform::FakeClock clock;
    ScopedClock use(clock);
    // Headless comes last, so the loop leaves that mode on.
    for (bool headless : {false, true}) {
        platform::SetHeadless(headless);
        EXPECT_EQ(GetCPUClock(), 2.4e9) << headless;
        EXPECT_EQ(clock.NowTicks(), 0) << "no time passes for it";
    }
}

}  // namespace
