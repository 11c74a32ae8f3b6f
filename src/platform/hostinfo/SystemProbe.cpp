/*
 * Gathers facts about the host machine by asking the kernel, the processor and SDL again on each
 * call; nothing read is kept between calls. HostProbe does the reading, with the small helpers
 * above it for /proc files and cpuid. For the processor's clock it only collects what the system
 * states and leaves the choice to ChooseCpuHz, which works on plain numbers and touches no
 * hardware. Callers reach a probe through CurrentSystemProbe, which prefers the one set by
 * SetSystemProbe over the built-in one.
 */
#include "platform/hostinfo/SystemProbe.h"

#include "platform/sdl/SdlLibrary.h"
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define RT_HAVE_CPUID 1
#endif

#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "platform/video/VideoStart.h"

namespace platform {
namespace {

// The value after "key :" on the first line of a /proc file that begins with the key.
bool ReadProcValue(const char* file, const std::string& key, std::string& out) {
    // A file that cannot be opened yields no lines, so the answer is false and out keeps its
    // value.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        // Only blanks may stand between the key and the colon: the key "model" does not match
        // "model name : X", since the "n" comes before the colon.
        size_t colon = line.find(':', key.size());
        if (colon == std::string::npos || line.find_first_not_of(" \t", key.size()) != colon) continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        out = start == std::string::npos ? std::string() : line.substr(start);
        return true;
    }
    return false;
}

// The number parse stops at the blank before the unit: "16384 kB" gives 16384 * 1024 = 16777216
// bytes.
bool ReadMeminfoBytes(const std::string& key, uint64_t& out) {
    std::string value;
    if (!ReadProcValue("/proc/meminfo", key, value)) return false;
    out = std::strtoull(value.c_str(), nullptr, 10) * 1024;  // given in kB
    return true;
}

#ifdef RT_HAVE_CPUID
bool ReadCpuid(HostCpu& out) {
    unsigned a, b, c, d;
    if (!__get_cpuid(0, &a, &b, &c, &d)) return false;
    char vendor[12];
    // The vendor text lies in EBX, EDX, ECX in that order, lowest byte first, so d fills
    // characters 4 to 7 and c fills 8 to 11.
    for (int i = 0; i < 4; ++i) {
        vendor[i] = static_cast<char>(b >> (8 * i));
        vendor[4 + i] = static_cast<char>(d >> (8 * i));
        vendor[8 + i] = static_cast<char>(c >> (8 * i));
    }
    // The twelve characters have no terminating zero, so the length is given.
    out.vendor.assign(vendor, 12);
    out.brand.clear();
    // GCC's cpuid.h gives the highest leaf unsigned, clang's as an int.
    if (static_cast<unsigned>(__get_cpuid_max(0x80000000, nullptr)) < 0x80000004u) return true;
    // Three leaves of 16 bytes each, and one more byte that stays zero to end the string.
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002 + leaf, &a, &b, &c, &d);
        unsigned regs[4] = {a, b, c, d};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 4; ++i) brand[leaf * 16 + r * 4 + i] = static_cast<char>(regs[r] >> (8 * i));
    }
    out.brand = brand;
    return true;
}
#endif

class HostProbe : public SystemProbe {
public:
    bool ReadOs(HostOs& out) override {
        utsname u{};
        if (uname(&u) != 0) return false;
        out = {u.sysname, u.release, u.version, u.machine};
        return true;
    }

    // The total is required; the available amount is not, and when neither line is found availPhys
    // keeps what the caller had in it.
    bool ReadMemory(HostMemory& out) override {
        if (!ReadMeminfoBytes("MemTotal", out.totalPhys)) return false;
        // Kernels before 3.14 do not give the estimate; what is free is the nearest.
        if (!ReadMeminfoBytes("MemAvailable", out.availPhys)) ReadMeminfoBytes("MemFree", out.availPhys);
        return true;
    }

    bool ReadCpu(HostCpu& out) override {
#ifdef RT_HAVE_CPUID
        if (ReadCpuid(out)) return true;
#endif
        // Reached when cpuid gives nothing. Either line is enough for success, and the one not
        // found leaves its field as it was.
        bool vendor = ReadProcValue("/proc/cpuinfo", "vendor_id", out.vendor);
        bool brand = ReadProcValue("/proc/cpuinfo", "model name", out.brand);
        return vendor || brand;
    }

