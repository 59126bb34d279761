/*
 * Runs Qt's own file dialog for saving and asks before a new file is created. PreparedDialog()
 * reuses or makes the dialog and calls Prepare(), then Ask() runs it. Confirming leads to
 * accept(), which closes the dialog or returns with it still open; closing passes through done().
 */
#include "platform/QtSaveDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>

namespace platform {

QtSaveDialog::QtSaveDialog(Services& services, QWidget* parent)
    : QFileDialog(parent)
    , services_(services) {}

void QtSaveDialog::Prepare(const SaveFileRequest& request) {
    // The overrides of accept() and done() work on Qt's widget dialog, so the native one is
    // switched off.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(request.title);
    setDefaultSuffix(request.defaultSuffix);
    setNameFilters(request.nameFilters);
    setSizeGripEnabled(true);
    setWindowModality(Qt::ApplicationModal);
    createQuestion_ = request.createQuestion;
    // The folder comes first, so that the name is selected in it and not in the folder left from
    // the last opening.
    setDirectory(request.folder);
    selectFile(request.fileName);
}

std::optional<QString> QtSaveDialog::Ask() {
    // exec() returns only when the dialog closes, so a No to the creation question does not end
    // this call.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return files.first();
}

QtSaveDialog& PreparedDialog(QPointer<QtSaveDialog>& kept, Services& services, QWidget* owner,
                             const SaveFileRequest& request) {
    QtSaveDialog* dialog = kept.data();
    // The QPointer turns null by itself when the dialog is deleted with its parent. A dialog made
    // for another owner is only replaced in `kept`; it stays with its own parent.
    if (dialog == nullptr || dialog->parent() != owner) {
        dialog = new QtSaveDialog(services, owner);
        kept = dialog;
    }
    dialog->Prepare(request);
    return *dialog;
}

void QtSaveDialog::accept() {
    const QStringList files = selectedFiles();
    // Only a single name that does not exist leads to the question. An existing file or a folder
    // goes on to QFileDialog::accept() below.
    if (files.size() == 1) {
        const QFileInfo chosen(files.first());
        if (!chosen.exists()) {
            const QString question = createQuestion_.arg(chosen.fileName());
            if (!services_.AskYesNo(this, windowTitle(), question)) {
                return; // the dialog stays open for another choice
            }
            // Agreed: the dialog closes with this name. Qt's own check would keep it open
            // without a word for a name longer than the folder allows; the writer says why
            // such a name cannot be saved.
            Q_EMIT fileSelected(chosen.filePath());
            // QFileDialog::accept() normally sends both signals; it is bypassed here, so they are
            // emitted by hand.
            Q_EMIT filesSelected(files);
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

void QtSaveDialog::done(int result) {
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr && completer->popup()->isVisible()) {
            completer->popup()->hide();
        }
    }
    QFileDialog::done(result);
}

} // namespace platform
