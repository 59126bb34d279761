#include "platform/Fonts.h"

#include <QByteArray>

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

FontConfigurationReader::~FontConfigurationReader() {
    Wait();
}

void FontConfigurationReader::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace platform
