// The application object's rules that need no application: the title and the decimal separator
// of a locale.
#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Application.h"
#include "platform/Locale.h"

namespace {

// Feeds fixed paths, messages and locales to three independent functions and compares the text or
// character that comes back, so the outcome does not hang on the machine's own program name or
// regional settings. The first two tests walk tables, and the trace names the row that failed. For
// a title only the last part of the path counts: "/a.b/prog" gives "prog" despite the folder's
// dot, while ".hidden" has nothing before its dot and gives an empty title.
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

TEST(DecimalSeparator, ComesFromTheLocaleAsOneCodePage1251Character) {
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::Russian, QLocale::Russia)), ',');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::English, QLocale::UnitedStates)), '.');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::German, QLocale::Germany)), ',');
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale::c()), '.');
    // A separator that code page 1251 cannot hold falls back to ".".
    EXPECT_EQ(platform::DecimalSeparatorOf(QLocale(QLocale::Arabic, QLocale::Egypt)), '.');
}

} // namespace
