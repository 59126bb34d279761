// The fixture of window tests: a fresh main window on the offscreen platform for each test,
// fake services that record every box and beep, and a temporary home folder.
#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/FakeServices.h"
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
    QByteArray savedHome;
    std::unique_ptr<ui::TForm1> form;
};

} // namespace testsupport
