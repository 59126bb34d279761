// Report files: the time-stamped name stem and writing the result text to a file.
// Plain C++20; one loop takes the stat of the entry, decides and acts (SaveLoop.h), and each
// system's ways of taking the stat and acting are a folder of their own (linux/, win/).
#pragma once

#include <string>
#include <string_view>

#include "report/InOutError.h"
#include "report/TimeStampName.h"
#include "report/WriteSignals.h"

namespace report {

// Writes the bytes of text to path unchanged, replacing what was there: a failure, a kill or a
// second save at the same time leaves the old bytes or the new ones. How, and why so, is the
// save policy in docs/architecture.md. Throws EInOutError.
void WriteReportFile(const std::string& path, std::string_view text);

} // namespace report
