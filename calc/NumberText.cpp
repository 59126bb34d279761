#include "calc/NumberText.h"

#include <cstring>

#include "calc/DecimalDigits.h"
#include "calc/EighteenDigits.h"
#include "calc/FloatingPointScope.h"

namespace calc {
namespace {

// A magnitude rounded to at most 15 significant digits: a = 0.d1…dn × 10^exponent, d1 not 0
// and dn not 0.
struct Significant {
    char digits[15];
    int count;
    int exponent;
};

// From 18 digits to 15 by the sixteenth digit alone: 5 to 9 rounds up, 0 to 4 cuts. A carry
// past the first digit (and an 18-digit number that already rounded up to 10^18) leaves the
// single digit 1 one decade higher. Trailing zeros are dropped.
Significant FifteenDigits(const detail::Digits18& scaled) {
    constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;
    Significant s{};
    s.exponent = 18 - scaled.k; // a = 0.d1d2...d18 × 10^exponent
    std::uint64_t digits = scaled.digits / 1000;
    if ((scaled.digits / 100) % 10 >= 5) {
        ++digits;
    }
    if (digits >= kTenTo15) {
        digits = kTenTo15 / 10;
        ++s.exponent;
    }
    WriteFifteenDigits(s.digits, digits);
    s.count = 15;
    while (s.digits[s.count - 1] == '0') {
        --s.count;
    }
    return s;
}

// Fixed notation for exponents from -3 to 15, that is for rounded magnitudes from 0.0001 up to
// but excluding 10^15; scientific notation outside.
constexpr int kFixedLowestExponent = -3;
constexpr int kFixedHighestExponent = 15;

char* Append(char* p, const char* from, int count) {
    std::memcpy(p, from, static_cast<std::size_t>(count));
    return p + count;
}

char* AppendZeros(char* p, int count) {
    std::memset(p, '0', static_cast<std::size_t>(count));
    return p + count;
}

// 12300, 123.45, 0.00123
char* WriteFixed(char* p, const Significant& s, char separator) {
    if (s.exponent <= 0) {
        *p++ = '0';
        *p++ = separator;
        p = AppendZeros(p, -s.exponent);
        return Append(p, s.digits, s.count);
    }
    if (s.count <= s.exponent) {
        p = Append(p, s.digits, s.count);
        return AppendZeros(p, s.exponent - s.count);
    }
    p = Append(p, s.digits, s.exponent);
    *p++ = separator;
    return Append(p, s.digits + s.exponent, s.count - s.exponent);
}

// 1.23E15, 1E-5: the exponent without a plus sign or leading zeros.
char* WriteScientific(char* p, const Significant& s, char separator) {
    *p++ = s.digits[0];
    if (s.count > 1) {
        *p++ = separator;
        p = Append(p, s.digits + 1, s.count - 1);
    }
    *p++ = 'E';
    int shown = s.exponent - 1;
    if (shown < 0) {
        *p++ = '-';
        shown = -shown;
    }
    const int width = DigitCount(static_cast<std::uint32_t>(shown));
    WriteDigits(p, static_cast<std::uint32_t>(shown), width);
    return p + width;
}

// The layout rule.
char* Write(char* p, const Significant& s, char separator) {
    const bool fixed = s.exponent >= kFixedLowestExponent && s.exponent <= kFixedHighestExponent;
    return fixed ? WriteFixed(p, s, separator) : WriteScientific(p, s, separator);
}

std::size_t Copy(char (&out)[NumberTextCapacity], const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

RESCUERS_NOT_INLINED std::size_t WriteNumber(char (&out)[NumberTextCapacity], Extended value,
                                             char decimalSeparator) {
    const ExtendedParts parts = PartsOf(value);
    if (parts.kind == ExtendedParts::Kind::Zero) {
        out[0] = '0';
        return 1;
    }
    if (parts.kind != ExtendedParts::Kind::Finite) {
        return Copy(out, parts.kind == ExtendedParts::Kind::NaN ? "NAN"
                         : parts.negative                       ? "-INF"
                                                                : "INF");
    }
    const Significant s = FifteenDigits(detail::EighteenDigits(Abs(value)));
    char* p = out;
    if (parts.negative) {
        *p++ = '-';
    }
    p = Write(p, s, decimalSeparator);
    return static_cast<std::size_t>(p - out);
}

} // namespace

std::size_t NumberTextTo(char (&out)[NumberTextCapacity], Extended value, char decimalSeparator) {
    const FloatingPointScope scope;
    return WriteNumber(out, value, decimalSeparator);
}

std::string NumberText(Extended value, char decimalSeparator) {
    char buffer[NumberTextCapacity];
    const std::size_t length = NumberTextTo(buffer, value, decimalSeparator);
    return std::string(buffer, length);
}

} // namespace calc
