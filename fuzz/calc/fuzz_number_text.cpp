// Fuzzes the number text: any finite extended number, either separator. The text must follow
// the grammar of the rule (sign, fixed or scientific notation, at most 15 significant digits,
// no trailing zeros after a separator, fixed exactly for decimal exponents -3 to 15) and read
// back within one unit of its fifteenth significant digit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/NumberText.h"

namespace {

using calc::Extended;

[[noreturn]] void Fail(const char* what, Extended value, const std::string& text) {
    std::fprintf(stderr, "%s: value %La, text \"%s\"\n", what, value, text.c_str());
    std::abort();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the grammar; the text with '.' as its separator goes to `plain`.
void CheckGrammar(const std::string& text, char sep, Extended value, std::string& plain) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative != std::signbit(value)) {
        Fail("sign", value, text);
    }
    i += negative ? 1 : 0;
    const std::string body = text.substr(i);
    plain = text;
    const std::size_t sepAt = text.find(sep);
    if (sepAt != std::string::npos) {
        plain[sepAt] = '.';
        if (text.find(sep, sepAt + 1) != std::string::npos) {
            Fail("two separators", value, text);
        }
    }
    const std::size_t e = body.find('E');
    if (e == std::string::npos) {
        // Fixed notation.
        const std::size_t point = body.find(sep);
        const std::string whole = body.substr(0, point);
        const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
        if (whole.empty() || !std::all_of(whole.begin(), whole.end(), IsDigit) ||
            !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
            Fail("fixed: not digits", value, text);
        }
        if (point != std::string::npos && (fraction.empty() || fraction.back() == '0')) {
            Fail("fixed: empty or zero-ended fraction", value, text);
        }
        if (whole == "0") {
            if (fraction.empty()) {
                Fail("zero text for a non-zero number", value, text);
            }
            const std::size_t first = fraction.find_first_not_of('0');
            if (first > 3) {
                Fail("fixed below 0.0001", value, text);
            }
            const int n = static_cast<int>(fraction.size() - first);
            if (n > 15) {
                Fail("more than 15 digits", value, text);
            }
            return;
        }
        if (whole[0] == '0' || whole.size() > 15) {
            Fail("fixed: leading zero or 10^15 and more", value, text);
        }
        std::string significant = whole + fraction;
        while (significant.back() == '0') {
            significant.pop_back();
        }
        if (significant.size() > 15) {
            Fail("more than 15 digits", value, text);
        }
        return;
    }
    // Scientific notation: d1 [sep d2..dn] E [-] digits.
    const std::string mantissa = body.substr(0, e);
    std::string exponent = body.substr(e + 1);
    if (mantissa.empty() || !IsDigit(mantissa[0]) || mantissa[0] == '0') {
        Fail("scientific: first digit", value, text);
    }
    if (mantissa.size() > 1) {
        if (mantissa[1] != sep || mantissa.size() < 3 || mantissa.back() == '0' ||
            !std::all_of(mantissa.begin() + 2, mantissa.end(), IsDigit)) {
            Fail("scientific: digits after the first", value, text);
        }
    }
    const int n = mantissa.size() == 1 ? 1 : static_cast<int>(mantissa.size()) - 1;
    if (n > 15) {
        Fail("more than 15 digits", value, text);
    }
    const bool negativeExponent = !exponent.empty() && exponent[0] == '-';
    if (negativeExponent) {
        exponent.erase(0, 1);
    }
    if (exponent.empty() || exponent.size() > 4 ||
        !std::all_of(exponent.begin(), exponent.end(), IsDigit) ||
        (exponent[0] == '0' && exponent != "0")) {
        Fail("scientific: exponent digits", value, text);
    }
    const int shown = (negativeExponent ? -1 : 1) * std::atoi(exponent.c_str());
    if (shown == 0 && negativeExponent) {
        Fail("scientific: minus zero exponent", value, text);
    }
    const int E = shown + 1; // a = 0.d1...dn × 10^E
    if (E >= -3 && E <= 15) {
        Fail("scientific where fixed belongs", value, text);
    }
}

// The number from the fuzzer's bytes: 8 bytes of a double, or a 64-bit significand with
// a 15-bit exponent and a sign (any finite extended number, denormals included).
bool ValueFrom(const std::uint8_t* data, std::size_t size, Extended& value, char& sep) {
    if (size < 1) {
        return false;
    }
    sep = (data[0] & 1) != 0 ? ',' : '.';
    if ((data[0] & 2) == 0) {
        if (size < 9) {
            return false;
        }
        double d = 0;
        std::memcpy(&d, data + 1, sizeof d);
        if (!std::isfinite(d)) {
            return false;
        }
        value = d;
        return true;
    }
    if (size < 11) {
        return false;
    }
    std::uint64_t significand = 0;
    std::memcpy(&significand, data + 1, sizeof significand);
    const int signAndExponent = data[9] | (data[10] << 8);
    const int exponent = (signAndExponent & 0x7fff) % 32829 - 16445 - 63;
    value = std::ldexp(static_cast<Extended>(significand), exponent);
    if ((signAndExponent & 0x8000) != 0) {
        value = -value;
    }
    return std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Extended value = 0;
    char sep = '.';
    if (!ValueFrom(data, size, value, sep)) {
        return 0;
    }
    const std::string text = calc::NumberText(value, sep);
    if (text.size() > 23) {
        Fail("longer than 23 characters", value, text);
    }
    if (value == 0) {
        if (text != "0") {
            Fail("zero", value, text);
        }
        return 0;
    }
    std::string plain;
    CheckGrammar(text, sep, value, plain);

    // Read back: within one unit of the fifteenth significant digit of the number.
    const Extended back = std::strtold(plain.c_str(), nullptr);
    const Extended a = std::fabs(value);
    const Extended larger = std::fmax(a, std::fabs(back));
    const Extended error = std::fabs(back - value);
    if (a >= 1e-4900L) {
        const Extended unit = std::pow(10.0L, std::floor(std::log10(larger)) - 14) * 1.000001L;
        if (!(error <= unit)) {
            Fail("reads back further than one unit of the 15th digit", value, text);
        }
    } else if (!(error <= larger * 1.000001e-14L)) {
        // Extended denormals: the decimal powers themselves run out of precision here.
        Fail("reads back too far (tiny)", value, text);
    }
    // The other separator gives the same text with the separator swapped.
    const std::string other = calc::NumberText(value, sep == '.' ? ',' : '.');
    std::string swapped = text;
    for (char& c : swapped) {
        if (c == sep) {
            c = sep == '.' ? ',' : '.';
        }
    }
    if (other != swapped) {
        Fail("separator changes more than the separator", value, text);
    }
    return 0;
}
