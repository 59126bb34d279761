// The window's own texts, which the web edition shares: they stand in windowrules/Texts.h, and
// the window's code names them texts::kCaption and so on.
#pragma once

#include "windowrules/Texts.h"

namespace ui {
namespace texts = windowrules::texts;
} // namespace ui
