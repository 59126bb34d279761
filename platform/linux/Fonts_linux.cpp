// Systems without a dialog font of their own: the desktop's default font is the dialog font.
#include "platform/Fonts.h"

namespace platform {

QString SystemDialogFamily() {
    return {};
}

} // namespace platform
