#pragma once
// What the host tells about itself for the system report: the operating system (uname), memory
// (/proc/meminfo), the processor (cpuid, or /proc/cpuinfo where there is no cpuid), free disk space
// (statvfs) and the desktop's display mode (SDL). Tests install a probe of their own.
#include <cstdint>
#include <string>

namespace platform {

struct HostOs {
    std::string sysname, release, version, machine;
};

struct HostMemory {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
};

struct HostCpu {
    // Twelve characters from cpuid leaf 0; the brand is empty when the processor has none.
    std::string vendor;
    std::string brand;
};

struct HostDisplayMode {
    int width = 0;
    int height = 0;
};

class SystemProbe {
public:
    virtual ~SystemProbe() = default;
    virtual bool ReadOs(HostOs& out) = 0;
    virtual bool ReadMemory(HostMemory& out) = 0;
    virtual bool ReadCpu(HostCpu& out) = 0;
    // The clock the system states for the processor, in Hz, read without measuring; 0 when unknown.
    virtual double StatedCpuHz() = 0;
    // The processor's time-stamp counter; false where there is none.
    virtual bool ReadTimeStampCounter(uint64_t& out) = 0;
    // Free bytes available to this user in the file system holding the stored path ("" for the
    // working folder).
    virtual bool ReadDiskFree(const std::string& storedPath, uint64_t& out) = 0;
    // The desktop's mode; false without a display (headless runs among them).
    virtual bool ReadDesktopMode(HostDisplayMode& out) = 0;
};

SystemProbe& HostSystemProbe();
// The probe in use: the host's unless a test installed another (nullptr restores it).
SystemProbe& CurrentSystemProbe();
void SetSystemProbe(SystemProbe* probe);

}  // namespace platform
