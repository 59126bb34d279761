// The time-stamped stem of report names. Plain C++20.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace report {

// The clock that TimeStampName() reads. Tests replace it; nullptr restores the system clock.
using Clock = std::function<std::chrono::system_clock::time_point()>;
void SetClock(Clock clock);

// D-M-YYYY_H-M-S of the given instant in UTC, each field in plain decimal without leading zeros.
std::string TimeStampName(std::chrono::system_clock::time_point instant);
// The same for one reading of the current clock.
std::string TimeStampName();

} // namespace report
