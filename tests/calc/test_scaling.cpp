// The square–cube calculation, its six result lines and its failures.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "calc/Errors.h"
#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "codepage/Cp1251.h"
#include "tests/support/ExampleLines.h"

namespace {

// Each value is a row index into calc::RescuerPresets, so the order here has to follow the order
// of the table's rows. If the table were reordered, the tests below would compute with another
// row's height.
enum Character { Chip = 0, Gadget = 1, Monterey = 2, Dale = 3 };

double HeightOf(Character c) {
    return calc::InchesToCentimetres(
        calc::RescuerPresets[static_cast<std::size_t>(c)].HeightInches);
}

// The lines a calculation hands over, as 1251 bytes, and the error that stopped it.
struct Outcome {
    std::vector<std::string> lines;
    std::string error;
    // Stays null when no ArithmeticError was caught. Type information lives until the program
    // ends, so the pointer remains valid after the exception is gone.
    const std::type_info* errorType = nullptr;
};

// Calculation and formatting share one try block, so an error from either is recorded the same
// way. Lines received before a failure stay in the outcome, which is how a test can see five lines
// together with an error. Exceptions of other kinds pass through to the calling test.
Outcome Calculate(Character c, std::int32_t h, std::int32_t m, std::int32_t l, char sep) {
    Outcome out;
    try {
        const double height = HeightOf(c);
        const calc::TScalingResult result = calc::ComputeScaling(height, h, m, l);
        // The receiver copies each view into a string of its own, so the collected lines do not
        // depend on the formatter's buffer afterwards.
        calc::FormatResultLines(height, result, sep,
                                [&out](std::string_view line) { out.lines.emplace_back(line); });
    } catch (const calc::ArithmeticError& e) {
        out.error = e.what();
        // The exception is caught by reference, so this records the class actually thrown, such as
        // ZeroDivideError, and not the base class named in the catch.
        out.errorType = &typeid(e);
    }
    return out;
}

std::vector<std::string> ToUtf8(const std::vector<std::string>& lines) {
    std::vector<std::string> utf8;
    for (const std::string& line : lines) {
        utf8.push_back(codepage::Cp1251ToUtf8(line));
    }
    return utf8;
}

// The six lines of each shared example, with either decimal separator.
TEST(ResultLines, EachExampleGivesItsSixRussianLines) {
    // With no examples the loop would check nothing and the test would still pass.
    ASSERT_FALSE(testsupport::Examples().empty());
    for (const testsupport::Example& example : testsupport::Examples()) {
        std::size_t row = 0;
        // The row is found by its list text. The size is tested first, so a name that is not in
        // the table ends the search at size(), and the assertion below stops the test before that
        // value is used as an index.
        while (row < calc::RescuerPresets.size() &&
               calc::RescuerPresets[row].ListText != example.character) {
            ++row;
        }
        ASSERT_LT(row, calc::RescuerPresets.size())
            << "tests/data/example_lines.txt names a character " << example.character
            << " that calc/Presets.h RescuerPresets lacks";
        // The numbers are the same in both passes; the expected lines are adapted to the separator
        // that the calculation is given.
        for (const char sep : {',', '.'}) {
            SCOPED_TRACE(testing::Message() << example.Name() << ", '" << sep << "'");
            const Outcome out =
                Calculate(static_cast<Character>(row), example.h, example.m, example.l, sep);
            EXPECT_EQ(out.error, "");
            EXPECT_EQ(ToUtf8(out.lines), testsupport::WithSeparator(example.lines, sep));
        }
    }
}

// Each character's suggested human, with the load the window starts with (25), has its example
// in the shared file: the window's tests and the end-to-end scripts expect them.
TEST(ResultLines, EveryCharacterHasAnExampleAtItsSuggestedValues) {
    for (const calc::TRescuerPreset& preset : calc::RescuerPresets) {
        // This has to match Example::Name() character for character: list text, height, mass and
        // load, with single spaces between them.
        const std::string name = std::string(preset.ListText) + " " +
                                 std::to_string(preset.HumanHeightCm) + " " +
                                 std::to_string(preset.HumanMassKg) + " 25";
        bool found = false;
        for (const testsupport::Example& example : testsupport::Examples()) {
            found = found || example.Name() == name;
        }
        EXPECT_TRUE(found) << "tests/data/example_lines.txt has no example [" << name
                           << "]: add it with its six lines (the row of "
                              "tests/golden/calculations.tsv with these inputs and ',')";
    }
}

TEST(ResultLines, AreCodePage1251) {
    // "Рост" is four bytes, "см" two.
    const Outcome out = Calculate(Chip, 150, 60, 25, ',');
    // An assertion, because the next check reads the first element.
    ASSERT_EQ(out.lines.size(), 6U);
    EXPECT_EQ(out.lines[0], "\xD0\xEE\xF1\xF2 = 6,985 \xF1\xEC");
}

struct FailureCase {
    const char* what;
    std::int32_t h, m, l;
    const char* error;
    const std::type_info& type;
};

// The rows fix the order in which failures win: overflow of m × 1000, then h = 0, then overflow of
// l × 1000, then l = 0. For a zero h or l, a nonzero mass gives the division by zero error and a
// zero mass the invalid operation error.
TEST(ScalingFailures, EachRowFailsWithItsMessageAndNoLines) {
    // The smallest whole number whose product with 1000 leaves the 32-bit range: 2147484000 is 353
    // above 2147483647.
    const std::int32_t big = 2147484;
    const FailureCase cases[] = {
        {"m x 1000 above the range", 150, big, 25, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"m x 1000 below the range", 150, -big, 25, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"overflow wins over h = 0", 0, big, 0, "Integer overflow", typeid(calc::IntOverflowError)},
        {"overflow wins over l = 0", 150, -big, 0, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"overflow wins over l overflow", 0, big, big, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"h = 0, m not 0", 0, 60, 25, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"h = 0, m negative", 0, -60, 25, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"h = 0, m not 0, l = 0", 0, 60, 0, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"h = 0, m = 0", 0, 0, 25, "Invalid floating point operation",
         typeid(calc::InvalidOpError)},
        {"h = 0, m = 0, l = 0", 0, 0, 0, "Invalid floating point operation",
         typeid(calc::InvalidOpError)},
        {"h = 0 wins over l overflow", 0, 60, big, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"l x 1000 above the range", 150, 60, big, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"l x 1000 below the range", 150, 60, -big, "Integer overflow",
         typeid(calc::IntOverflowError)},
        {"l overflow with m = 0", 150, 0, big, "Integer overflow", typeid(calc::IntOverflowError)},
        {"l = 0, m not 0", 150, 60, 0, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"l = 0, m negative", -150, -60, 0, "Floating point division by zero",
         typeid(calc::ZeroDivideError)},
        {"l = 0, m = 0", 150, 0, 0, "Invalid floating point operation",
         typeid(calc::InvalidOpError)},
        {"l = 0, m = 0, h negative", -150, 0, 0, "Invalid floating point operation",
         typeid(calc::InvalidOpError)},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Calculate(Chip, c.h, c.m, c.l, ',');
        EXPECT_EQ(out.error, c.error);
        // The pointer is dereferenced next, so a row that raised no error must stop here.
        ASSERT_NE(out.errorType, nullptr);
        EXPECT_EQ(*out.errorType, c.type);
        // The calculation failed before any line could be built: the box keeps what it had.
        EXPECT_TRUE(out.lines.empty());
    }
}

TEST(ScalingFailures, OverflowOfMassIsReportedWhateverHAndLAre) {
    const std::int32_t others[] = {0, 1, -1, 150, 2147483647, -2147483647 - 1};
    // The lowest value is written as a subtraction because 2147483648 does not fit an int; a wider
    // element would keep the braced list from having one type.
    for (const std::int32_t m : {2147484, -2147484, 2147483647, -2147483647 - 1}) {
        for (const std::int32_t h : others) {
            for (const std::int32_t l : others) {
                SCOPED_TRACE(testing::Message() << h << ", " << m << ", " << l);
                // Called directly, without the formatter, so the error has to come from the
                // calculation itself.
                EXPECT_THROW(calc::ComputeScaling(HeightOf(Dale), h, m, l), calc::IntOverflowError);
            }
        }
    }
}

TEST(ScalingFailures, LargestMassWithinRangeGoesThrough) {
    // 2147483 × 1000 = 2147483000, still 647 inside the upper limit.
    for (const std::int32_t m : {2147483, -2147483}) {
        SCOPED_TRACE(m);
        const Outcome out = Calculate(Chip, 150, m, 25, '.');
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.lines.size(), 6U);
    }
    // The same for the load.
    EXPECT_EQ(Calculate(Chip, 150, 60, 2147483, '.').lines.size(), 6U);
    EXPECT_EQ(Calculate(Chip, 150, 60, -2147483, '.').lines.size(), 6U);
}

