/*
 * Splits an instant at its UTC midnight and joins the date and time fields into one name.
 */
#include "report/TimeStampName.h"

namespace report {

std::string TimeStampName(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day non-negative even before 1970.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{floor<seconds>(instant - day)};
    // 09:05:07 on 3 April 2024 gives 3-4-2024_9-5-7.
    return std::to_string(static_cast<unsigned>(date.day())) + "-" +
           std::to_string(static_cast<unsigned>(date.month())) + "-" +
           std::to_string(static_cast<int>(date.year())) + "_" +
           std::to_string(time.hours().count()) + "-" + std::to_string(time.minutes().count()) +
           "-" + std::to_string(time.seconds().count());
}

} // namespace report
