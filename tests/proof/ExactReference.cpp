/*
 * Computes in GMP rationals what the size, mass and load calculation must give, and the text of
 * each number. An operation is carried out exactly and rounded by Extended; Stored then rounds a
 * step's result to a double, from which the next step starts. Calculate runs the steps in order,
 * then sends the results through NumberDigits, which picks the decimal digits, and NumberText,
 * which lays them out. A failing step throws CalculationError, which Calculate turns into text.
 */
#include "ExactReference.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace exact {

namespace {

unsigned long Bits(long n) {
    return static_cast<unsigned long>(n);
}

// ⌊log2 a⌋ for a > 0.
long FloorLog2(const mpq_class& a) {
    // The difference in bit lengths is the answer or one above it. For 1/3 it is 1 - 2 = -1; num
    // then becomes 2, which is below 3, so the result is -2.
    const long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 2));
    // a lies strictly between 2^(e-1) and 2^(e+1); it is 2^e or more when num >= den × 2^e.
    mpz_class num = a.get_num();
    mpz_class den = a.get_den();
    if (e >= 0) {
        den <<= Bits(e);
    } else {
        num <<= Bits(-e);
    }
    return num >= den ? e : e - 1;
}

mpq_class MakePow10(long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, Bits(k < 0 ? -k : k));
    return k >= 0 ? mpq_class(p) : mpq_class(mpz_class(1), p);
}

// 10^k; those that the calculation's numbers need are made once.
mpq_class Pow10(long k) {
    constexpr long kKept = 64;
    static const std::vector<mpq_class> kept = [] {
        std::vector<mpq_class> powers;
        for (long i = -kKept; i <= kKept; ++i) {
            powers.push_back(MakePow10(i));
        }
        return powers;
    }();
    return k >= -kKept && k <= kKept ? kept[static_cast<std::size_t>(k + kKept)] : MakePow10(k);
}

// ⌊log10 a⌋ for a > 0.
long FloorLog10(const mpq_class& a) {
    // The double product is only a first guess; the loops settle it by exact comparison. For a =
    // 1000 the guess is 2, and the second loop raises it to 3.
    auto d = static_cast<long>(std::floor(static_cast<double>(FloorLog2(a)) * 0.30102999566398));
    while (a < Pow10(d)) {
        --d;
    }
    while (a >= Pow10(d + 1)) {
        ++d;
    }
    return d;
}

// num ÷ den (both positive) rounded to a whole number, ties to even.
mpz_class RoundHalfEven(const mpz_class& num, const mpz_class& den) {
    mpz_class q;
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    // Doubling the remainder compares it with half of den without a fraction. 5 ÷ 2 is a tie with
    // q = 2 and stays 2; 7 ÷ 2 is a tie with q = 3 and becomes 4.
    r <<= 1;
    const int c = cmp(r, den);
    if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t()))) {
        ++q;
    }
    return q;
}

mpq_class Times2Pow(mpq_class q, long e) {
    if (e >= 0) {
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), Bits(e));
    } else {
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), Bits(-e));
    }
    return q;
}

// A decimal digit string plus one in its last place; false when it ran over the first digit.
bool Increment(std::string& digits) {
    // 199 becomes 200. 999 becomes 000 with false, and the caller must then supply the leading 1
    // itself.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

// num ÷ den rounded to extended; a zero divisor fails as the calculation fails.
mpq_class Divide(const mpq_class& num, const mpq_class& den) {
    if (den == 0) {
        throw CalculationError(num == 0 ? "Invalid floating point operation"
                                        : "Floating point division by zero");
    }
    return Extended(num / den);
}

mpq_class TimesThousand(std::int32_t v) {
    // The product is formed in 64 bits, where it cannot overflow, and then held to the 32-bit
    // range: 2147483 gives 2147483000 and passes, 2147484 gives 2147484000 and throws.
    const std::int64_t p = std::int64_t{v} * 1000;
    if (p < INT32_MIN || p > INT32_MAX) {
        throw CalculationError("Integer overflow");
    }
    return mpq_class(static_cast<long>(p));
}

// Unlike v < 0, this also sees the sign of -0.0, which a rational cannot carry.
bool NegativeSign(double v) {
    return std::signbit(v);
}

} // namespace

