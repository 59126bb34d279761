// The fixture of window tests: a fresh main window on the offscreen platform for each test.
// The fixture owns every seam of the program for the test's lifetime: fake services that
// record every box and beep, a fixed clock, the regional settings, the current directory and
// a temporary home folder. Each is put back when the test ends, however it ends.
#pragma once

#include <QLocale>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/FakeServices.h"
#include "tests/support/Seams.h"
#include "ui/Ug1_1.h"

namespace testsupport {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and waits until it is exposed and active.
    void ShowWindow();
    // The result box text converted to UTF-8, for readable comparisons.
    std::string MemoUtf8() const;

    FakeServices services;
    QTemporaryDir home;
    // What the clock reads: 5 March 2024, 9:07:03 UTC, until a test moves it on.
    std::chrono::system_clock::time_point now =
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{9} +
        std::chrono::minutes{7} + std::chrono::seconds{3};

    ScopedServices servicesGuard{services};
    ScopedHome homeGuard{home.path()};
    ScopedCurrentDirectory directoryGuard;
    ScopedClock clockGuard{[this] {
        return now;
    }};
    ScopedLocale locale{QLocale::system()};

    // Made last, so that it goes first, while every seam is still the test's.
    std::unique_ptr<ui::TForm1> form;
};

} // namespace testsupport
