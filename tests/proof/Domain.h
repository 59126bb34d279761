// Every input the window can hand the calculation: a height, a mass and a load within their
// fields' ranges (the fields correct themselves to these ranges before OK reads them) and one of
// the characters; each with both decimal separators. The ranges and the characters are the
// program's own (calc/Presets.h): a character added there is in the domain at once.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Presets.h"

namespace proof {

inline constexpr std::int32_t kHeightMin = calc::HumanHeightCmRange.MinValue;
inline constexpr std::int32_t kHeightMax = calc::HumanHeightCmRange.MaxValue;
inline constexpr std::int32_t kMassMin = calc::HumanMassKgRange.MinValue;
inline constexpr std::int32_t kMassMax = calc::HumanMassKgRange.MaxValue;
inline constexpr std::int32_t kLoadMin = calc::HumanLoadKgRange.MinValue;
inline constexpr std::int32_t kLoadMax = calc::HumanLoadKgRange.MaxValue;
inline constexpr auto kCharacters = static_cast<std::int64_t>(calc::RescuerPresets.size());
inline constexpr std::int64_t kHeights = kHeightMax - kHeightMin + 1; // 91
inline constexpr std::int64_t kMasses = kMassMax - kMassMin + 1;      // 141
inline constexpr std::int64_t kLoads = kLoadMax - kLoadMin + 1;       // 181
// One block is a character and a height: the size ratio is the same across it.
inline constexpr std::int64_t kBlocks = kCharacters * kHeights;
inline constexpr std::int64_t kBlockInputs = kMasses * kLoads;
// 9,289,644 with four characters (4 × 91 × 141 × 181).
inline constexpr std::int64_t kInputs = kBlocks * kBlockInputs;
inline constexpr std::array<char, 2> kSeparators{',', '.'};

struct Input {
    int character = 0;
    std::int32_t h = 0, m = 0, l = 0;
};

// Inputs are numbered character first, then height, mass and load (the load varies fastest).
inline Input InputAt(std::int64_t index) {
    Input in;
    in.l = static_cast<std::int32_t>(kLoadMin + index % kLoads);
    index /= kLoads;
    in.m = static_cast<std::int32_t>(kMassMin + index % kMasses);
    index /= kMasses;
    in.h = static_cast<std::int32_t>(kHeightMin + index % kHeights);
    in.character = static_cast<int>(index / kHeights);
    return in;
}

// How many inputs a stride takes: indices 0, stride, 2 × stride, ... below kInputs.
inline std::int64_t InputsOfStride(std::int64_t stride) {
    return (kInputs + stride - 1) / stride;
}

inline std::int64_t IndexOf(const Input& in) {
    return ((in.character * kHeights + (in.h - kHeightMin)) * kMasses + (in.m - kMassMin)) *
               kLoads +
           (in.l - kLoadMin);
}

// What a calculation gave: the four stored results, the lines handed over for each separator
// (code page 1251) and the error's text, empty when none.
struct Outcome {
    std::array<double, 4> stored{};
    std::array<std::vector<std::string>, 2> lines;
    std::string error;
};

// Code page 1251 shown as UTF-8 in reports: Cyrillic letters and ASCII; other bytes as \xNN.
inline std::string Readable(std::string_view cp1251) {
    std::string out;
    for (const char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        unsigned cp = 0;
        if (b < 0x80) {
            out += c;
            continue;
        }
        if (b >= 0xC0) {
            cp = 0x410 + (b - 0xC0u);
        } else if (b == 0xA8) {
            cp = 0x401;
        } else if (b == 0xB8) {
            cp = 0x451;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
            continue;
        }
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

inline std::string Describe(const Input& in) {
    return "character " + std::to_string(in.character) + ", h " + std::to_string(in.h) + ", m " +
           std::to_string(in.m) + ", l " + std::to_string(in.l);
}

inline std::string HexBits(double v) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto bits = std::bit_cast<std::uint64_t>(v);
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, bits >>= 4) {
        s[static_cast<std::size_t>(i)] = kHex[bits & 15];
    }
    return s;
}

struct Difference {
    bool inLine = false; // a line's text, not a stored result or the error
    std::string text;    // with the input
};

// Each way the library's outcome differs from the expected one; none when they are identical
// (results bit for bit, lines byte for byte).
inline std::vector<Difference> Differences(const Input& in, const Outcome& library,
                                           const Outcome& expected) {
    static constexpr std::array<std::string_view, 4> kNames{"SizeRatio", "RescuerMassG",
                                                            "RescuerLoadG", "MassToLoadPercent"};
    std::vector<Difference> out;
    const std::string input = Describe(in);
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::bit_cast<std::uint64_t>(library.stored[i]) !=
            std::bit_cast<std::uint64_t>(expected.stored[i])) {
            out.push_back({false, input + ": " + std::string(kNames[i]) + " is " +
                                      HexBits(library.stored[i]) + ", exactly " +
                                      HexBits(expected.stored[i])});
        }
    }
    if (library.error != expected.error) {
        out.push_back({false, input + ": error \"" + library.error + "\", exactly \"" +
                                  expected.error + "\""});
    }
    for (std::size_t s = 0; s < kSeparators.size(); ++s) {
        const auto& got = library.lines[s];
        const auto& want = expected.lines[s];
        for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            if (i < got.size() && i < want.size() && got[i] == want[i]) {
                continue;
            }
            const std::string a = i < got.size() ? "\"" + Readable(got[i]) + "\"" : "none";
            const std::string b = i < want.size() ? "\"" + Readable(want[i]) + "\"" : "none";
            out.push_back({true, input + ", separator '" + kSeparators[s] + "': line " +
                                     std::to_string(i + 1) + " " + a + ", exactly " + b});
        }
    }
    return out;
}

} // namespace proof
