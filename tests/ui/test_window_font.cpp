// The window's font: "MS Sans Serif" where it can be drawn, else "Microsoft Sans Serif", else the
// system's dialog font, else the system's default font named by the installed family that its
// alias stands for, at 13 pixels.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "platform/Fonts.h"

namespace {

QString DrawnFamily(const QString& family) {
    QFont font(family);
    font.setPixelSize(13);
    return QFontInfo(font).family();
}

// Aliases become the family that Qt itself ends up drawing them with; asking in turn for
// different ones also checks that the kept answer belongs to the family asked for.
TEST(InstalledFamily, AnAliasBecomesTheFamilyItIsDrawnWith) {
    for (const char* alias : {"Sans Serif", "Monospace", "Serif", "Sans Serif"}) {
        const QString family = QString::fromLatin1(alias);
        const QString installed = platform::InstalledFamily(family);
        if (installed.isEmpty()) {
            GTEST_SKIP() << "no font configuration to ask";
        }
        EXPECT_NE(installed, family) << alias;
        EXPECT_TRUE(QFontDatabase::families().contains(installed))
            << alias << ": " << installed.toStdString();
        EXPECT_EQ(installed, DrawnFamily(family)) << alias;
    }
}

TEST(InstalledFamily, AnInstalledFamilyStaysAsItIs) {
    const QString installed = platform::InstalledFamily(QStringLiteral("Sans Serif"));
    if (installed.isEmpty()) {
        GTEST_SKIP() << "no font configuration to ask";
    }
    EXPECT_EQ(platform::InstalledFamily(installed), installed);
    const QString mono = platform::InstalledFamily(QStringLiteral("Monospace"));
    EXPECT_EQ(platform::InstalledFamily(mono), mono);
    EXPECT_EQ(platform::InstalledFamily(installed), installed);
}

TEST(WindowFont, IsThirteenPixelsHighAndDrawnInTheFamilyItNames) {
    const QFont font = platform::WindowFont();
    EXPECT_EQ(font.pixelSize(), 13);
    const auto drawable = [](const QString& family) {
        return !family.isEmpty() &&
               QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
               QFontDatabase::isSmoothlyScalable(family);
    };
    if (drawable(QStringLiteral("MS Sans Serif"))) {
        EXPECT_EQ(font.family(), QStringLiteral("MS Sans Serif"));
    } else if (drawable(QStringLiteral("Microsoft Sans Serif"))) {
        EXPECT_EQ(font.family(), QStringLiteral("Microsoft Sans Serif"));
    } else if (drawable(platform::SystemDialogFamily())) {
        EXPECT_EQ(font.family(), platform::SystemDialogFamily());
    } else {
        // The default font's face, named so that no stand-in is searched for.
        EXPECT_EQ(font.family(), DrawnFamily(QApplication::font().family()));
    }
    EXPECT_EQ(QFontInfo(font).family(), font.family());
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
}

} // namespace
