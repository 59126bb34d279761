// The desktop's own services on Windows: the system's message boxes (owned by the window, so
// they show above the stay-on-top window and keep it disabled while open), the system's
// default beep, and the shell for documents.
#include <windows.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QWidget>

#include "platform/DesktopServices.h"

namespace platform {
namespace {

HWND OwnerOf(QWidget* owner) {
    return owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

const wchar_t* Wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

int Box(QWidget* owner, const QString& title, const QString& text, UINT style) {
    return ::MessageBoxW(OwnerOf(owner), Wide(text), Wide(title), style | MB_SETFOREGROUND);
}

} // namespace

void DesktopServices::Beep() {
    ::MessageBeep(MB_OK);
}

void DesktopServices::ShowErrorBox(QWidget* owner, const QString& title, const QString& text) {
    Box(owner, title, text, MB_OK | MB_ICONSTOP);
}

void DesktopServices::ShowMessageBox(QWidget* owner, const QString& title, const QString& text) {
    Box(owner, title, text, MB_OK);
}

bool DesktopServices::ExecSaveDialog(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

bool DesktopServices::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
    return Box(owner, title, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DesktopServices::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(DocumentUrl(path));
}

} // namespace platform
