// The 8-bit text of the program: code page 1251.
#include <gtest/gtest.h>

#include <string>

#include "calc/Cp1251.h"

namespace {

TEST(Cp1251, CyrillicLettersBecomeTheirSingleBytes) {
    // "Рост" and "ё": Р = 0xD0, о = 0xEE, с = 0xF1, т = 0xF2, ё = 0xB8, Ё = 0xA8.
    EXPECT_EQ(calc::Utf8ToCp1251("Рост"), "\xD0\xEE\xF1\xF2");
    EXPECT_EQ(calc::Utf8ToCp1251("ё"), "\xB8");
    EXPECT_EQ(calc::Utf8ToCp1251("Ё"), "\xA8");
    // The Cyrillic С (0xD1) is not the Latin C (0x43).
    EXPECT_EQ(calc::Utf8ToCp1251("С:"), "\xD1:");
    EXPECT_EQ(calc::Utf8ToCp1251("C:"), "C:");
    EXPECT_EQ(calc::Utf8ToCp1251("ASCII stays 1:1 = %()."), "ASCII stays 1:1 = %().");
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
        const std::string bytes = calc::Utf8ToCp1251(utf8);
        // One byte per character: every letter here is in the code page.
        std::size_t characters = 0;
        for (const char c : utf8) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        EXPECT_EQ(bytes.size(), characters);
        EXPECT_EQ(calc::Cp1251ToUtf8(bytes), utf8);
    }
    EXPECT_EQ(calc::Utf8ToCp1251("Файл сохранён на С:\\"),
              "\xD4\xE0\xE9\xEB \xF1\xEE\xF5\xF0\xE0\xED\xB8\xED \xED\xE0 \xD1:\\");
}

TEST(Cp1251, EveryDefinedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) {
            continue; // the one byte the code page leaves undefined
        }
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(calc::Utf8ToCp1251(calc::Cp1251ToUtf8(byte)), byte);
    }
}

TEST(Cp1251, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(calc::Utf8ToCp1251("a\u4E2Db"), "a?b"); // a CJK ideograph
    EXPECT_EQ(calc::Utf8ToCp1251("x\xFFy"), "x?y");   // not UTF-8 at all
    EXPECT_EQ(calc::Utf8ToCp1251("\xD0"), "?");       // cut in the middle of a letter
    EXPECT_EQ(calc::Cp1251ToUtf8("a\x98"
                                 "b"),
              "a?b"); // the undefined byte
}

} // namespace
