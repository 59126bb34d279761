// The emulated extended type against the processor's, N random cases per operation (default
// 10^7): prints the count, the disagreements and the time of each operation. Exits non-zero on
// any disagreement. A long run, never part of the tests:
//   build/dev/bench/extended/extended_soak [N] [SEED]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/calc/ExtendedCheck.h"

int main(int argc, char** argv) {
    using namespace extended_check;
    if constexpr (!kCanCompare) {
        std::puts("long double is not the x87 format here: nothing to hold the emulation against");
        return 0;
    }
    const long long count = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    int status = 0;
    std::printf("%-15s %12s %12s %9s\n", "operation", "cases", "mismatches", "seconds");
    for (int o = 0; o < kOps; ++o) {
        const Op op = static_cast<Op>(o);
        Cases cases(seed * 1000 + static_cast<unsigned long long>(o));
        long long mismatches = 0;
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        for (long long n = 0; n < count; ++n) {
            if (!Agrees(op, cases.Next(), why) && ++mismatches <= 5) {
                std::printf("  %s: %s\n", Name(op), why.c_str());
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%-15s %12lld %12lld %9.1f\n", Name(op), count, mismatches, took.count());
        status |= mismatches != 0 ? 1 : 0;
    }
    return status;
}
