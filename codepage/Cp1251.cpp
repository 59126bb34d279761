/*
 * Converts text between UTF-8 and the 8-bit code page in both directions over one constant
 * 128-entry table. Towards 8 bits, Utf8ToCp1251 takes characters off the front of its view with
 * NextCharacter and searches the table for each; the other way, each byte indexes the table and
 * AppendUtf8 encodes what it finds. A character without a counterpart travels as an empty optional
 * until the whole-text functions replace it.
 */
#include "codepage/Cp1251.h"

#include <array>
#include <cstdint>

namespace codepage {
namespace {

// The characters of the bytes 0x80 to 0xFF (0 where the code page defines none); the bytes
// below 0x80 are ASCII.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char kReplacement = '?';

// Decodes one UTF-8 character at the front of `in` and steps past it. A broken sequence gives
// nothing and steps past its lead byte and the continuation bytes that actually follow it, so
// that it never swallows the character after it.
std::optional<char32_t> NextCharacter(std::string_view& in) {
    const auto byte = [&in](std::size_t i) {
        return static_cast<unsigned char>(in[i]);
    };
    // Reads the first byte unchecked, so `in` must not be empty.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        in.remove_prefix(1);
        return lead;
    }
    const std::size_t length = lead >= 0xF8   ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 1;
    std::size_t n = 1;
    // The mask keeps the lead byte's payload bits. For D0 A0, length is 2 and 0xD0 & 0x1F is 0x10;
    // the loop then makes (0x10 << 6) | 0x20 = 0x420.
    char32_t code = lead & (0x7F >> length);
    while (n < length && n < in.size() && (byte(n) & 0xC0) == 0x80) {
        code = (code << 6) | (byte(n) & 0x3F);
        ++n;
    }
    in.remove_prefix(n);
    // Complete, in the shortest form, and a character at all.
    static constexpr char32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    // A stray continuation byte has length 1 and ends here. C0 80 is complete but yields 0, below
    // the 0x80 a two-byte form must reach.
    if (length == 1 || n < length || code < kLowest[length] || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return code;
}

// Three bytes are enough because the codes come from a char16_t table or are '?'. For example,
// 0x2116 becomes E2 84 96.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::optional<char> UnicodeToCp1251(char32_t code) {
    if (code < 0x80) {
        return static_cast<char>(code);
    }
    // The index is the byte's offset from 0x80: 0x0410 sits at index 64, which gives 0xC0.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] != 0 && kUpperHalf[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::optional<char32_t> Cp1251ToUnicode(char byte) {
    // Plain char may be signed; without the cast 0xC0 would be negative and pass for ASCII.
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80) {
        return b;
    }
    const char16_t code = kUpperHalf[b - 0x80U];
    if (code == 0) {
        return std::nullopt;
    }
    return code;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    // Each pass consumes at least one byte and writes exactly one, so the loop ends and the result
    // fits this reservation.
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::optional<char32_t> code = NextCharacter(utf8);
        const std::optional<char> byte = code ? UnicodeToCp1251(*code) : std::nullopt;
        out.push_back(byte.value_or(kReplacement));
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Two bytes suit Cyrillic letters; three-byte characters such as 0x20AC can make the string
    // grow further.
    out.reserve(cp1251.size() * 2);
    for (const char byte : cp1251) {
        AppendUtf8(out, Cp1251ToUnicode(byte).value_or(kReplacement));
    }
    return out;
}

} // namespace codepage