    double StatedCpuHz() override {
        CpuClockSources sources;
#ifdef RT_HAVE_CPUID
        unsigned a = 0, b = 0, c = 0, d = 0;
        unsigned maxLeaf = __get_cpuid_max(0, nullptr);
        // A leaf above the highest one the processor supports must not be read as data, so both
        // leaves are checked against maxLeaf.
        if (maxLeaf >= 0x15 && __get_cpuid(0x15, &a, &b, &c, &d)) {
            sources.tscRatioDenominator = a;
            sources.tscRatioNumerator = b;
            sources.crystalHz = c;
        }
        if (maxLeaf >= 0x16 && __get_cpuid(0x16, &a, &b, &c, &d)) sources.baseMHz = a & 0xFFFF;
#endif
        for (const char* file : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                                 "/sys/devices/system/cpu/cpu0/cpufreq/amd_pstate_nominal_freq"}) {
            std::ifstream in(file);
            // A missing file, an unreadable number or a stated 0 all move on to the next file,
            // with the field back at 0 for "not stated".
            if (in >> sources.nominalKHz && sources.nominalKHz) break;
            sources.nominalKHz = 0;
        }
        // With an error code passed, a failed lookup answers false instead of throwing.
        std::error_code error;
        sources.cpufreqDriver = std::filesystem::is_directory("/sys/devices/system/cpu/cpu0/cpufreq", error);
        std::string mhz;
        if (ReadProcValue("/proc/cpuinfo", "cpu MHz", mhz)) sources.cpuinfoMHz = std::strtod(mhz.c_str(), nullptr);
        return ChooseCpuHz(sources);
    }

    bool ReadDiskFree(const std::string& storedPath, uint64_t& out) override {
        std::string host = storedPath.empty() ? std::string(".") : ToHostPath(storedPath).string();
        struct statvfs st{};
        if (statvfs(host.c_str(), &st) != 0) return false;
        // Both factors are widened first, so that the product does not wrap where the fields are
        // 32 bits: 2000000 blocks of 4096 bytes are already 8192000000.
        out = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
        return true;
    }

    bool ReadDesktopMode(HostDisplayMode& out) override {
        // The display the window will open on: without one there is no desktop to tell of.
        if (IsHeadless() || !StartVideo().started) return false;
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
        out = {mode.w, mode.h};
        return true;
    }
};

// Null stands for the host's own probe. The pointer is not owned.
std::atomic<SystemProbe*> installedProbe{nullptr};

}  // namespace

double ChooseCpuHz(const CpuClockSources& sources) {
    // All three values are needed, as a processor may give the ratio without the crystal's
    // frequency. A 24000000 Hz crystal with ratio 250 / 2 gives 3000000000 Hz; the product before
    // the division, 6000000000, needs the cast to double.
    if (sources.tscRatioDenominator && sources.tscRatioNumerator && sources.crystalHz)
        return static_cast<double>(sources.crystalHz) * sources.tscRatioNumerator / sources.tscRatioDenominator;
    if (sources.nominalKHz) return static_cast<double>(sources.nominalKHz) * 1000.0;
    double cpuinfoHz = sources.cpuinfoMHz > 0 ? sources.cpuinfoMHz * 1000000.0 : 0;
    // A virtual machine's processor names the host's base clock, which its counter need not keep to.
    if (cpuinfoHz && !sources.cpufreqDriver) return cpuinfoHz;
    // Reached when cpuinfo gave no clock or a cpufreq driver runs; in the second case the cpuinfo
    // figure moves with the load, so the base clock goes first.
    if (sources.baseMHz) return sources.baseMHz * 1000000.0;
    return cpuinfoHz;
}

SystemProbe& HostSystemProbe() {
    static HostProbe probe;
    return probe;
}

SystemProbe& CurrentSystemProbe() {
    // Loaded once, so that a change by another thread between the test and the use cannot turn it
    // into null.
    SystemProbe* p = installedProbe.load();
    return p ? *p : HostSystemProbe();
}

// The probe must outlive its time here, as references from CurrentSystemProbe point straight at
// it.
void SetSystemProbe(SystemProbe* probe) { installedProbe.store(probe); }

}  // namespace platform
