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

// One start-up: the environment ("" where a variable is not set), which servers answer, and
// what the choice must be. A row names only what differs from these defaults.
struct DisplayCase {
    // The rows name their fields, and C++20 accepts such initializers only in the order of
    // declaration, so moving a field here means reordering the rows that use it.
    const char* what;
    // May carry options after a colon, as in "xcb:nograb". Each row that sets it expects an empty
    // `chosen`, since the user's own choice is left to Qt even when its server is dead.
    const char* qtPlatform = "";
    const char* x11Display = "";
    // Either a name inside the runtime folder or an absolute path, which is tried as it stands.
    // When it is not set but there is a runtime folder, the name wayland-0 is tried.
    const char* waylandDisplay = "";
    // With "/run/user/1" the name wayland-9 becomes "/run/user/1/wayland-9". Without the folder a
    // bare name leads to no socket, so nothing is tried even where `waylandAnswers` is true.
    const char* runtimeDir = "";
    bool x11Answers = false;
    bool waylandAnswers = false;
    const char* chosen = "";               // the platform asked of Qt ("" leaves Qt's choice)
    // Also shows when Wayland must not be asked: in the row with XWayland both servers would
    // answer, but X11 wins first and this stays empty.
    const char* waylandSocket = "";        // the socket tried ("" when none was)
    std::vector<const char*> problem = {}; // words of the problem ({} when there is none)
};

