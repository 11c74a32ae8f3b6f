#pragma once
// The description of the machine that every run writes into the error report, so that a user's
// report shows what the program ran on, and the version questions that display initialisation asks.
#include <cstdint>
#include <string>

struct CPUInfo {
    // Up to 48 characters, empty when the processor has none.
    std::string brand;
    // Twelve characters.
    std::string vendor;
    double clockHz = 0;
};

struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
};

// Both return 0 when the report cannot be opened.
int ReportSystemInfo();
int ReportDisplayInfo(int withFormats);

// The version of the display driver model: always 9 here.
int GetDDIVersion();
// The host system as a text of at most 255 bytes, and its version numbers; any output may be null.
void GetOSName(std::string* text, int* major, int* minor);
// Whether the running Windows is at least major.minor. The platform layer stands in for a current
// Windows (10.0), so the answer does not depend on the host's own version numbers.
bool IsOSVersionAtLeast(int major, int minor);
void GetMemoryStatus(MemoryStatus& out);
void GetCPUName(CPUInfo& out);
double GetCPUClock();
// Free bytes available to the user on the volume of root (null: the working folder), capped at
// 2147483647; 0 when the query fails.
int GetDiskFreeBytes(const char* root);
// Total and free video memory in whole megabytes: always 0 and 0 (see the source).
void GetVideoMemoryMB(int& total, int& free);
// Less than a fifth of the video memory is free (never when no total is known): surfaces that may live
// in system memory go there.
bool IsVideoMemoryLow();
