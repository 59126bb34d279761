// The system's dialog font on Windows: the face its message boxes are drawn with.
#include <windows.h>

#include <QString>

#include "platform/Fonts.h"

namespace platform {

// The message boxes' font as the system draws it: the face it chose for the name it keeps,
// which differs where that name is a substitute ("MS Shell Dlg") or a family that is not
// installed (a Wine without its own fonts still names Tahoma, and draws a sans-serif face
// of the system's).
QString SystemDialogFamily() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) == 0) {
        return {};
    }
    QString family = QString::fromWCharArray(metrics.lfMessageFont.lfFaceName);
    HDC screen = ::GetDC(nullptr);
    HFONT font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (screen != nullptr && font != nullptr) {
        HGDIOBJ previous = ::SelectObject(screen, font);
        wchar_t face[LF_FACESIZE] = {};
        if (::GetTextFaceW(screen, LF_FACESIZE, face) > 0) {
            family = QString::fromWCharArray(face);
        }
        ::SelectObject(screen, previous);
    }
    if (font != nullptr) {
        ::DeleteObject(font);
    }
    if (screen != nullptr) {
        ::ReleaseDC(nullptr, screen);
    }
    return family;
}

} // namespace platform