// Without a choice by the user, X11 is preferred and Wayland is the fallback: with ":1" dead and
// wayland-1 alive, the result is "wayland". A choice by the user has no fallback: "xcb" with ":0"
// dead is a problem although a compositor would answer, and its socket is not tried.
TEST(ChooseDisplay, PrefersX11AndTellsWhatIsMissing) {
    const std::vector<DisplayCase> cases = {
        {.what = "X11 desktop",
         .x11Display = ":0",
         .runtimeDir = "/run/user/1",
         .x11Answers = true,
         .chosen = "xcb"},
        {.what = "Wayland desktop with XWayland",
         .x11Display = ":1",
         .waylandDisplay = "wayland-0",
         .runtimeDir = "/run/user/1",
         .x11Answers = true,
         .waylandAnswers = true,
         .chosen = "xcb"},
        {.what = "Wayland desktop without XWayland",
         .waylandDisplay = "wayland-0",
         .runtimeDir = "/run/user/1",
         .waylandAnswers = true,
         .chosen = "wayland",
         .waylandSocket = "/run/user/1/wayland-0"},
        {.what = "XWayland gone, Wayland left",
         .x11Display = ":1",
         .waylandDisplay = "wayland-1",
         .runtimeDir = "/run/user/1",
         .waylandAnswers = true,
         .chosen = "wayland",
         .waylandSocket = "/run/user/1/wayland-1"},
        {.what = "Wayland socket given as a path",
         .waylandDisplay = "/tmp/w/socket",
         .waylandAnswers = true,
         .chosen = "wayland",
         .waylandSocket = "/tmp/w/socket"},
        {.what = "Wayland socket given as a path, with a runtime folder",
         .waylandDisplay = "/tmp/w/socket",
         .runtimeDir = "/run/user/1",
         .waylandAnswers = true,
         .chosen = "wayland",
         .waylandSocket = "/tmp/w/socket"},
        {.what = "Wayland's default name",
         .runtimeDir = "/run/user/1",
         .waylandAnswers = true,
         .chosen = "wayland",
         .waylandSocket = "/run/user/1/wayland-0"},
        {.what = "no display at all",
         .runtimeDir = "/run/user/1",
         .waylandSocket = "/run/user/1/wayland-0",
         .problem = {"no display", "DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
        {.what = "a dead X display",
         .x11Display = ":7",
         .problem = {"no display", "\":7\" does not answer", "WAYLAND_DISPLAY is not set"}},
        {.what = "a dead Wayland display",
         .waylandDisplay = "wayland-9",
         .runtimeDir = "/run/user/1",
         .waylandSocket = "/run/user/1/wayland-9",
         .problem = {"\"wayland-9\" does not answer"}},
        {.what = "Wayland without a runtime folder",
         .waylandDisplay = "wayland-0",
         .waylandAnswers = true,
         .problem = {"no display"}},
        {.what = "the user's X11 choice, answered",
         .qtPlatform = "xcb",
         .x11Display = ":0",
         .x11Answers = true},
        {.what = "the user's X11 choice, no server",
         .qtPlatform = "xcb",
         .x11Display = ":0",
         .waylandDisplay = "wayland-0",
         .runtimeDir = "/run/user/1",
         .waylandAnswers = true,
         .problem = {"no display", "\":0\" does not answer"}},
        {.what = "the user's X11 choice with an option, no server",
         .qtPlatform = "xcb:nograb",
         .x11Display = ":0",
         .problem = {"no display", "\":0\" does not answer"}},
        {.what = "the user's Wayland choice with an option, no compositor",
         .qtPlatform = "wayland:nodecoration",
         .runtimeDir = "/run/user/1",
         .waylandSocket = "/run/user/1/wayland-0",
         .problem = {"no display", "WAYLAND_DISPLAY is not set"}},
        {.what = "the user's Wayland choice",
         .qtPlatform = "wayland",
         .x11Display = ":0",
         .waylandDisplay = "wayland-0",
         .runtimeDir = "/run/user/1",
         .x11Answers = true,
         .waylandAnswers = true,
         .waylandSocket = "/run/user/1/wayland-0"},
        {.what = "the user's Wayland choice, no compositor",
         .qtPlatform = "wayland",
         .x11Display = ":0",
         .runtimeDir = "/run/user/1",
         .x11Answers = true,
         .waylandSocket = "/run/user/1/wayland-0",
         .problem = {"no display", "WAYLAND_DISPLAY is not set"}},
        {.what = "another platform is the user's business", .qtPlatform = "offscreen"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so that a socket tried in one row cannot pass for one tried in
        // the next.
        QByteArray triedSocket;
        // Stands in for the real variables and servers. The four strings go by position and have
        // the same type, so two of them swapped would still compile.
        platform::DisplayEnvironment environment{c.qtPlatform,
                                                 c.x11Display,
                                                 c.waylandDisplay,
                                                 c.runtimeDir,
                                                 [&](const QByteArray& display) {
                                                     // Runs only if the X server is asked at all; a row
                                                     // does not fail merely because this was not called.
                                                     EXPECT_EQ(display, QByteArray(c.x11Display));
                                                     return c.x11Answers;
                                                 },
                                                 [&](const QByteArray& socket) {
                                                     // Noted before the answer is given, so the rows with
                                                     // a dead compositor can check the path as well.
                                                     triedSocket = socket;
                                                     return c.waylandAnswers;
                                                 }};
        const platform::DisplayChoice choice = platform::ChooseDisplay(environment);
        EXPECT_EQ(choice.qtPlatform.toStdString(), c.chosen);
        EXPECT_EQ(triedSocket.toStdString(), c.waylandSocket);
        // Works both ways: a row without words demands an empty problem, and a row with words
        // demands some text even before the words are looked for.
        EXPECT_EQ(choice.problem.isEmpty(), c.problem.empty()) << choice.problem.toStdString();
        for (const char* word : c.problem) {
            EXPECT_TRUE(choice.problem.contains(QString::fromUtf8(word)))
                << choice.problem.toStdString() << " lacks " << word;
        }
        // The problem has to fit on one line, whatever names from the environment it quotes.
        EXPECT_FALSE(choice.problem.contains(QLatin1Char('\n')));
    }
}

TEST(QtTranslation, RussianDialogTextsButTheOkCaptionStays) {
    QTranslator russian;
    ASSERT_TRUE(platform::LoadQtTranslation(russian, QLocale(QLocale::Russian, QLocale::Russia)))
        << "Qt's translations (qt6-translations-l10n) are not installed";
    // The save dialog's own texts.
    EXPECT_EQ(russian.translate("QFileDialog", "Look in:").toStdString(), "Перейти к:");
    // The source text is the lookup key, so its ampersand has to be there; a text that is not
    // found comes back empty.
    EXPECT_EQ(russian.translate("QFileDialog", "&Save").toStdString(), "&Сохранить");
    EXPECT_EQ(russian.translate("QPlatformTheme", "&Yes").toStdString(), "&Да");
    // The boxes' OK button keeps its English caption.
    const QString ok = russian.translate("QPlatformTheme", "OK");
    // An empty result is as good as "OK" here: Qt shows the source text when a translator has
    // nothing for it.
    EXPECT_TRUE(ok.isEmpty() || ok == QStringLiteral("OK")) << ok.toStdString();

    QTranslator english;
    // Two outcomes pass: nothing is loaded, or what is loaded has no entry for this text. Either
    // way the dialog keeps its English source text.
    EXPECT_FALSE(
        platform::LoadQtTranslation(english, QLocale(QLocale::English, QLocale::UnitedStates)) &&
        !english.translate("QFileDialog", "Look in:").isEmpty());
}

} // namespace
