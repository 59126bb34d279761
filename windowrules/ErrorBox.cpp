#include "windowrules/ErrorBox.h"

namespace windowrules {

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // The last byte of a character beyond ASCII is 0x80 or above in UTF-8, as its code is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

} // namespace windowrules
