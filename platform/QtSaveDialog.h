// Qt's own save dialog, the same on every system: the desktop's save dialog on Linux, and on
// Windows where the system's cannot be shown. Like a system's save dialog with a creation
// prompt, it asks before a file that does not exist yet is created.
#pragma once

#include <QFileDialog>
#include <QPointer>

#include "platform/Services.h"

namespace platform {

class QtSaveDialog : public QFileDialog {
public:
    // The creation question goes through `services`. Prepare sets the dialog up before use.
    QtSaveDialog(Services& services, QWidget* parent);

    // Sets the dialog up for one opening: its settings, the request's folder and the name it
    // proposes (a fresh name every time, never the path confirmed last time).
    void Prepare(const SaveFileRequest& request);

    // Runs the dialog modally: the file the user confirmed, nothing when cancelled.
    std::optional<QString> Ask();

    // Confirms the chosen file; a file that does not exist yet is confirmed only when the
    // user agrees to create it, otherwise the dialog stays open.
    void accept() override;
    // Closes the dialog, and with it the completion list of its name box if that is open:
    // the list is a window of its own and would stay on screen taking the keys.
    void done(int result) override;

private:
    Services& services_;
    QString createQuestion_;
};

// The dialog kept in `kept`, prepared for `request`: made over `owner` the first time it is asked
// for (and again when the owner is another or the dialog is gone), so that it opens again as the
// user left it, with its size and its view. Not made before: a file dialog made with the window,
// with its file-system model and type database, would delay the window and add to its weight.
QtSaveDialog& PreparedDialog(QPointer<QtSaveDialog>& kept, Services& services, QWidget* owner,
                             const SaveFileRequest& request);

} // namespace platform
