// Report files: the time-stamped name stem and writing the result text to a file.
// Plain C++20; one loop looks, decides and acts (SaveLoop.h), and each system's ways of
// looking and acting are a folder of their own (linux/, win/).
#pragma once

#include <string>
#include <string_view>

#include "report/InOutError.h"
#include "report/TimeStampName.h"
#include "report/WriteSignals.h"

namespace report {

// Writes the bytes of text to path unchanged, replacing what was there.
//
// What is done is decided first (SaveDecision.h) from what is at the path, then carried out.
// A new file is written beside the old one, unseen, given everything of the old one (owner,
// group, exact mode, every extended attribute and the ACL) and put in its place in one step,
// so that a failure leaves the old file (or nothing) exactly as it was. Where that cannot be
// done (more than one link, something of the old file the new one could not get, a folder
// that may not be written or only added to) the file is written in place: the new length is
// reserved first, so a failure before the writing leaves the old bytes. A pipe or a device
// takes the bytes as they come. A link is followed, and the file it names saved by the same
// rules, only when it is the saver's or its owner owns what it names. In a sticky folder that
// others may write, an entry of neither the saver nor the folder's owner is refused. Throws
// EInOutError.
void WriteReportFile(const std::string& path, std::string_view text);

} // namespace report
