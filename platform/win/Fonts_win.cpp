// The system's dialog font on Windows: the one its message boxes use.
#include <windows.h>

#include <QString>

#include "platform/Fonts.h"

namespace platform {

QString SystemDialogFamily() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) == 0) {
        return {};
    }
    return QString::fromWCharArray(metrics.lfMessageFont.lfFaceName);
}

} // namespace platform
