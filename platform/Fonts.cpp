#include "platform/Fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

#ifdef RESCUERS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <memory>
#include <system_error>
#endif

namespace platform {

#ifdef RESCUERS_FONTCONFIG

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// One match as fontconfig makes it for a request of the family alone: the configuration's
// substitutions (aliases, preferred families), its defaults (the user's language among them),
// then the best of the installed fonts.
QString MatchFamily(const QString& family) {
    const Pattern pattern(FcPatternCreate());
    const QByteArray utf8 = family.toUtf8();
    if (!pattern ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(utf8.constData())) ||
        !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(matched));
}

} // namespace

QString InstalledFamily(const QString& family) {
    return MatchFamily(family);
}

// FcInit loads the configuration once per process; fontconfig makes that safe against a
// second thread asking at the same moment, so Qt's own call finds it loaded. Where no thread
// can be started (a process limit), Qt reads it itself when it first needs it, as without us.
FontConfigurationReader::FontConfigurationReader() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

#else

QString InstalledFamily(const QString& /*family*/) {
    return {};
}

FontConfigurationReader::FontConfigurationReader() = default;

#endif

// The window's font is "MS Sans Serif" where it can be drawn. Where it is only the bitmap font
// of that name (Windows keeps one, which Qt does not draw), its TrueType successor "Microsoft
// Sans Serif" stands in, else the system's dialog font (Tahoma under Wine), else the desktop's
// default font, always at 13 pixels, one font for the whole window.
//
// Asking for a family that the system lacks would have it search for a stand-in at every start,
// only to pick one no better than its default font; and the default font is often an alias
// ("Sans Serif"), which is searched alike for every script the window writes in. So the window
// asks for the installed family that the alias stands for: the same face, found at once.
QFont WindowFont() {
    const QStringList installed = QFontDatabase::families();
    const auto drawable = [&installed](const QString& family) {
        return !family.isEmpty() && installed.contains(family, Qt::CaseInsensitive) &&
               QFontDatabase::isSmoothlyScalable(family);
    };
    QFont font;
    if (const QString family = QStringLiteral("MS Sans Serif"); drawable(family)) {
        font = QFont(family);
    } else if (const QString successor = QStringLiteral("Microsoft Sans Serif");
               drawable(successor)) {
        font = QFont(successor);
    } else if (const QString dialog = SystemDialogFamily(); drawable(dialog)) {
        font = QFont(dialog);
    } else {
        font = QApplication::font();
        const QString resolved = InstalledFamily(font.family());
        if (installed.contains(resolved)) {
            font.setFamily(resolved);
        }
    }
    font.setPixelSize(13);
    return font;
}

FontConfigurationReader::~FontConfigurationReader() {
    Wait();
}

void FontConfigurationReader::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace platform
