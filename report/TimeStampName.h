// The time-stamped stem of report names. Plain C++20.
#pragma once

#include <chrono>
#include <string>

namespace report {

// D-M-YYYY_H-M-S of the given instant in UTC, each field in plain decimal without leading zeros.
// The caller reads the clock, so that a test can give any instant.
std::string TimeStampName(std::chrono::system_clock::time_point instant);

} // namespace report
