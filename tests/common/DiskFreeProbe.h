/*
 * Answers the free-space reading from a number held in the object and passes the other readings on
 * to the host's probe. The constructor installs the object itself, so it must outlive the code
 * that reads through it.
 */
#pragma once
// The host's system probe with the free space of the disk set by the test, installed while the
// object lives.
#include <cstdint>
#include <string>

#include "platform/hostinfo/SystemProbe.h"

namespace testing_support {

class DiskFreeProbe : public platform::SystemProbe {
public:
    explicit DiskFreeProbe(uint64_t bytes) : bytes_(bytes) { platform::SetSystemProbe(this); }
    // Null is passed, not the probe installed before, so nested objects do not restore each other.
    ~DiskFreeProbe() override { platform::SetSystemProbe(nullptr); }
    DiskFreeProbe(const DiskFreeProbe&) = delete;
    DiskFreeProbe& operator=(const DiskFreeProbe&) = delete;

    void Set(uint64_t bytes) { bytes_ = bytes; }

    bool ReadOs(platform::HostOs& out) override { return platform::HostSystemProbe().ReadOs(out); }
    bool ReadMemory(platform::HostMemory& out) override { return platform::HostSystemProbe().ReadMemory(out); }
    bool ReadCpu(platform::HostCpu& out) override { return platform::HostSystemProbe().ReadCpu(out); }
    double StatedCpuHz() override { return platform::HostSystemProbe().StatedCpuHz(); }
    // The path is ignored: whatever disk is asked about has the same free space.
    bool ReadDiskFree(const std::string&, uint64_t& out) override {
        out = bytes_;
        return true;
    }
    bool ReadDesktopMode(platform::HostDisplayMode& out) override {
        return platform::HostSystemProbe().ReadDesktopMode(out);
    }

private:
    uint64_t bytes_;
};

}  // namespace testing_support
