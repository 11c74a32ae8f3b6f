/*
 * Converts one fixed instant under several time zones and checks the fields of the result; the
 * zone is process-wide, so each case sets TZ and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/system/LocalTime.h"

namespace {

// The time zone of the process for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            // Copied, since the setenv below may invalidate the pointer getenv gave.
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Tells a TZ that was unset from one set to an empty string, which old_ alone cannot.
    bool had_ = false;
    std::string old_;
};

TEST(LocalTimeTest, AFileTimeIsTheHostsLocalDateAndTime) {
    // 2024-03-05 07:08:09.250 UTC is 1709622489.25 s after 1970, and 11644473600 s more after 1601,
    // in 100 ns ticks.
    const uint64_t fileTime = (1709622489ull + 11644473600ull) * 10000000ull + 2500000ull;
    // POSIX offsets count west of UTC: JST-9 is nine hours ahead, 7 + 9 = 16, and XYZ12 twelve
    // behind, which gives 19 on the day before, the 4th.
    const struct {
        const char* zone;
        WORD day, hour;
    } cases[] = {{"UTC0", 5, 7}, {"JST-9", 5, 16}, {"EST5", 5, 2}, {"XYZ12", 4, 19}};
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        SYSTEMTIME t{};
        ASSERT_EQ(FileTimeToLocalTime(fileTime, &t), 1) << c.zone;
        EXPECT_EQ(t.wYear, 2024) << c.zone;
        EXPECT_EQ(t.wMonth, 3) << c.zone;
        EXPECT_EQ(t.wDay, c.day) << c.zone;
        EXPECT_EQ(t.wHour, c.hour) << c.zone;
        EXPECT_EQ(t.wMinute, 8) << c.zone;
        EXPECT_EQ(t.wSecond, 9) << c.zone;
        EXPECT_EQ(t.wMilliseconds, 250) << c.zone;
        EXPECT_EQ(t.wDayOfWeek, c.day == 5 ? 2 : 1) << c.zone;  // 2024-03-05 was a Tuesday
    }
}

}  // namespace
