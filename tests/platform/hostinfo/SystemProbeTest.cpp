#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/hostinfo/SystemProbe.h"

namespace {

// The values are this machine's; what holds on every Linux machine is checked.
TEST(SystemProbeTest, HostProbeReadsThisMachine) {
    testing_support::TempFolder folder;
    platform::SystemProbe& probe = platform::HostSystemProbe();

    platform::HostOs os;
    ASSERT_TRUE(probe.ReadOs(os));
    EXPECT_EQ(os.sysname, "Linux");
    EXPECT_FALSE(os.release.empty());

    platform::HostMemory memory;
    ASSERT_TRUE(probe.ReadMemory(memory));
    EXPECT_GT(memory.totalPhys, 16u * 1048576) << "read in kB, given in bytes";
    EXPECT_GT(memory.availPhys, 0u);
    EXPECT_LE(memory.availPhys, memory.totalPhys);

    platform::HostCpu cpu;
    ASSERT_TRUE(probe.ReadCpu(cpu));
#if defined(__i386__) || defined(__x86_64__)
    EXPECT_EQ(cpu.vendor.size(), 12u) << cpu.vendor;
    EXPECT_EQ(cpu.brand.find('\0'), std::string::npos);
#endif
    // Every Linux machine states a clock somewhere (at least /proc/cpuinfo).
    EXPECT_GT(probe.StatedCpuHz(), 1e8);

    uint64_t free = 0;
    EXPECT_TRUE(probe.ReadDiskFree("", free));
    EXPECT_GT(free, 0u);
    EXPECT_FALSE(probe.ReadDiskFree("no_such_folder\\deeper", free));
}

// Where the system states the time-stamp counter's frequency itself it is taken; a virtual machine's
// base clock (the host processor's) gives way to the kernel's calibration in /proc/cpuinfo, while
// with a cpufreq driver running, /proc/cpuinfo's figure follows the load and comes last.
TEST(SystemProbeTest, TheCpuClockComesFromTheBestSourceTheSystemHas) {
    struct Case {
        platform::CpuClockSources sources;
        double hz;
    };
    const Case cases[] = {
        // 24 MHz crystal x 176/2 = 2112 MHz.
        {{2, 176, 24000000, 2100000, 2100, 800.5, true}, 2112e6},
        {{2, 176, 0, 2100000, 2100, 800.5, true}, 2100e6},
        {{0, 0, 0, 0, 2100, 2096.035, false}, 2096.035e6},
        {{0, 0, 0, 0, 2100, 800.5, true}, 2100e6},
        {{0, 0, 0, 0, 0, 800.5, true}, 800.5e6},
        {{}, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(platform::ChooseCpuHz(c.sources), c.hz) << c.hz;
}

}  // namespace
