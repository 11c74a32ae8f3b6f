/*
 * Asks the host probe for the system, memory, processor and free disk space, and checks bounds and
 * shapes of the answers rather than exact values.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/SystemProbe.h"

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
    // The bound is 16 MB in bytes; a total left in kB would pass only on a machine with more than
    // 16 GB.
    EXPECT_GT(memory.totalPhys, 16u * 1048576) << "read in kB, given in bytes";
    EXPECT_GT(memory.availPhys, 0u);
    EXPECT_LE(memory.availPhys, memory.totalPhys);

    platform::HostCpu cpu;
    ASSERT_TRUE(probe.ReadCpu(cpu));
#if defined(__i386__) || defined(__x86_64__)
    EXPECT_EQ(cpu.vendor.size(), 12u) << cpu.vendor;
    // CPUID pads the brand with NUL bytes, which must not end up inside the string.
    EXPECT_EQ(cpu.brand.find('\0'), std::string::npos);
    uint64_t first = 0, second = 0;
    ASSERT_TRUE(probe.ReadTimeStampCounter(first));
    ASSERT_TRUE(probe.ReadTimeStampCounter(second));
    EXPECT_GE(second, first);
#endif

    uint64_t free = 0;
    EXPECT_TRUE(probe.ReadDiskFree("", free));
    EXPECT_GT(free, 0u);
    EXPECT_FALSE(probe.ReadDiskFree("no_such_folder\\deeper", free));
}

}  // namespace
