// Checks the records of proof_library_lines on standard input against the exact reference:
// every stride-th input of the domain, in order, none missing, each identical. Prints each
// difference with its input; exits with 1 on any difference or a missing or malformed record.
// Usage: proof_library_lines --stride N | proof_check_lines --stride N
#include <iostream>
#include <string>

#include "ExpectedOutcomes.h"
#include "Records.h"
#include "Report.h"

int main(int argc, char** argv) {
    using namespace proof;
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    const std::int64_t expectedInputs = InputsOfStride(options.stride);
    std::printf("records of %lld of the %lld inputs (stride %lld), both separators\n",
                static_cast<long long>(expectedInputs), static_cast<long long>(kInputs),
                static_cast<long long>(options.stride));
    Tally tally(options.shown);
    ExpectedOutcomes expected;
    std::int64_t next = 0;
    bool ended = false;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.ends_with('\r')) { // written as text where lines end with CR LF
            line.pop_back();
        }
        if (ended) {
            tally.AddFailure("a line after the end: " + Readable(line));
            break;
        }
        if (line.starts_with("end\t")) {
            ended = true;
            if (line != "end\t" + std::to_string(expectedInputs)) {
                tally.AddFailure("the records end with " + line + ", expected " +
                                 std::to_string(expectedInputs));
            }
            continue;
        }
        const auto record = ReadRecord(line);
        if (!record || record->index != next * options.stride) {
            tally.AddFailure("record " + std::to_string(next) + " is not that of input " +
                             std::to_string(next * options.stride) + ": " + Readable(line));
            break;
        }
        ++next;
        const Input in = InputAt(record->index);
        try {
            tally.Add(1, Differences(in, record->outcome, expected.Of(in)));
        } catch (const std::exception& error) {
            tally.AddFailure(Describe(in) + ": " + error.what());
        }
    }
    if (!ended) {
        tally.AddFailure("the records stop before their end line");
    }
    return tally.Finish("the records", expectedInputs) ? 0 : 1;
}
