// The options of the proof's programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace proof {

struct Options {
    std::int64_t stride = 1;   // every stride-th input, from the first
    unsigned threads = 0;      // 0: one per processor
    std::int64_t shown = 1000; // differences shown; all are counted
    // Whether the library computes each input from another floating-point state, in turn the
    // one the process started with and each that other code may leave (LibraryOutcomes.h).
    bool everyState = false;
};

// --stride N, --threads N, --show N, --fp-states start|every; false (with a message) on
// anything else.
inline bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 == argc) {
            std::fprintf(stderr, "%s: a value must follow %s\n", argv[0], argv[i]);
            return false;
        }
        if (arg == "--fp-states") {
            const std::string_view value = argv[++i];
            if (value != "start" && value != "every") {
                std::fprintf(stderr, "%s: --fp-states is start or every, not %s\n", argv[0],
                             argv[i]);
                return false;
            }
            options.everyState = value == "every";
            continue;
        }
        char* end = nullptr;
        const long long value = std::strtoll(argv[++i], &end, 10);
        if (*end != '\0' || value < 0 || (value == 0 && arg != "--threads" && arg != "--show")) {
            std::fprintf(stderr, "%s: %s needs a number, not %s\n", argv[0], argv[i - 1], argv[i]);
            return false;
        }
        if (arg == "--stride") {
            options.stride = value;
        } else if (arg == "--threads") {
            options.threads = static_cast<unsigned>(value);
        } else if (arg == "--show") {
            options.shown = value;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--stride N] [--threads N] [--show N] [--fp-states start|every]\n",
                argv[0]);
            return false;
        }
    }
    return true;
}

} // namespace proof