mpq_class RoundBinary(const mpq_class& q, int bits, long lowestExponent) {
    if (q == 0) {
        return q;
    }
    const mpq_class a = abs(q);
    long e = FloorLog2(a);
    // Below the lowest exponent the quantum stops shrinking, so fewer bits remain and a small
    // enough value rounds to zero. With 53 bits and -1022 the quantum stays at 2^-1074.
    if (e < lowestExponent) {
        e = lowestExponent;
    }
    const long quantum = e - bits + 1;
    mpz_class num = a.get_num();
    mpz_class den = a.get_den();
    if (quantum < 0) {
        num <<= Bits(-quantum);
    } else {
        den <<= Bits(quantum);
    }
    // If rounding carries to 2^bits, the result is the next power of two and needs no adjusting.
    const mpq_class r = Times2Pow(mpq_class(RoundHalfEven(num, den)), quantum);
    return sgn(q) < 0 ? mpq_class(-r) : r;
}

mpq_class Extended(const mpq_class& q) {
    return RoundBinary(q, 64);
}

double Stored(const mpq_class& q, bool negativeZero) {
    const mpq_class r = RoundBinary(q, 53, -1022);
    if (r == 0) {
        return negativeZero ? -0.0 : 0.0;
    }
    if (abs(r) >= Times2Pow(mpq_class(1), 1024)) {
        throw std::overflow_error("beyond the double range");
    }
    // r = num / 2^t with |num| < 2^53, or a whole number num = N × 2^k with N < 2^53: either way
    // num converts to double exactly, and so does the scaling by 2^-t.
    const long t = static_cast<long>(mpz_sizeinbase(r.get_den_mpz_t(), 2)) - 1;
    return std::ldexp(mpz_get_d(r.get_num_mpz_t()), static_cast<int>(-t));
}

Decimal NumberDigits(const mpq_class& v) {
    Decimal d;
    if (v == 0) {
        d.digits = "0";
        return d;
    }
    d.negative = sgn(v) < 0;
    const mpq_class a = abs(v);
    // The power of ten that brings a between 10^17 and 10^18; the product rounded once to
    // extended, then to a whole number: 18 significant digits, or 10^18 when it rounded up.
    const long k = 17 - FloorLog10(a);
    const mpq_class x = Extended(a * Pow10(k));
    const std::string whole = RoundHalfEven(x.get_num(), x.get_den()).get_str();
    if (whole.size() == 19) {
        d.digits = "1";
        d.exponent = 19 - k;
        return d;
    }
    if (whole.size() != 18) {
        throw std::logic_error("not 18 digits: " + whole);
    }
    // Fifteen digits by the sixteenth alone.
    std::string head = whole.substr(0, 15);
    d.exponent = 18 - k;
    // The last two of the 18 digits are ignored, and a 5 goes up even after an even digit. With
    // 165099999999999994 and k = 15, head becomes 165100000000000, trimmed to 1651 with exponent
    // 3. Fifteen nines run over and become 1 with the exponent one higher.
    if (whole[15] >= '5' && !Increment(head)) {
        head = "1";
        ++d.exponent;
    }
    head.erase(head.find_last_not_of('0') + 1);
    d.digits = head;
    return d;
}

std::string NumberText(const Decimal& d, char separator) {
    if (d.digits == "0") {
        return "0";
    }
    const auto n = static_cast<long>(d.digits.size());
    const long e = d.exponent;
    std::string body;
    // Plain notation: 1651 with exponent 3 is 165.1, 5 with 3 is 500, 5 with -3 is 0.0005.
    // Otherwise one digit stands before the separator, so the written exponent is e - 1: 12 with
    // 16 is 1.2E15.
    if (e >= -3 && e <= 15) {
        if (e >= 1) {
            if (n <= e) {
                body = d.digits + std::string(static_cast<std::size_t>(e - n), '0');
            } else {
                const auto split = static_cast<std::size_t>(e);
                body = d.digits.substr(0, split) + separator + d.digits.substr(split);
            }
        } else {
            body = std::string("0") + separator + std::string(static_cast<std::size_t>(-e), '0') +
                   d.digits;
        }
    } else {
        body = d.digits.substr(0, 1);
        if (n > 1) {
            body += separator;
            body += d.digits.substr(1);
        }
        body += 'E';
        if (e - 1 < 0) {
            body += '-';
        }
        body += std::to_string(e - 1 < 0 ? 1 - e : e - 1);
    }
    return d.negative ? "-" + body : body;
}

