// The library's outcome of every stride-th input of the domain as records (Records.h) on
// standard output, for proof_check_lines to check against the exact reference: the proof on a
// processor that has no build of the reference, run under its emulator.
// Usage: proof_library_lines [--stride N] [--fp-states start|every]
#include <cstdio>

#include "LibraryOutcomes.h"
#include "Options.h"
#include "Records.h"

int main(int argc, char** argv) {
    using namespace proof;
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    LibraryOutcomes library(options.everyState);
    std::int64_t count = 0;
    for (std::int64_t i = 0; i < kInputs; i += options.stride, ++count) {
        WriteRecord(stdout, i, library.Of(InputAt(i)));
    }
    std::printf("end\t%lld\n", static_cast<long long>(count));
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
