// An exact reference for the calculation and its number text, written on GMP's rationals and
// sharing nothing with calc/: every operation is carried out exactly and then rounded as the
// arithmetic rules say, to a 64-bit significand (extended, ties to even, exponent range left
// open) and, for a stored value, from there to binary64 (ties to even, with subnormals).
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace exact {

// q rounded to `bits` significant bits, to nearest with ties to even. A value below
// 2^lowestExponent keeps the quantum of that binade (subnormals); pass kOpenRange for none.
inline constexpr long kOpenRange = -(1L << 40);
mpq_class RoundBinary(const mpq_class& q, int bits, long lowestExponent = kOpenRange);

// Rounded once to the extended format.
mpq_class Extended(const mpq_class& q);

// q rounded to the nearest double (ties to even, with subnormals); the sign of a zero result is
// `negativeZero`. Throws std::overflow_error beyond the double range.
double Stored(const mpq_class& q, bool negativeZero = false);

// A number text before the decimal separator is chosen: a = 0.digits × 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits; // "0" for zero, else 1 to 15 digits, no trailing zero, first not 0
    long exponent = 0;
};
Decimal NumberDigits(const mpq_class& v);
std::string NumberText(const Decimal& d, char separator);
inline std::string NumberText(const mpq_class& v, char separator) {
    return NumberText(NumberDigits(v), separator);
}

// The heights of the characters in inches, as decimal fractions (numerator, denominator), in
// the order of the program's list. The reference keeps its own table, written from the
// characters' decimal heights and not from the program's doubles; a test and the proof's build
// hold it against the program's table (calc/Presets.h), row for row.
inline constexpr auto kHeightInches = std::to_array<std::array<long, 2>>({
    {275, 100}, // Chip
    {3, 1},     // Gadget Hackwrench
    {38, 10},   // Monterey Jack
    {29, 10},   // Dale
});
inline constexpr int kCharacters = static_cast<int>(kHeightInches.size());

// The character's height in centimetres as the program stores it: 2.54 held in extended times
// the height in inches (a double), rounded to extended and stored.
double RescuerHeightCm(int character);
// The height in inches of each character, the double nearest to its decimal height.
double HeightInches(int character);

// The steps of the calculation for any 32-bit inputs, each a stored double but the last (an
// extended value). A step that fails throws CalculationError with the error's text.
struct CalculationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
double SizeRatio(double heightCm, std::int32_t h);
double RescuerMassG(double sizeRatio, std::int32_t m);
double RescuerLoadG(double sizeRatio, std::int32_t l);
double MassToLoadPercent(double massG, double loadG);
mpq_class LoadToMassTimes(double loadG, double massG);

// The fixed parts of the six lines, UTF-8: line i is kLinePrefix[i] + number + kLineSuffix[i].
inline constexpr std::array<std::string_view, 6> kLinePrefix{"Рост = ",
                                                             "Отношение размеров = ",
                                                             "Масса = ",
                                                             "Масса груза (сила) = ",
                                                             "Отнош. к массе груза = ",
                                                             "(то есть в "};
inline constexpr std::array<std::string_view, 6> kLineSuffix{" см", "",   " гр",
                                                             " гр", " %", " раз)"};
// Line i (0 to 5) with its number, UTF-8.
std::string Line(int i, const Decimal& number, char separator);

// A whole calculation and its lines, as the window's OK runs it.
struct Calculation {
    std::vector<double> stored;     // the results stored before it ended, in order (0 to 4)
    std::vector<std::string> lines; // the lines handed over, UTF-8 (0, 5 or 6)
    std::string error;              // the error's text, empty when none
};
Calculation Calculate(int character, std::int32_t h, std::int32_t m, std::int32_t l,
                      char separator);

// UTF-8 text of Cyrillic letters (А to я, Ё, ё) and ASCII in code page 1251; throws
// std::invalid_argument on any other character.
std::string ToCp1251(std::string_view utf8);

} // namespace exact
