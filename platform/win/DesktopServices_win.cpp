// The desktop's own services on Windows: the system's message boxes (owned by the window, so
// they show above the stay-on-top window and keep it disabled while open), the system's
// Explorer-style save dialog, the system's default beep, and the shell for documents.
#include <windows.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>
#include <optional>
#include <shobjidl.h>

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

// A COM interface pointer, released when it goes out of scope.
template <typename T> class Com {
public:
    Com() = default;
    ~Com() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return pointer_; }
    T** Out() { return &pointer_; }
    T* Get() const { return pointer_; }

private:
    T* pointer_ = nullptr;
};

// The system's save dialog with the settings of the prepared Qt dialog (title, folder, name,
// default extension): it asks before a file that does not exist is created, and not before
// one is replaced. Empty when the user cancels; nothing when the dialog cannot be shown.
std::optional<QString> SystemSaveDialog(QFileDialog& dialog) {
    Com<IFileSaveDialog> save;
    if (FAILED(::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(save.Out())))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    save->GetOptions(&options);
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
    save->SetOptions(options | FOS_CREATEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOREADONLYRETURN |
                     FOS_PATHMUSTEXIST);
    save->SetTitle(Wide(dialog.windowTitle()));
    if (!dialog.defaultSuffix().isEmpty()) {
        save->SetDefaultExtension(Wide(dialog.defaultSuffix()));
    }
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) {
        save->SetFileName(Wide(QFileInfo(chosen.first()).fileName()));
    }
    Com<IShellItem> folder;
    const QString start = QDir::toNativeSeparators(dialog.directory().absolutePath());
    if (SUCCEEDED(
            ::SHCreateItemFromParsingName(Wide(start), nullptr, IID_PPV_ARGS(folder.Out())))) {
        save->SetFolder(folder.Get());
    }
    const HRESULT shown = save->Show(OwnerOf(dialog.parentWidget()));
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        return QString();
    }
    Com<IShellItem> result;
    wchar_t* path = nullptr;
    if (FAILED(shown) || FAILED(save->GetResult(result.Out())) ||
        FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return std::nullopt;
    }
    const QString file = QString::fromWCharArray(path);
    ::CoTaskMemFree(path);
    return file;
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
    if (const std::optional<QString> file = SystemSaveDialog(dialog)) {
        if (file->isEmpty()) {
            return false;
        }
        dialog.selectFile(*file); // where the caller reads the choice
        return true;
    }
    return dialog.exec() == QDialog::Accepted; // Qt's own dialog where the system has none
}

bool DesktopServices::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
    return Box(owner, title, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DesktopServices::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(DocumentUrl(path));
}

} // namespace platform
