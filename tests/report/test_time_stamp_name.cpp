// The name stem of report files: D-M-YYYY_H-M-S of the UTC time, no leading zeros.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "report/Report.h"

namespace {

using namespace std::chrono;

system_clock::time_point Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(TimeStampName, WritesEveryFieldWithoutLeadingZeros) {
    struct Case {
        system_clock::time_point instant;
        const char* stem;
    };
    const Case cases[] = {
        {Utc(2024, 3, 5, 9, 7, 3), "5-3-2024_9-7-3"},
        {Utc(2024, 12, 31, 23, 59, 59), "31-12-2024_23-59-59"},
        {Utc(2000, 1, 1, 0, 0, 0), "1-1-2000_0-0-0"},
        {Utc(2024, 2, 29, 10, 10, 10), "29-2-2024_10-10-10"},
        {Utc(1999, 10, 9, 20, 0, 1), "9-10-1999_20-0-1"},
        // Milliseconds are cut off, never rounded up into the next second.
        {Utc(2024, 3, 5, 9, 7, 3) + milliseconds{999}, "5-3-2024_9-7-3"},
        // Before 1970 the day still starts at midnight.
        {Utc(1969, 7, 20, 20, 17, 40), "20-7-1969_20-17-40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(report::TimeStampName(c.instant), c.stem);
    }
}

// Restores the time zone of the process when the test ends.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(TimeStampName, IsInUtcWhateverTheLocalZone) {
    // Three hours ahead of UTC: 22:30 UTC on 5 March is already 01:30 on 6 March there.
    const TimeZone zone("<+03>-3");
    const system_clock::time_point instant = Utc(2024, 3, 5, 22, 30, 0);
    const std::time_t seconds = system_clock::to_time_t(instant);
    std::tm local{};
    ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
    ASSERT_EQ(local.tm_mday, 6) << "the time zone did not take effect";
    ASSERT_EQ(local.tm_hour, 1);
    ASSERT_EQ(local.tm_min, 30);

    EXPECT_EQ(report::TimeStampName(instant), "5-3-2024_22-30-0");
}

} // namespace
