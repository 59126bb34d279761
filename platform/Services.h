// The seams between the window and the desktop: everything that makes a sound, opens a
// modal box or hands a file to another program goes through here, so that window tests can
// answer the boxes and read what they showed instead of blocking in a nested event loop.
//
// Services is an interface: the desktop's own implementation is DesktopServices
// (platform/DesktopServices.h), and a test's stand-in must give every member, so a seam
// added here without its fake does not compile. The window is handed the one it uses
// (ui/Context.h); nothing here is global.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

namespace platform {

// What a window asks of the save dialog: each system shows its own dialog with these.
struct SaveFileRequest {
    QString title;           // the dialog's caption
    QString folder;          // the folder it opens in
    QString fileName;        // the name it proposes, in that folder
    QString defaultSuffix;   // added to a name given without one ("txt": "notes" is "notes.txt")
    QStringList nameFilters; // the filters offered; none: every file is listed
    // Asked, with Yes and No, before a file that does not exist yet is created; "%1" stands for
    // the file's name. Where the system's own dialog asks, it asks in its own words.
    QString createQuestion;
};

class Services {
public:
    virtual ~Services() = default;

    // The system's default beep.
    virtual void Beep() = 0;
    // The error box: stop icon, one OK button, modal, owned by the main window.
    virtual void ShowErrorBox(QWidget* owner, const QString& title, const QString& text) = 0;
    // The simple message box: no icon, one OK button that Enter and Esc both press.
    virtual void ShowMessageBox(QWidget* owner, const QString& title, const QString& text) = 0;
    // The save dialog, modal over its owner: the path of the file the user confirmed, nothing
    // when the dialog is cancelled. It asks before a file that does not exist yet is created
    // (the dialog stays open on No) and never before one is replaced.
    virtual std::optional<QString> AskSaveFileName(QWidget* owner,
                                                   const SaveFileRequest& request) = 0;
    // A question with Yes and No buttons, modal over its owner; true for Yes.
    virtual bool AskYesNo(QWidget* owner, const QString& title, const QString& text) = 0;
    // Opens a document with the desktop's default application; the outcome is not reported.
    virtual void OpenDocument(const QString& path) = 0;
};

// The URL under which the desktop is asked to open the local file `path`. Doubled separators
// name the same folders as single ones; a path that starts with two would otherwise be taken
// for a file on another host ("//host/file").
QUrl DocumentUrl(const QString& path);

} // namespace platform
