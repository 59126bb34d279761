// Fuzzes the spin fields' reading rule (windowrules::ReadInteger) against a second, plainer reading
// of the same rule written here: split the text into spaces, sign, base mark and digits, then let
// the C library convert the digits. Every input is read twice, as UTF-8 and as Latin-1 (with Qt's
// decoders, as the window gets its texts).
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "windowrules/ReadInteger.h"

namespace {

std::optional<std::int32_t> ReferenceRead(std::u16string_view text) {
    const std::size_t start = text.find_first_not_of(u' ');
    if (start == std::u16string_view::npos) {
        return std::nullopt; // empty, or spaces only
    }
    text.remove_prefix(start);

    bool negative = false;
    if (text.starts_with(u'+') || text.starts_with(u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }

    int base = 10;
    for (const std::u16string_view mark : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (text.starts_with(mark)) {
            base = 16;
            text.remove_prefix(mark.size());
            break;
        }
    }

    const std::u16string_view allowed =
        base == 16 ? std::u16string_view(u"0123456789abcdefABCDEF") : u"0123456789";
    if (text.empty() || text.find_first_not_of(allowed) != std::u16string_view::npos) {
        return std::nullopt;
    }

    // Leading zeros change nothing; what is left must fit the 64-bit conversion below.
    const std::size_t first = text.find_first_not_of(u'0');
    const std::u16string_view significant =
        first == std::u16string_view::npos ? std::u16string_view() : text.substr(first);
    if (significant.size() > 12) {
        return std::nullopt;
    }
    std::string digits = "0";
    for (const char16_t c : significant) {
        digits += static_cast<char>(c);
    }
    const long long magnitude = std::strtoll(digits.c_str(), nullptr, base);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::u16string_view Units(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

void Check(const QString& text) {
    const std::optional<std::int32_t> read = windowrules::ReadInteger(Units(text));
    if (read != ReferenceRead(Units(text))) {
        std::abort();
    }
    // Leading spaces never matter.
    if (windowrules::ReadInteger(Units(QStringLiteral("  ") + text)) != read) {
        std::abort();
    }
    // A number written back in plain decimal reads as itself.
    if (read && windowrules::ReadInteger(Units(QString::number(*read))) != read) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64) {
        return 0; // the fields hold three characters; longer texts add nothing new
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    Check(QString::fromUtf8(bytes, length));
    Check(QString::fromLatin1(bytes, length));
    return 0;
}
