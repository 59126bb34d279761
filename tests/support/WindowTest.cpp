/*
 * Builds the main window around the fixture's own members before each test and takes it apart in
 * reverse order afterwards.
 */
#include "tests/support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "codepage/Cp1251.h"
#include "platform/Fonts.h"

namespace testsupport {

void WindowTest::SetUp() {
    ASSERT_TRUE(home.isValid());
    folders.root = QFile::encodeName(home.path() + QLatin1Char('/')).toStdString();
    folders.current = QDir::currentPath();
    // Both lambdas read the fixture at each call, so a test can change now or separator after the
    // window is made.
    form = std::make_unique<ui::TForm1>(ui::Context{
        services,
        folders,
        [this] {
            ++clockReadings;
            return now;
        },
        [this] { return separator; },
        platform::WindowFont(),
    });
    parts.emplace(*form);
}

void WindowTest::TearDown() {
    // The parts refer into the window, so they go before it.
    parts.reset();
    form.reset();
}

void WindowTest::ShowWindow() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

std::string WindowTest::MemoUtf8() const {
    return codepage::Cp1251ToUtf8(parts->Memo1Text());
}

} // namespace testsupport
