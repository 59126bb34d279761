// The report shared by the proof's checking programs: the differences found (each shown with
// its input, up to a limit), how many inputs were checked, the time taken and the peak memory.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Domain.h"
#include "Options.h"

namespace proof {

class Tally {
public:
    explicit Tally(std::int64_t shown)
        : shown_(shown) {}

    // Inputs checked; the differences, if any, are those of one input.
    void Add(std::int64_t inputs, const std::vector<Difference>& differences) {
        const std::lock_guard lock(mutex_);
        inputs_ += inputs;
        bool inLine = false;
        for (const Difference& d : differences) {
            if (differences_++ < shown_) {
                std::printf("DIFFERENCE %s\n", d.text.c_str());
            }
            inLine = inLine || d.inLine;
        }
        if (!differences.empty()) {
            ++differingInputs_;
            differingLines_ += inLine ? 1 : 0;
        }
    }
    void AddFailure(const std::string& what) {
        const std::lock_guard lock(mutex_);
        ++differences_;
        std::printf("FAILURE %s\n", what.c_str());
    }

    // The summary; true when every expected input was checked and nothing differed.
    bool Finish(std::string_view what, std::int64_t expectedInputs) const {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        if (differences_ > shown_) {
            std::printf("... %lld more differences not shown (--show N)\n",
                        static_cast<long long>(differences_ - shown_));
        }
        std::printf("%.*s: %lld of %lld inputs checked, %lld calculations with both separators; "
                    "%lld inputs differ, %lld of them in a line (%lld differences)\n",
                    static_cast<int>(what.size()), what.data(), static_cast<long long>(inputs_),
                    static_cast<long long>(expectedInputs), static_cast<long long>(inputs_ * 2),
                    static_cast<long long>(differingInputs_),
                    static_cast<long long>(differingLines_), static_cast<long long>(differences_));
        std::printf("elapsed %.1f s, processor %.1f s, peak memory %ld KiB\n", seconds,
                    static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                    usage.ru_maxrss);
        std::fflush(stdout);
        return differences_ == 0 && inputs_ == expectedInputs;
    }

private:
    std::mutex mutex_;
    std::int64_t shown_;
    std::int64_t inputs_ = 0;
    std::int64_t differences_ = 0;
    std::int64_t differingInputs_ = 0;
    std::int64_t differingLines_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace proof
