// The fixture of window tests: a fresh main window on the offscreen platform for each test,
// made with a context of the test's own: fake services that record every box and beep, fake
// folders (a temporary home and a current directory that is only a value), a clock that reads
// `now` and the decimal separator `separator`. Nothing global is set, so nothing needs to be
// put back when the test ends.
#pragma once

#include <QLocale>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "platform/Locale.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Ug1_1TestAccess.h"
#include "ui/Context.h"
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
    // The root folder is `home`; the current directory starts where the test program runs.
    FakeFolders folders;
    // What the clock reads: 5 March 2024, 9:07:03 UTC, until a test moves it on; and how
    // often the window has read it.
    int clockReadings = 0;
    std::chrono::system_clock::time_point now =
        std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{9} +
        std::chrono::minutes{7} + std::chrono::seconds{3};
    // The separator of the user's settings, until a test changes it.
    char separator = platform::DecimalSeparatorOf(QLocale::system());

    // Made last, so that it goes first, while everything its context names is still there.
    std::unique_ptr<ui::TForm1> form;
    // The window's parts, for what a test cannot reach by keys and clicks.
    std::optional<ui::Ug1_1TestAccess> parts;
};

} // namespace testsupport
