/*
 * Parses a field's text in one left-to-right pass over a single index: spaces, sign and base mark
 * each advance it, and the digit loop must then consume everything left. The magnitude is gathered
 * in 64 bits without its sign, which is applied last so that both ends of the 32-bit range can be
 * tested.
 */
#include "windowrules/ReadInteger.h"

#include <cstddef>
#include <limits>

namespace windowrules {
namespace {

int DigitValue(char16_t c, int base) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (base == 16 && c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (base == 16 && c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool IsHexMark(char16_t c) {
    return c == u'x' || c == u'X';
}

} // namespace

std::optional<std::int32_t> ReadInteger(std::u16string_view text) {
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < size && (text[i] == u'$' || IsHexMark(text[i]))) {
        base = 16;
        i += 1;
    } else if (i + 1 < size && text[i] == u'0' && IsHexMark(text[i + 1])) {
        base = 16;
        i += 2;
    }
    if (i >= size) {
        return std::nullopt; // nothing, a lone sign or a lone hexadecimal mark
    }

    // The magnitude may reach 2^31 (the negative bound); beyond that nothing can come back.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // Checking after each digit keeps the magnitude at or below 2^31 before the next
    // multiplication, so even a very long text cannot overflow 64 bits.
    std::int64_t magnitude = 0;
    for (; i < size; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only a positive 2^31 is stopped here: "2147483648" is refused, while "-2147483648" passes.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace windowrules