double HeightInches(int character) {
    const auto& [num, den] = kHeightInches.at(static_cast<std::size_t>(character));
    mpq_class inches(num, den);
    // GMP's rational arithmetic requires lowest terms, and the constructor does not reduce:
    // 275/100 must become 11/4.
    inches.canonicalize();
    return Stored(inches);
}

double RescuerHeightCm(int character) {
    mpq_class decimal(254, 100);
    decimal.canonicalize();
    const mpq_class inchesToCm = Extended(decimal);
    // The height enters as the double already rounded: 3.8 has no exact double, and that error is
    // part of the result.
    return Stored(Extended(inchesToCm * mpq_class(HeightInches(character))));
}

// The sign of a zero quotient is the exclusive or of the operands' signs.

double SizeRatio(double heightCm, std::int32_t h) {
    return Stored(Divide(mpq_class(h), mpq_class(heightCm)), (h < 0) != NegativeSign(heightCm));
}

double RescuerMassG(double sizeRatio, std::int32_t m) {
    // Scaled before the division, so an m that is too large reports the overflow even when the
    // ratio is zero.
    const mpq_class big_m = TimesThousand(m);
    const mpq_class ratio(sizeRatio);
    const mpq_class cube = Extended(Extended(ratio * ratio) * ratio);
    return Stored(Divide(big_m, cube), (m < 0) != NegativeSign(sizeRatio));
}

double RescuerLoadG(double sizeRatio, std::int32_t l) {
    const mpq_class big_l = TimesThousand(l);
    const mpq_class ratio(sizeRatio);
    return Stored(Divide(big_l, Extended(ratio * ratio)), l < 0);
}

double MassToLoadPercent(double massG, double loadG) {
    return Stored(Divide(Extended(mpq_class(massG) * 100), mpq_class(loadG)),
                  NegativeSign(massG) != NegativeSign(loadG));
}

mpq_class LoadToMassTimes(double loadG, double massG) {
    return Divide(mpq_class(loadG), mpq_class(massG));
}

std::string Line(int i, const Decimal& number, char separator) {
    const auto at = static_cast<std::size_t>(i);
    return std::string(kLinePrefix.at(at)) + NumberText(number, separator) +
           std::string(kLineSuffix.at(at));
}

Calculation Calculate(int character, std::int32_t h, std::int32_t m, std::int32_t l,
                      char separator) {
    Calculation out;
    const double height = RescuerHeightCm(character);
    auto line = [&out, separator](int i, const mpq_class& value) {
        out.lines.push_back(Line(i, NumberDigits(value), separator));
    };
    try {
        // All four results are stored before the first line is made, so a failure here leaves no
        // lines: l = 0 stops at the percentage with three results.
        const double s = out.stored.emplace_back(SizeRatio(height, h));
        const double mass = out.stored.emplace_back(RescuerMassG(s, m));
        const double load = out.stored.emplace_back(RescuerLoadG(s, l));
        const double percent = out.stored.emplace_back(MassToLoadPercent(mass, load));
        line(0, mpq_class(height));
        line(1, mpq_class(s));
        line(2, mpq_class(mass));
        line(3, mpq_class(load));
        line(4, mpq_class(percent));
        // This division comes after five lines exist. With m = 0 and h and l nonzero the mass is
        // 0, so it throws with four results and five lines.
        line(5, LoadToMassTimes(load, mass));
    } catch (const CalculationError& error) {
        out.error = error.what();
    }
    return out;
}

std::string ToCp1251(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        if ((b & 0xE0) != 0xC0 || i + 1 == utf8.size()) {
            throw std::invalid_argument("not a letter of code page 1251: " + std::string(utf8));
        }
        const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        // А to я are 64 consecutive code points and take 0xC0 to 0xFF in the same order: bytes D0
        // 90 give 0x410 and so 0xC0. Ё and ё lie outside that run.
        if (cp >= 0x410 && cp <= 0x44F) {
            out += static_cast<char>(0xC0 + (cp - 0x410));
        } else if (cp == 0x401) {
            out += static_cast<char>(0xA8);
        } else if (cp == 0x451) {
            out += static_cast<char>(0xB8);
        } else {
            throw std::invalid_argument("not a letter of code page 1251: " + std::string(utf8));
        }
    }
    return out;
}

} // namespace exact
