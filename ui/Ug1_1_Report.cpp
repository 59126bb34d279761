// The two save commands of the menu and the save dialog they use.
#include "ui/Ug1_1.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "report/Report.h"
#include "ui/TSaveDialog.h"
#include "ui/Texts.h"

namespace ui {
namespace {

// The dialog's fixed settings, applied before every opening.
void PrepareSaveDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QString::fromUtf8(texts::kSaveDialogTitle));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters({});
    dialog.setSizeGripEnabled(true);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// A folder path that ends with a separator as the system writes the folder: without it,
// except at a root ("/", "c:\").
QString FolderAsWritten(QString folder) {
    const auto separator = [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\');
    };
    if (folder.size() > 1 && separator(folder.back()) &&
        folder[folder.size() - 2] != QLatin1Char(':')) {
        folder.chop(1);
    }
    return QDir::toNativeSeparators(folder);
}

} // namespace

TSaveDialog::TSaveDialog(platform::Services& services, QWidget* parent)
    : QFileDialog(parent)
    , services_(services) {
    PrepareSaveDialog(*this);
}

void TSaveDialog::accept() {
    const QStringList files = selectedFiles();
    if (files.size() == 1) {
        const QFileInfo chosen(files.first());
        if (!chosen.exists()) {
            const QString question =
                QString::fromUtf8(texts::kCreateQuestion).arg(chosen.fileName());
            if (!services_.AskYesNo(this, windowTitle(), question)) {
                return; // the dialog stays open for another choice
            }
            // Agreed: the dialog closes with this name. Qt's own check would keep it open
            // without a word for a name longer than the folder allows; the writer says why
            // such a name cannot be saved.
            Q_EMIT fileSelected(chosen.filePath());
            Q_EMIT filesSelected(files);
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

void TSaveDialog::done(int result) {
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr && completer->popup()->isVisible()) {
            completer->popup()->hide();
        }
    }
    QFileDialog::done(result);
}

void TForm1::N1Click(QObject* /*Sender*/) {
    if (SaveDialog1 == nullptr) {
        SaveDialog1 = new TSaveDialog(context_.services, this);
    }
    PrepareSaveDialog(*SaveDialog1);
    SaveDialog1->setDirectory(context_.folders.RootFolder());
    // A fresh name every time, never the path confirmed last time.
    SaveDialog1->selectFile(QString::fromStdString(report::TimeStampName(context_.now())));
    if (!context_.services.ExecSaveDialog(*SaveDialog1)) {
        return;
    }
    const QStringList files = SaveDialog1->selectedFiles();
    if (files.isEmpty()) {
        return;
    }
    const QString chosen = files.first();
    // Confirming the dialog moves the current directory to the chosen folder (the readme is
    // looked for there), whether or not the file can then be written.
    context_.folders.SetCurrentDirectory(QFileInfo(chosen).absolutePath());
    report::WriteReportFile(platform::NativePath(chosen), Memo1Text());
}

void TForm1::N3Click(QObject* /*Sender*/) {
    const std::string root = context_.folders.RootFolderPath();
    if (root.empty()) {
        // No home folder is known: a bare name would land in whatever folder is current.
        throw report::EInOutError(ENOENT, report::InOutErrorMessage(ENOENT));
    }
    State.QuickSavePath = root + report::TimeStampName(context_.now()) + ".txt";
    report::WriteReportFile(State.QuickSavePath, Memo1Text());
    // The confirmation names the folder the file went to, so that it can be found.
    context_.services.ShowMessageBox(this, platform::ApplicationTitle(),
                                     QString::fromUtf8(texts::kQuickSaved) +
                                         FolderAsWritten(context_.folders.RootFolder()));
}

} // namespace ui
