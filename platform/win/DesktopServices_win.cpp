// The desktop's own services on Windows: the system's message boxes (owned by the window, so
// they show above the stay-on-top window and keep it disabled while open), the system's
// Explorer-style save dialog, the system's default beep, and the shell for documents.
#include <windows.h>

#include <QDesktopServices>
#include <QDir>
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

// The name the request proposes as Qt's dialog would confirm it: with the default suffix where
// the name has no suffix of its own and is not a folder's.
QString ProposedName(const SaveFileRequest& request) {
    QString name = request.fileName;
    if (!request.defaultSuffix.isEmpty() && !name.contains(QLatin1Char('.')) &&
        !QFileInfo(QDir(request.folder).filePath(name)).isDir()) {
        name += QLatin1Char('.') + request.defaultSuffix;
    }
    return name;
}

// The system's save dialog with the request's title, folder, name and default extension: it
// asks before a file that does not exist is created, and not before one is replaced. Empty
// when the user cancels; nothing when the dialog cannot be shown.
std::optional<QString> SystemSaveDialog(QWidget* owner, const SaveFileRequest& request) {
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
    save->SetTitle(Wide(request.title));
    if (!request.defaultSuffix.isEmpty()) {
        save->SetDefaultExtension(Wide(request.defaultSuffix));
    }
    const QString name = ProposedName(request);
    if (!name.isEmpty()) {
        save->SetFileName(Wide(QFileInfo(name).fileName()));
    }
    Com<IShellItem> folder;
    const QString start = QDir::toNativeSeparators(QDir(request.folder).absolutePath());
    if (SUCCEEDED(
            ::SHCreateItemFromParsingName(Wide(start), nullptr, IID_PPV_ARGS(folder.Out())))) {
        save->SetFolder(folder.Get());
    }
    const HRESULT shown = save->Show(OwnerOf(owner));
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

std::optional<QString> DesktopServices::AskSaveFileName(QWidget* owner,
                                                        const SaveFileRequest& request) {
    if (const std::optional<QString> file = SystemSaveDialog(owner, request)) {
        if (file->isEmpty()) {
            return std::nullopt;
        }
        return QDir::fromNativeSeparators(*file); // as Qt's dialog gives a path
    }
    // Qt's own dialog where the system has none.
    return PreparedDialog(saveDialog_, *this, owner, request).Ask();
}

bool DesktopServices::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
    return Box(owner, title, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DesktopServices::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(DocumentUrl(path));
}

} // namespace platform
