#include "support/SystemInfo.h"

#include <cstdio>
#include <cstdlib>

#include "platform/hostinfo/SystemProbe.h"
#include "platform/sdl/Headless.h"
#include "platform/system/Clock.h"
#include "support/DisplayHooks.h"
#include "support/Log.h"
#include "support/StrFormat.h"

namespace {

constexpr double kMegabyte = 1048576.0;
constexpr size_t kOsNameMax = 255;

// The report opened once for a block of lines, written as its own writers write it.
class ReportFile {
public:
    ReportFile() : f_(OpenReport()) {}
    ~ReportFile() {
        if (f_) std::fclose(f_);
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    explicit operator bool() const { return f_ != nullptr; }

    void Printf(const char* format, ...) RT_PRINTF(2, 3) {
        va_list args;
        va_start(args, format);
        std::string text = StrFormatV(format, args);
        va_end(args);
        PutText(f_, text);
    }

private:
    FILE* f_;
};

}  // namespace

int ReportSystemInfo() {
    ReportFile report;
    if (!report) return 0;
    std::string os;
    GetOSName(&os, nullptr, nullptr);
    report.Printf("OS : %s\n", os.c_str());
    CPUInfo cpu;
    GetCPUName(cpu);
    report.Printf("CPU : %s %s %d\n", cpu.vendor.c_str(), cpu.brand.c_str(), static_cast<int>(cpu.clockHz * 0.000001));
    MemoryStatus mem;
    GetMemoryStatus(mem);
    report.Printf("Mem Total : %.3fMB\n", static_cast<double>(mem.totalPhys) / kMegabyte);
    report.Printf("Mem Free : %3.fMB\n", static_cast<double>(mem.availPhys) / kMegabyte);
    // No "Vir" lines: they describe the 2 GB address space of a 32-bit process, which has no
    // counterpart in a 64-bit process here.
    report.Printf("HD Free : %3.fMB\n", GetDiskFreeBytes(nullptr) / kMegabyte);
    platform::HostDisplayMode desktop;
    if (platform::CurrentSystemProbe().ReadDesktopMode(desktop))
        report.Printf("Display : (%d,%d)\n", desktop.width, desktop.height);
    // No "System Font" line: there is no icon-title font of the desktop to name.
    return 1;
}

int ReportDisplayInfo(int withFormats) {
    ReportFile report;
    if (!report) return 0;
    DisplayHooks* display = CurrentDisplayHooks();
    if (!display) return 1;
    report.Printf(display->IsWindowed() ? "Mode : Window\n" : "Mode : Fullscreen\n");
    report.Printf("Bpp : %d\n", display->Bpp());
    // No "VRAM" lines before the refresh rate: see GetVideoMemoryMB.
    if (display->HasDirectDraw()) report.Printf("RR : %u\n", display->MonitorFrequency());
    // Under Direct3D the DirectX diagnostic report would follow; there is no diagnostic provider
    // here, and withFormats only selects its format table.
    return 1;
}

int GetDDIVersion() {
    // The stand-in display offers what drivers of Windows 6.0 and later offer.
    return 9;
}

void GetOSName(std::string* text, int* major, int* minor) {
    platform::HostOs os;
    platform::CurrentSystemProbe().ReadOs(os);
    if (text) {
        *text = StrFormat("%s %s %s %s", os.sysname.c_str(), os.release.c_str(), os.version.c_str(),
                          os.machine.c_str());
        if (text->size() > kOsNameMax) text->resize(kOsNameMax);
    }
    // The release begins "major.minor." ("6.1.0-18-amd64").
    char* end = nullptr;
    long mj = std::strtol(os.release.c_str(), &end, 10);
    long mn = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    if (major) *major = static_cast<int>(mj);
    if (minor) *minor = static_cast<int>(mn);
}

bool IsOSVersionAtLeast(int major, int minor) {
    constexpr int kMajor = 10, kMinor = 0;
    return kMajor > major || (kMajor == major && kMinor >= minor);
}

void GetMemoryStatus(MemoryStatus& out) {
    platform::HostMemory mem;
    platform::CurrentSystemProbe().ReadMemory(mem);
    out.totalPhys = mem.totalPhys;
    out.availPhys = mem.availPhys;
}

void GetCPUName(CPUInfo& out) {
    platform::HostCpu cpu;
    platform::CurrentSystemProbe().ReadCpu(cpu);
    out.vendor = cpu.vendor.substr(0, 12);
    out.brand = cpu.brand.substr(0, 48);
    out.clockHz = GetCPUClock();
}

double GetCPUClock() {
    // The clock the system states rather than a measurement of the time-stamp counter against a
    // second of busy waiting: the report is written at start-up, and a second there is a second more
    // before the player sees the window.
    return platform::CurrentSystemProbe().StatedCpuHz();
}

int GetDiskFreeBytes(const char* root) {
    uint64_t bytes = 0;
    if (!platform::CurrentSystemProbe().ReadDiskFree(root ? root : "", bytes)) return 0;
    return bytes > 2147483647u ? 2147483647 : static_cast<int>(bytes);
}

void GetVideoMemoryMB(int& total, int& free) {
    // Video memory belongs to a DirectDraw object; here every surface lives in main memory and there
    // is no amount to tell, so both are 0 as without a DirectDraw object.
    total = 0;
    free = 0;
}

bool IsVideoMemoryLow() {
    int total = 0, free = 0;
    GetVideoMemoryMB(total, free);
    return total != 0 && static_cast<int64_t>(free) * 100 / total < 20;
}
