// Fuzzes the whole calculation with any character and any 32-bit inputs: which failure comes,
// and when, is held against the failure table read independently here; a calculation that
// goes through hands over six well-formed lines whose numbers read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "calc/Errors.h"
#include "calc/NumberText.h"
#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "codepage/Cp1251.h"

namespace {

// Aborting makes the fuzzer keep the input as a crash; the three integers are printed so that the
// case can be repeated by hand.
[[noreturn]] void Fail(const char* what, std::int32_t h, std::int32_t m, std::int32_t l) {
    std::fprintf(stderr, "%s: h %d, m %d, l %d\n", what, h, m, l);
    std::abort();
}

enum class Expect { Lines6, IntOverflow, ZeroDivide, Invalid, FiveLinesThenZeroDivide };

// The failure table: each row applies only when no row above it does.
Expect FromTable(std::int32_t h, std::int32_t m, std::int32_t l) {
    // The product is taken in 64 bits so that the test itself cannot overflow. 2147483 fits
    // (2147483000), 2147484 does not (2147484000).
    const auto fits = [](std::int64_t v) {
        return v * 1000 >= INT32_MIN && v * 1000 <= INT32_MAX;
    };
    // Comes before the test of h: an m out of range is an overflow even when h is 0.
    if (!fits(m)) {
        return Expect::IntOverflow;
    }
    // A zero h decides the outcome before l is looked at, so l may be out of range here. Non-zero
    // over zero is a division by zero, 0/0 an invalid operation.
    if (h == 0) {
        return m != 0 ? Expect::ZeroDivide : Expect::Invalid;
    }
    if (!fits(l)) {
        return Expect::IntOverflow;
    }
    if (l == 0) {
        return m != 0 ? Expect::ZeroDivide : Expect::Invalid;
    }
    if (m == 0) {
        return Expect::FiveLinesThenZeroDivide;
    }
    return Expect::Lines6;
}

// The number between a line's fixed prefix and suffix, '.' as separator.
long double NumberOf(const std::string& line, const std::string& prefix, const std::string& suffix,
                     char sep, std::int32_t h, std::int32_t m, std::int32_t l) {
    // The length test must come first: it keeps prefix and suffix from overlapping and the
    // subtraction below from wrapping round.
    if (line.size() < prefix.size() + suffix.size() ||
        line.compare(0, prefix.size(), prefix) != 0 ||
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0) {
        Fail("line does not have its fixed text", h, m, l);
    }
    std::string number = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    for (char& c : number) {
        if (c == sep) {
            c = '.';
        }
    }
    char* end = nullptr;
    const long double value = std::strtold(number.c_str(), &end);
    // The empty case needs its own test, since strtold then leaves `end` on the terminator just as
    // after a full read. Anything left over, such as a second separator, stops the reading early
    // and fails.
    if (number.empty() || *end != '\0') {
        Fail("number does not read back", h, m, l);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One selector byte and three 4-byte integers.
    if (size < 13) {
        return 0;
    }
    // The first byte picks the character from however many rows the table has, then the
    // separator.
    const std::size_t character = data[0] % calc::RescuerPresets.size();
    // The remainder chose the row, so the quotient's parity is free to choose the separator. With
    // four rows, byte 6 would give row 2 and a comma.
    const char sep = (data[0] / calc::RescuerPresets.size()) % 2 != 0 ? ',' : '.';
    std::int32_t h = 0;
    std::int32_t m = 0;
    std::int32_t l = 0;
    // Copying bytes avoids unaligned reads, and every bit pattern is a valid input.
    std::memcpy(&h, data + 1, 4);
    std::memcpy(&m, data + 5, 4);
    std::memcpy(&l, data + 9, 4);

    const double height = calc::InchesToCentimetres(calc::RescuerPresets[character].HeightInches);
    // Lines, error and result live outside the try block: what was gathered before an exception is
    // still needed by the checks below.
    std::vector<std::string> lines;
    const std::type_info* error = nullptr;
    calc::TScalingResult result;
    try {
        result = calc::ComputeScaling(height, h, m, l);
        calc::FormatResultLines(height, result, sep,
                                [&lines](std::string_view line) { lines.emplace_back(line); });
    } catch (const calc::ArithmeticError& e) {
        // A type_info object lasts until the program ends, so the pointer stays valid after the
        // exception is gone.
        error = &typeid(e);
    }

    // The three failures that come before any line return at once. The other two cases go on with
    // at least five lines, which makes lines[0] to lines[4] valid below.
    switch (FromTable(h, m, l)) {
    case Expect::IntOverflow:
        if (error == nullptr || *error != typeid(calc::IntOverflowError) || !lines.empty()) {
            Fail("expected Integer overflow before any line", h, m, l);
        }
        return 0;
    case Expect::ZeroDivide:
        if (error == nullptr || *error != typeid(calc::ZeroDivideError) || !lines.empty()) {
            Fail("expected division by zero before any line", h, m, l);
        }
        return 0;
    case Expect::Invalid:
        if (error == nullptr || *error != typeid(calc::InvalidOpError) || !lines.empty()) {
            Fail("expected invalid operation before any line", h, m, l);
        }
        return 0;
    case Expect::FiveLinesThenZeroDivide:
        if (error == nullptr || *error != typeid(calc::ZeroDivideError) || lines.size() != 5) {
            Fail("expected five lines, then division by zero", h, m, l);
        }
        break;
    case Expect::Lines6:
        if (error != nullptr || lines.size() != 6) {
            Fail("expected six lines", h, m, l);
        }
        break;
    }

    // NumberOf compares bytes, so the expected texts must be in the same code page as the lines.
    const std::string cm = codepage::Utf8ToCp1251(" см");
    const std::string g = codepage::Utf8ToCp1251(" гр");
    const long double heightShown =
        NumberOf(lines[0], codepage::Utf8ToCp1251("Рост = "), cm, sep, h, m, l);
    if (std::abs(heightShown - height) > 1e-13L * height) {
        Fail("line 1 does not show the character's height", h, m, l);
    }
    const long double ratio =
        NumberOf(lines[1], codepage::Utf8ToCp1251("Отношение размеров = "), "", sep, h, m, l);
    const long double mass =
        NumberOf(lines[2], codepage::Utf8ToCp1251("Масса = "), g, sep, h, m, l);
    const long double load =
        NumberOf(lines[3], codepage::Utf8ToCp1251("Масса груза (сила) = "), g, sep, h, m, l);
    const long double percent =
        NumberOf(lines[4], codepage::Utf8ToCp1251("Отнош. к массе груза = "),
                 codepage::Utf8ToCp1251(" %"), sep, h, m, l);
    // The relative part allows one unit in the fifteenth digit of a number starting with 1: for 2
    // the bound is 2e-14. The tiny absolute part keeps the bound above zero when the exact value
    // is 0.
    const auto near = [](long double shown, long double exact) {
        return std::abs(shown - exact) <= 1e-14L * std::abs(exact) + 1e-300L;
    };
    if (!near(ratio, result.SizeRatio) || !near(mass, result.RescuerMassG) ||
        !near(load, result.RescuerLoadG) || !near(percent, result.MassToLoadPercent)) {
        Fail("a line's number is not its result", h, m, l);
    }
    // The stored results follow the square–cube law within the roundings.
    const long double s = static_cast<long double>(h) / height;
    // Mass goes with the cube of the ratio and load with its square. For height 180 and h = 90, s
    // is 0.5, so m = 1 gives 8000 and l = 1 gives 4000. h is not 0 here, so s can divide. The
    // bounds for mass and load are ten times wider than the one in `near`, and the strict > lets a
    // zero mass pass against a zero bound.
    if (!near(result.SizeRatio, s) ||
        std::abs(result.RescuerMassG - 1000.0L * m / (s * s * s)) >
            1e-13L * std::abs(result.RescuerMassG) ||
        std::abs(result.RescuerLoadG - 1000.0L * l / (s * s)) >
            1e-13L * std::abs(result.RescuerLoadG)) {
        Fail("results stray from the square-cube law", h, m, l);
    }
    if (lines.size() == 6) {
        const long double times = NumberOf(lines[5], codepage::Utf8ToCp1251("(то есть в "),
                                           codepage::Utf8ToCp1251(" раз)"), sep, h, m, l);
        // Uses the stored results, not the inputs, and divides only when six lines came, which the
        // table allows only for a non-zero m.
        const long double exact =
            static_cast<long double>(result.RescuerLoadG) / result.RescuerMassG;
        if (!near(times, exact)) {
            Fail("line 6 is not load / mass", h, m, l);
        }
    } else if (mass != 0 || percent != 0 || lines[4].find('-') != std::string::npos) {
        // The search for '-' is needed because -0 compares equal to 0: a minus sign before the
        // zero would pass the numeric tests.
        Fail("with m = 0 the fifth line shows a plain 0", h, m, l);
    }
    return 0;
}