// With h and l nonzero the calculation itself succeeds, and the error arises while the lines are
// being formatted. The five lines already handed over therefore remain with the receiver.
TEST(ScalingFailures, ZeroMassHandsOverFiveLinesThenFailsOnTheSixth) {
    for (const std::int32_t l : {25, -25, 2147483}) {
        for (const std::int32_t h : {150, -150}) {
            SCOPED_TRACE(testing::Message() << "h " << h << ", l " << l);
            const Outcome out = Calculate(Chip, h, 0, l, ',');
            EXPECT_EQ(out.error, "Floating point division by zero");
            ASSERT_NE(out.errorType, nullptr);
            EXPECT_EQ(*out.errorType, typeid(calc::ZeroDivideError));
            ASSERT_EQ(out.lines.size(), 5U);
            // A zero result prints "0" whatever its sign.
            EXPECT_EQ(codepage::Cp1251ToUtf8(out.lines[4]), "Отнош. к массе груза = 0 %");
            EXPECT_EQ(codepage::Cp1251ToUtf8(out.lines[2]), "Масса = 0 гр");
        }
    }
}

TEST(ScalingFailures, TheReceiverHasEachLineBeforeTheNextIsBuilt) {
    // A receiver that throws after the second line stops the building there.
    const double height = HeightOf(Chip);
    // Computed outside the expectation, so that only the formatting can supply the expected
    // exception.
    const calc::TScalingResult result = calc::ComputeScaling(height, 150, 60, 25);
    int received = 0;
    EXPECT_THROW(calc::FormatResultLines(height, result, '.',
                                         [&received](std::string_view) {
                                             // The count goes up before the throw, so it includes
                                             // the line that was refused.
                                             if (++received == 2) {
                                                 throw std::runtime_error("stop");
                                             }
                                         }),
                 std::runtime_error);
    EXPECT_EQ(received, 2);
}

} // namespace
