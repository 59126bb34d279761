#include "report/WriteSignals.h"

namespace report {

// Windows raises no signal for either: the write fails with its error code.
void IgnoreWriteSignals() {}

} // namespace report
