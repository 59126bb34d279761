// The application object's part in the desktop: an exception that leaves a handler, the
// locale watcher, and the desktop's own boxes, each opened for real.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/DesktopServices.h"
#include "platform/Locale.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Watchdog.h"

namespace {

TEST(RunHandler, ShowsAnEscapingExceptionAndSkipsTheRestOfTheHandler) {
    testsupport::FakeServices services;
    QWidget owner;
    bool restRan = false;
    platform::RunHandler(services, &owner, [&] {
        throw std::runtime_error("Invalid floating point operation");
        restRan = true; // NOLINT: never reached
    });
    platform::RunHandler(services, &owner, [] {}); // a handler that succeeds shows nothing

    EXPECT_FALSE(restRan);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, testsupport::ShownBox::Kind::Error);
    EXPECT_EQ(services.boxes[0].text, "Invalid floating point operation.");
    EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
    EXPECT_EQ(services.boxes[0].owner, &owner);
}

// The separator follows the user's settings: read at start, and read again when the
// application is told that the settings changed.
TEST(DecimalSeparator, IsReadAgainWhenTheApplicationHearsOfALocaleChange) {
    QLocale settings(QLocale::Russian, QLocale::Russia);
    platform::LocaleWatcher watcher(QCoreApplication::instance(), [&settings] { return settings; });
    EXPECT_EQ(watcher.DecimalSeparator(), ',') << "read when the watcher is made";

    // The desktop changes the settings first and tells the application afterwards.
    settings = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(watcher.DecimalSeparator(), ',') << "nothing is read between changes";
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(watcher.DecimalSeparator(), '.');

    // A change sent to another object is not the application's.
    settings = QLocale(QLocale::German, QLocale::Germany);
    QObject other;
    QCoreApplication::sendEvent(&other, &change);
    EXPECT_EQ(watcher.DecimalSeparator(), '.');
}

// The desktop's boxes, each opened for real: what it shows, its buttons, and that it stands
// above the stay-on-top main window, which leaves the topmost band while the box is open and
// returns when it closes.
class DesktopBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        main.show();
        main.move(0, 0); // a box stands in the screen's centre or over its owner, never here
    }

    bool Topmost() const { return main.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

    // What a box held when it was shown.
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QPoint centre;
        bool mainTopmost = true;
        bool applicationModal = false;
    };

    // Expects the box, records it, and answers it with `key` as the user would.
    testsupport::ExpectModal Answer(Seen& seen, Qt::Key key) {
        return testsupport::ExpectModal([this, &seen, key](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                ADD_FAILURE() << "the modal window is no message box";
                modal->close();
                return;
            }
            seen = {box->windowTitle(),
                    box->text(),
                    box->icon(),
                    box->standardButtons(),
                    box->frameGeometry().center(),
                    Topmost(),
                    box->windowModality() == Qt::ApplicationModal};
            QTest::keyClick(box, key);
        });
    }

    QWidget main;
    platform::DesktopServices desktop;
};

TEST_F(DesktopBoxTest, TheMessageBoxStandsInTheScreensCentreAndEnterOrEscapeClosesIt) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Seen seen;
        {
            const testsupport::ExpectModal expected = Answer(seen, key);
            desktop.ShowMessageBox(&main, QStringLiteral("rescuers"),
                                   QString::fromUtf8("Файл сохранён на С:\\"));
        }
        EXPECT_EQ(seen.title, "rescuers");
        EXPECT_EQ(seen.text, QString::fromUtf8("Файл сохранён на С:\\"));
        EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
        EXPECT_TRUE(seen.applicationModal);
        EXPECT_FALSE(seen.mainTopmost);
        const QPoint screenCentre = main.screen()->geometry().center();
        EXPECT_LE((seen.centre - screenCentre).manhattanLength(), 2);
        EXPECT_TRUE(Topmost());
    }
}

TEST_F(DesktopBoxTest, TheErrorBoxHasTheStopIconAndOneOkButton) {
    Seen seen;
    {
        const testsupport::ExpectModal expected = Answer(seen, Qt::Key_Return);
        desktop.ShowErrorBox(&main, QStringLiteral("rescuers"),
                             QStringLiteral("Floating point division by zero."));
    }
    EXPECT_EQ(seen.title, "rescuers");
    EXPECT_EQ(seen.text, "Floating point division by zero.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen.applicationModal);
    EXPECT_FALSE(seen.mainTopmost);
    EXPECT_TRUE(Topmost());
}

TEST_F(DesktopBoxTest, TheQuestionIsYesOnEnterAndNoOnEscape) {
    struct Case {
        Qt::Key key;
        bool yes;
    };
    for (const Case& c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.key);
        Seen seen;
        bool answer = !c.yes;
        {
            const testsupport::ExpectModal expected = Answer(seen, c.key);
            answer = desktop.AskYesNo(&main, QStringLiteral("title"), QStringLiteral("Create?"));
        }
        EXPECT_EQ(answer, c.yes);
        EXPECT_EQ(seen.text, "Create?");
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_FALSE(seen.mainTopmost);
        EXPECT_TRUE(Topmost());
    }
}

TEST_F(DesktopBoxTest, AQuestionOfADialogTheMainWindowOwnsAlsoTakesItOutOfTheTopmostBand) {
    QWidget dialog(&main, Qt::Dialog);
    dialog.show();
    Seen seen;
    {
        const testsupport::ExpectModal expected = Answer(seen, Qt::Key_Escape);
        desktop.AskYesNo(&dialog, QStringLiteral("title"), QStringLiteral("Create?"));
    }
    EXPECT_FALSE(seen.mainTopmost);
    EXPECT_TRUE(Topmost());
}

} // namespace
