// The text of the error box, in which the application object shows an exception that left an
// event handler.
#pragma once

#include <string>
#include <string_view>

namespace windowrules {

// The message (UTF-8) with a period appended when its last character has a code above that of
// the period (46): none after ".", ")", "!", ",", "-" or a space, one after a letter, a digit or
// any character beyond ASCII. An empty message stays empty.
std::string ErrorBoxText(std::string_view message);

} // namespace windowrules
