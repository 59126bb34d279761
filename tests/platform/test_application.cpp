// The application object's stand-in: the title, the error box and the decimal separator.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "platform/Application.h"
#include "platform/Locale.h"
#include "tests/support/FakeServices.h"

namespace {

TEST(ApplicationTitle, IsTheFileNameCutAtTheFirstDotWithAllButTheFirstCharacterLowerCased) {
    struct Case {
        const char* path;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"/opt/SCALE.NEW.EXE", "Scale"},
        {"/usr/bin/rescuers", "rescuers"},
        {"C:/Programs/RESCUERS.EXE", "Rescuers"},
        {"/home/u/.hidden", ""},
        {"/home/u/x", "x"},
        {"/a.b/prog", "prog"},
        {"/tmp/mIxEd.Case", "mixed"},
        {"/tmp/1abc", "1abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::ApplicationTitleFromPath(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.title));
    }
}

TEST(ErrorBoxText, AppendsAPeriodOnlyAfterACharacterAboveThePeriod) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"Integer overflow", "Integer overflow."},
        {"I/O error 28", "I/O error 28."},
        {"Done.", "Done."},
        {"(see above)", "(see above)"},
        {"Stop!", "Stop!"},
        {"a,", "a,"},
        {"trailing space ", "trailing space "},
        {"dash-", "dash-"}, // '-' is 45, below the period
        {"slash/", "slash/."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(platform::ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

TEST(RunHandler, ShowsAnEscapingExceptionAndSkipsTheRestOfTheHandler) {
    testsupport::FakeServices services;
    platform::SetServices(&services);
    bool restRan = false;
    platform::RunHandler([&] {
        throw std::runtime_error("Invalid floating point operation");
        restRan = true; // NOLINT: never reached
    });
    platform::RunHandler([] {}); // a handler that succeeds shows nothing
    platform::SetServices(nullptr);

    EXPECT_FALSE(restRan);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, testsupport::ShownBox::Kind::Error);
    EXPECT_EQ(services.boxes[0].text, "Invalid floating point operation.");
    EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
}

TEST(DecimalSeparator, ComesFromTheLocaleAsOneCodePage1251Character) {
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::Russian, QLocale::Russia)), ',');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::English, QLocale::UnitedStates)), '.');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::German, QLocale::Germany)), ',');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale::c()), '.');
    // A separator that code page 1251 cannot hold falls back to ".".
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::Arabic, QLocale::Egypt)), '.');
}

} // namespace

namespace {

// The separator follows the user's settings: read at start, and read again when the
// application is told that the settings changed.
TEST(DecimalSeparator, IsReadAgainWhenTheApplicationHearsOfALocaleChange) {
    platform::LocaleWatcher watcher(QCoreApplication::instance());
    QLocale settings(QLocale::Russian, QLocale::Russia);
    platform::SetLocaleSource([&settings] { return settings; });
    QEvent change(QEvent::LocaleChange);

    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(platform::DecimalSeparator(), ',');

    settings = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(platform::DecimalSeparator(), ',') << "nothing is read between changes";
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(platform::DecimalSeparator(), '.');

    platform::SetLocaleSource(nullptr);
    platform::RefreshDecimalSeparator();
}

} // namespace

namespace {

// A box shows above the stay-on-top main window: the window leaves the topmost band while the
// box is open and returns when it closes.
TEST(MessageBoxes, StandInTheScreensCentreWhileTheMainWindowLeavesTheTopmostBand) {
    QWidget main;
    main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    main.show();
    platform::SetMainWindow(&main);

    main.move(0, 0); // the box is centred on the screen, not over its owner

    bool topmostWhileOpen = true;
    QString shownText;
    QPoint boxCentre;
    QTimer::singleShot(50, &main, [&] {
        topmostWhileOpen = main.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            boxCentre = box->frameGeometry().center();
            box->accept();
        }
    });
    platform::services().ShowMessageBox(&main, QStringLiteral("rescuers"),
                                        QString::fromUtf8("Файл сохранён на С:\\"));
    platform::SetMainWindow(nullptr);

    EXPECT_EQ(shownText, QString::fromUtf8("Файл сохранён на С:\\"));
    EXPECT_FALSE(topmostWhileOpen);
    const QPoint screenCentre = main.screen()->geometry().center();
    EXPECT_LE((boxCentre - screenCentre).manhattanLength(), 2);
    EXPECT_TRUE(main.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
