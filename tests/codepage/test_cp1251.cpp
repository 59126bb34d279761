// The 8-bit text of the program: code page 1251. glibc's iconv, which the program itself does
// not use, is the independent reference for the table.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

#include "codepage/Cp1251.h"

namespace {

// Conversions by iconv; nothing where it refuses the input.
class Iconv {
public:
    Iconv(const char* to, const char* from)
        : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Available()) {
            iconv_close(cd_);
        }
    }
    // A C library without its conversion modules (a cross build's, run under an emulator)
    // has no reference to offer.
    bool Available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    std::optional<std::string> operator()(const std::string& in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a fresh start for each input
        std::string out(16, '\0');
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

std::string Utf8Of(char32_t code) {
    std::string utf8;
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return utf8;
}

TEST(Cp1251, EveryByteIsTheCharacterIconvGivesIt) {
    Iconv byIconv("UTF-8", "CP1251");
    if (!byIconv.Available()) {
        GTEST_SKIP() << "iconv has no code page 1251 here";
    }
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char byte = static_cast<char>(b);
        const std::optional<std::string> reference = byIconv(std::string(1, byte));
        const std::optional<char32_t> code = codepage::Cp1251ToUnicode(byte);
        ASSERT_EQ(code.has_value(), reference.has_value());
        if (code) {
            EXPECT_EQ(Utf8Of(*code), *reference);
        }
    }
}

TEST(Cp1251, EveryUnicodeCharacterIsTheByteIconvGivesItOrNone) {
    Iconv byIconv("CP1251", "UTF-8");
    if (!byIconv.Available()) {
        GTEST_SKIP() << "iconv has no code page 1251 here";
    }
    int held = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            EXPECT_EQ(codepage::UnicodeToCp1251(code), std::nullopt); // halves of a UTF-16 pair
            continue;
        }
        std::optional<std::string> reference = byIconv(Utf8Of(code));
        if (reference && reference->empty()) {
            reference.reset(); // glibc drops the tag characters U+E0000 to U+E007F unconverted
        }
        const std::optional<char> byte = codepage::UnicodeToCp1251(code);
        ASSERT_EQ(byte.has_value(), reference.has_value())
            << std::hex << static_cast<std::uint32_t>(code);
        if (byte) {
            ASSERT_EQ(std::string(1, *byte), *reference)
                << std::hex << static_cast<std::uint32_t>(code);
            ++held;
        }
    }
    EXPECT_EQ(held, 255); // every byte but the undefined one
}

TEST(Cp1251, CyrillicLettersBecomeTheirSingleBytes) {
    // "Рост" and "ё": Р = 0xD0, о = 0xEE, с = 0xF1, т = 0xF2, ё = 0xB8, Ё = 0xA8.
    EXPECT_EQ(codepage::Utf8ToCp1251("Рост"), "\xD0\xEE\xF1\xF2");
    EXPECT_EQ(codepage::Utf8ToCp1251("ё"), "\xB8");
    EXPECT_EQ(codepage::Utf8ToCp1251("Ё"), "\xA8");
    // The Cyrillic С (0xD1) is not the Latin C (0x43).
    EXPECT_EQ(codepage::Utf8ToCp1251("С:"), "\xD1:");
    EXPECT_EQ(codepage::Utf8ToCp1251("C:"), "C:");
    EXPECT_EQ(codepage::Utf8ToCp1251("ASCII stays 1:1 = %()."), "ASCII stays 1:1 = %().");
}

TEST(Cp1251, TextsRoundTripThroughBothDirections) {
    const std::string texts[] = {
        "Расчёт физических параметров спасателей",
        "Файл сохранён на С:\\",
        "Рост = 6,985 см",
        "(то есть в 8,94774516821761 раз)",
        "Отнош. к массе груза = 11,176 %",
        "",
    };
    for (const std::string& utf8 : texts) {
        SCOPED_TRACE(utf8);
        const std::string bytes = codepage::Utf8ToCp1251(utf8);
        // One byte per character: every letter here is in the code page.
        std::size_t characters = 0;
        for (const char c : utf8) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        EXPECT_EQ(bytes.size(), characters);
        EXPECT_EQ(codepage::Cp1251ToUtf8(bytes), utf8);
    }
    EXPECT_EQ(codepage::Utf8ToCp1251("Файл сохранён на С:\\"),
              "\xD4\xE0\xE9\xEB \xF1\xEE\xF5\xF0\xE0\xED\xB8\xED \xED\xE0 \xD1:\\");
}

TEST(Cp1251, EveryDefinedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) {
            continue; // the one byte the code page leaves undefined
        }
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(codepage::Utf8ToCp1251(codepage::Cp1251ToUtf8(byte)), byte);
    }
}

TEST(Cp1251, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(codepage::UnicodeToCp1251(U'\u4E2D'), std::nullopt);
    EXPECT_EQ(codepage::UnicodeToCp1251(U'?'), '?'); // a question mark of its own is one
    EXPECT_FALSE(codepage::Cp1251ToUnicode('\x98').has_value());
    EXPECT_EQ(codepage::Utf8ToCp1251("a\u4E2Db"), "a?b"); // a CJK ideograph
    EXPECT_EQ(codepage::Utf8ToCp1251("x\xFFy"), "x?y");   // not UTF-8 at all
    EXPECT_EQ(codepage::Utf8ToCp1251("\xD0"), "?");       // cut in the middle of a letter
    EXPECT_EQ(codepage::Utf8ToCp1251("\xD0"
                                     "A"),
              "?A"); // ... and the next character kept
    // A lead byte where a continuation byte should be begins a character of its own.
    EXPECT_EQ(codepage::Utf8ToCp1251("\xD0\xD0\xB0"), "?\xE0");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xE2\x84\xD0\xB0"), "?\xE0");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xF0\x9F\xE2\x84\x96"), "?\xB9"); // then "№"
    // Lead bytes F8 to FF begin no character: each is one '?', and so is each byte after it.
    EXPECT_EQ(codepage::Utf8ToCp1251("\xF8\x88\x80\x80\x80"), "?????");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xFB\xBF\xBF\xBF"), "????");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xFC\x84\x80\x80\x80\x80"), "??????");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xFE\xFF"), "??");
    EXPECT_EQ(codepage::Utf8ToCp1251("\xC0\xAF"), "?");     // a slash in a longer form than needed
    EXPECT_EQ(codepage::Utf8ToCp1251("\xED\xA0\x80"), "?"); // half of a UTF-16 pair
    EXPECT_EQ(codepage::Utf8ToCp1251("\xF4\x90\x80\x80"), "?"); // beyond U+10FFFF
    EXPECT_EQ(codepage::Cp1251ToUtf8("a\x98"
                                     "b"),
              "a?b"); // the undefined byte
}

} // namespace
