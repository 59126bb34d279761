// Choosing the window system before the application starts, and Qt's own texts in the
// user's language.
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Locale.h"

namespace {

struct DisplayCase {
    const char* what;
    const char* qtPlatform;
    const char* x11Display;
    const char* waylandDisplay;
    const char* runtimeDir;
    bool x11Answers;
    bool waylandAnswers;
    const char* chosen;               // the platform asked of Qt ("" leaves Qt's choice)
    const char* waylandSocket;        // the socket tried ("" when none was)
    std::vector<const char*> problem; // words of the problem ({} when there is none)
};

TEST(ChooseDisplay, PrefersX11AndTellsWhatIsMissing) {
    const std::vector<DisplayCase> cases = {
        {"X11 desktop", "", ":0", "", "/run/user/1", true, false, "xcb", "", {}},
        {"Wayland desktop with XWayland",
         "",
         ":1",
         "wayland-0",
         "/run/user/1",
         true,
         true,
         "xcb",
         "",
         {}},
        {"Wayland desktop without XWayland",
         "",
         "",
         "wayland-0",
         "/run/user/1",
         false,
         true,
         "wayland",
         "/run/user/1/wayland-0",
         {}},
        {"XWayland gone, Wayland left",
         "",
         ":1",
         "wayland-1",
         "/run/user/1",
         false,
         true,
         "wayland",
         "/run/user/1/wayland-1",
         {}},
        {"Wayland socket given as a path",
         "",
         "",
         "/tmp/w/socket",
         "",
         false,
         true,
         "wayland",
         "/tmp/w/socket",
         {}},
        {"Wayland's default name",
         "",
         "",
         "",
         "/run/user/1",
         false,
         true,
         "wayland",
         "/run/user/1/wayland-0",
         {}},
        {"no display at all",
         "",
         "",
         "",
         "/run/user/1",
         false,
         false,
         "",
         "/run/user/1/wayland-0",
         {"no display", "DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
        {"a dead X display",
         "",
         ":7",
         "",
         "",
         false,
         false,
         "",
         "",
         {"no display", "\":7\" does not answer", "WAYLAND_DISPLAY is not set"}},
        {"a dead Wayland display",
         "",
         "",
         "wayland-9",
         "/run/user/1",
         false,
         false,
         "",
         "/run/user/1/wayland-9",
         {"\"wayland-9\" does not answer"}},
        {"Wayland without a runtime folder",
         "",
         "",
         "wayland-0",
         "",
         false,
         true,
         "",
         "",
         {"no display"}},
        {"the user's X11 choice, answered", "xcb", ":0", "", "", true, false, "", "", {}},
        {"the user's X11 choice, no server",
         "xcb",
         ":0",
         "wayland-0",
         "/run/user/1",
         false,
         true,
         "",
         "",
         {"no display", "\":0\" does not answer"}},
        {"the user's Wayland choice",
         "wayland",
         ":0",
         "wayland-0",
         "/run/user/1",
         true,
         true,
         "",
         "/run/user/1/wayland-0",
         {}},
        {"the user's Wayland choice, no compositor",
         "wayland",
         ":0",
         "",
         "/run/user/1",
         true,
         false,
         "",
         "/run/user/1/wayland-0",
         {"no display", "WAYLAND_DISPLAY is not set"}},
        {"another platform is the user's business",
         "offscreen",
         "",
         "",
         "",
         false,
         false,
         "",
         "",
         {}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray triedSocket;
        platform::DisplayEnvironment environment{c.qtPlatform,
                                                 c.x11Display,
                                                 c.waylandDisplay,
                                                 c.runtimeDir,
                                                 [&](const QByteArray& display) {
                                                     EXPECT_EQ(display, QByteArray(c.x11Display));
                                                     return c.x11Answers;
                                                 },
                                                 [&](const QByteArray& socket) {
                                                     triedSocket = socket;
                                                     return c.waylandAnswers;
                                                 }};
        const platform::DisplayChoice choice = platform::ChooseDisplay(environment);
        EXPECT_EQ(choice.qtPlatform.toStdString(), c.chosen);
        EXPECT_EQ(triedSocket.toStdString(), c.waylandSocket);
        EXPECT_EQ(choice.problem.isEmpty(), c.problem.empty()) << choice.problem.toStdString();
        for (const char* word : c.problem) {
            EXPECT_TRUE(choice.problem.contains(QString::fromUtf8(word)))
                << choice.problem.toStdString() << " lacks " << word;
        }
        EXPECT_FALSE(choice.problem.contains(QLatin1Char('\n')));
    }
}

TEST(QtTranslation, RussianDialogTextsButTheOkCaptionStays) {
    QTranslator russian;
    ASSERT_TRUE(platform::LoadQtTranslation(russian, QLocale(QLocale::Russian, QLocale::Russia)))
        << "Qt's translations (qt6-translations-l10n) are not installed";
    // The save dialog's own texts.
    EXPECT_EQ(russian.translate("QFileDialog", "Look in:").toStdString(), "Перейти к:");
    EXPECT_EQ(russian.translate("QFileDialog", "&Save").toStdString(), "&Сохранить");
    EXPECT_EQ(russian.translate("QPlatformTheme", "&Yes").toStdString(), "&Да");
    // The boxes' OK button keeps its English caption.
    const QString ok = russian.translate("QPlatformTheme", "OK");
    EXPECT_TRUE(ok.isEmpty() || ok == QStringLiteral("OK")) << ok.toStdString();

    QTranslator english;
    EXPECT_FALSE(
        platform::LoadQtTranslation(english, QLocale(QLocale::English, QLocale::UnitedStates)) &&
        !english.translate("QFileDialog", "Look in:").isEmpty());
}

} // namespace
