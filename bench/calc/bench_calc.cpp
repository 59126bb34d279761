// The number text beside std::to_chars and snprintf on the same values, and the whole
// calculation per press of OK.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/NumberText.h"
#include "calc/Presets.h"
#include "calc/Scaling.h"

namespace {

struct Example {
    int character;
    std::int32_t h, m, l;
};

// The calculations whose lines the program's users see first.
constexpr Example kExamples[] = {
    {0, 150, 60, 25},   {2, 200, 130, 25}, {1, 160, 70, 25},  {3, 157, 69, 25},
    {0, 230, 170, 200}, {3, 140, 30, 20},  {2, 140, 30, 200},
};

double HeightOf(int character) {
    return calc::InchesToCentimetres(
        calc::RescuerPresets[static_cast<std::size_t>(character)].HeightInches);
}

// The six numbers of every example (the sixth as a double, so that every function gets the
// same value).
std::vector<double> ResultNumbers() {
    std::vector<double> values;
    for (const Example& e : kExamples) {
        const double height = HeightOf(e.character);
        const calc::TScalingResult r = calc::ComputeScaling(height, e.h, e.m, e.l);
        values.insert(values.end(), {height, r.SizeRatio, r.RescuerMassG, r.RescuerLoadG,
                                     r.MassToLoadPercent, r.RescuerLoadG / r.RescuerMassG});
    }
    return values;
}

// Three digits of significand at every decade between 10^-lowest and 10^highest.
std::vector<double> Spread(int lowest, int highest) {
    std::vector<double> values;
    for (int e = lowest; e <= highest; ++e) {
        values.push_back(1.2345678901234567 * std::pow(10.0, e));
        values.push_back(-7.0 / 3.0 * std::pow(10.0, e));
    }
    return values;
}

const std::vector<double>& Values(std::int64_t set) {
    static const std::vector<std::vector<double>> sets = [] {
        std::vector<double> examplesAndSpread = ResultNumbers();
        const std::vector<double> spread = Spread(-10, 20);
        examplesAndSpread.insert(examplesAndSpread.end(), spread.begin(), spread.end());
        return std::vector<std::vector<double>>{
            ResultNumbers(),   // 0: the result numbers of the examples
            examplesAndSpread, // 1: those and a spread 1e-10 .. 1e20
            Spread(-30, 30),   // 2: the reach of the calculation with any 32-bit inputs
            Spread(-300, 300), // 3: the whole range of doubles
        };
    }();
    return sets[static_cast<std::size_t>(set)];
}

void SetCounters(benchmark::State& state, std::size_t perIteration) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(perIteration));
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(perIteration),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Runs `write` on every value of the state's set of values, once per iteration.
template <class Write> void EachValue(benchmark::State& state, Write write) {
    const std::vector<double>& values = Values(state.range(0));
    for (auto _ : state) {
        for (const double v : values) {
            write(v);
        }
    }
    SetCounters(state, values.size());
}

char* ToChars(char (&buffer)[64], double v) {
    return std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
}

void BM_NumberText(benchmark::State& state) {
    EachValue(state, [](double v) {
        std::string text = calc::NumberText(v, ',');
        benchmark::DoNotOptimize(text);
    });
}

void BM_NumberTextToBuffer(benchmark::State& state) {
    char buffer[calc::NumberTextCapacity];
    EachValue(state, [&buffer](double v) {
        const std::size_t n = calc::NumberTextTo(buffer, v, ',');
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    });
}

void BM_ToChars(benchmark::State& state) {
    char buffer[64];
    EachValue(state, [&buffer](double v) {
        char* end = ToChars(buffer, v);
        benchmark::DoNotOptimize(end);
        benchmark::DoNotOptimize(buffer);
    });
}

// to_chars with the text then kept in a std::string, as NumberText returns it.
void BM_ToCharsToString(benchmark::State& state) {
    char buffer[64];
    EachValue(state, [&buffer](double v) {
        std::string text(buffer, ToChars(buffer, v));
        benchmark::DoNotOptimize(text);
    });
}

void BM_Snprintf(benchmark::State& state) {
    char buffer[64];
    EachValue(state, [&buffer](double v) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.15g", v);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buffer);
    });
}

void BM_ComputeScaling(benchmark::State& state) {
    for (auto _ : state) {
        for (const Example& e : kExamples) {
            calc::TScalingResult r = calc::ComputeScaling(HeightOf(e.character), e.h, e.m, e.l);
            benchmark::DoNotOptimize(r);
        }
    }
    SetCounters(state, std::size(kExamples));
}

void BM_ComputeScalingAndFormatResultLines(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const Example& e : kExamples) {
            const double height = HeightOf(e.character);
            const calc::TScalingResult r = calc::ComputeScaling(height, e.h, e.m, e.l);
            calc::FormatResultLines(height, r, ',',
                                    [&bytes](std::string_view line) { bytes += line.size(); });
        }
    }
    benchmark::DoNotOptimize(bytes);
    SetCounters(state, std::size(kExamples));
}

} // namespace

BENCHMARK(BM_NumberText)->DenseRange(0, 3);
BENCHMARK(BM_NumberTextToBuffer)->DenseRange(0, 3);
BENCHMARK(BM_ToChars)->DenseRange(0, 3);
BENCHMARK(BM_ToCharsToString)->DenseRange(0, 3);
BENCHMARK(BM_Snprintf)->DenseRange(0, 3);
BENCHMARK(BM_ComputeScaling);
BENCHMARK(BM_ComputeScalingAndFormatResultLines);

BENCHMARK_MAIN();
