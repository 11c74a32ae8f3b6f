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
    // Free bytes available to this user in the file system holding the stored path ("" for the
    // working folder).
    virtual bool ReadDiskFree(const std::string& storedPath, uint64_t& out) = 0;
    // The desktop's mode; false without a display (headless runs among them).
    virtual bool ReadDesktopMode(HostDisplayMode& out) = 0;
};

// What the host states about the processor's clock, each 0 where it says nothing. The time-stamp
// counter runs at the nominal clock, which is what a measurement of the counter finds; these are the
// places that state it without a measurement.
struct CpuClockSources {
    // cpuid leaf 0x15: the counter's ratio to the core crystal and the crystal's frequency in Hz.
    uint32_t tscRatioDenominator = 0, tscRatioNumerator = 0, crystalHz = 0;
    // The cpufreq driver's nominal clock in kHz (intel_pstate's base_frequency, amd-pstate's
    // amd_pstate_nominal_freq).
    uint64_t nominalKHz = 0;
    // cpuid leaf 0x16: the processor's base clock in MHz.
    uint32_t baseMHz = 0;
    // /proc/cpuinfo's "cpu MHz": the kernel's calibrated clock where no cpufreq driver runs (virtual
    // machines among them), the current clock, which follows the load, where one does.
    double cpuinfoMHz = 0;
    bool cpufreqDriver = false;
};
// The best of the sources, in Hz: the counter's own frequency first, the current clock last.
double ChooseCpuHz(const CpuClockSources& sources);

SystemProbe& HostSystemProbe();
// The probe in use: the host's unless a test installed another (nullptr restores it).
SystemProbe& CurrentSystemProbe();
void SetSystemProbe(SystemProbe* probe);

}  // namespace platform
