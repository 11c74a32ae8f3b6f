/*
 * Fills SYSTEMTIME values from the host's clock, from a Windows file time or from a fixed time set
 * beforehand. Both conversions go through localtime_r and SetFromTm, with the milliseconds carried
 * separately because std::tm has none.
 */
#include "platform/system/LocalTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

std::atomic<bool> fixed{false};
SYSTEMTIME fixedTime{};

void SetFromTm(SYSTEMTIME* time, const std::tm& local, int ms) {
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second shows as 59, as Windows shows it.
    time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(ms);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (fixed.load()) {
        *time = fixedTime;
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    SetFromTm(time, local, static_cast<int>(ms < 0 ? 0 : ms));
}

int FileTimeToLocalTime(uint64_t fileTime, SYSTEMTIME* time) {
    // The Unix epoch is 11644473600 s after the Windows one.
    constexpr uint64_t TICKS_PER_SECOND = 10000000;
    constexpr int64_t EPOCH_SECONDS = 11644473600;
    // A file time of 116444736000000000 gives 11644473600 s, hence Unix second 0; earlier times
    // come out negative.
    const auto unixSeconds = static_cast<int64_t>(fileTime / TICKS_PER_SECOND) - EPOCH_SECONDS;
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    // 10000 ticks of 100 ns make a millisecond.
    SetFromTm(time, local, static_cast<int>(fileTime / 10000 % 1000));
    return 1;
}

namespace platform {

void SetFixedLocalTime(const SYSTEMTIME* time) {
    // The time is filled in before the flag is raised, so that a reader who sees the flag finds it
    // there.
    if (time) fixedTime = *time;
    fixed.store(time != nullptr);
}

}  // namespace platform
