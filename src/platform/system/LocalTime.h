#pragma once
// The local date and time as the player's files store it: the Windows SYSTEMTIME, eight 16-bit values.
#include <cstdint>

#include "platform/Types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;      // 1..12
    WORD wDayOfWeek;  // 0 Sunday .. 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "the files hold the eight values back to back");

// The host's local time now, or the time a test fixed.
void GetLocalTime(SYSTEMTIME* time);
// A Windows file time (100 ns since 1601-01-01 UTC) as the host's local date and time. 0 for a time
// the host cannot convert.
int FileTimeToLocalTime(uint64_t fileTime, SYSTEMTIME* time);

namespace platform {

// Makes GetLocalTime answer `time` from now on; nullptr goes back to the host's clock.
void SetFixedLocalTime(const SYSTEMTIME* time);

}  // namespace platform
