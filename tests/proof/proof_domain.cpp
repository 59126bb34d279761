// Every input the window accepts, through the library and through the exact reference, with
// both decimal separators: prints each difference with its input, how long it took and the
// peak memory; exits with 1 on any difference. Usage: proof_domain [--stride N] [--threads N]
// [--show N] [--fp-states start|every] (the whole domain by default, one thread per processor,
// from the floating-point state the process started with).
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "Domain.h"
#include "ExactReference.h"
#include "ExpectedOutcomes.h"
#include "LibraryOutcomes.h"
#include "Report.h"

namespace {

using namespace proof;

// Checks the blocks that `next` hands out until none is left.
void Work(std::atomic<std::int64_t>& next, const Options& options, Tally& tally) {
    const std::int64_t stride = options.stride;
    ExpectedOutcomes expected;
    LibraryOutcomes library(options.everyState);
    for (std::int64_t block; (block = next++) < kBlocks;) {
        std::int64_t checked = 0;
        try {
            // The first index of the block that the stride takes.
            const std::int64_t first = block * kBlockInputs;
            for (std::int64_t i = (first + stride - 1) / stride * stride; i < first + kBlockInputs;
                 i += stride) {
                const Input in = InputAt(i);
                const std::vector<Difference> d = Differences(in, library.Of(in), expected.Of(in));
                if (d.empty()) {
                    ++checked;
                } else {
                    tally.Add(1, d);
                }
            }
        } catch (const std::exception& error) {
            tally.AddFailure("block " + std::to_string(block) + ": " + error.what());
        }
        tally.Add(checked, {});
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    const unsigned threads =
        options.threads != 0 ? options.threads : std::max(1U, std::thread::hardware_concurrency());
    std::printf("%s: %lld of the %lld inputs (stride %lld), both separators, %u threads%s\n",
                PROOF_LIBRARY, static_cast<long long>(InputsOfStride(options.stride)),
                static_cast<long long>(kInputs), static_cast<long long>(options.stride), threads,
                options.everyState ? ", from every floating-point state in turn" : "");
    std::fflush(stdout);
    Tally tally(options.shown);
    // The library's characters are the reference's: the same height in centimetres, bit for bit.
    for (int c = 0; c < kCharacters; ++c) {
        const double library = LibraryOutcomes::RescuerHeightCm(c);
        const double exact = exact::RescuerHeightCm(c);
        if (std::bit_cast<std::uint64_t>(library) != std::bit_cast<std::uint64_t>(exact)) {
            tally.AddFailure("character " + std::to_string(c) + ": height " + HexBits(library) +
                             " cm, exactly " + HexBits(exact));
        }
    }
    std::atomic<std::int64_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(Work, std::ref(next), std::cref(options), std::ref(tally));
    }
    for (auto& thread : pool) {
        thread.join();
    }
    return tally.Finish(PROOF_LIBRARY, InputsOfStride(options.stride)) ? 0 : 1;
}
