// The two save commands of the menu.
#include "ui/Ug1_1.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "report/Report.h"
#include "ui/Texts.h"

namespace ui {
namespace {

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

void TForm1::N1Click(QObject* /*Sender*/) {
    // What the window asks of its save dialog, SaveDialog1: a fresh name every time, never the
    // path confirmed last time.
    const platform::SaveFileRequest SaveDialog1{
        .title = QString::fromUtf8(texts::kSaveDialogTitle),
        .folder = context_.folders.HomeFolder(),
        .fileName = QString::fromStdString(report::TimeStampName(context_.now())),
        .defaultSuffix = QStringLiteral("txt"),
        .nameFilters = {},
        .createQuestion = QString::fromUtf8(texts::kCreateQuestion),
    };
    const std::optional<QString> file = context_.services.AskSaveFileName(this, SaveDialog1);
    if (!file) {
        return;
    }
    const QString& chosen = *file;
    // Confirming the dialog moves the current directory to the chosen folder (the readme is
    // looked for there), whether or not the file can then be written.
    context_.folders.SetCurrentDirectory(QFileInfo(chosen).absolutePath());
    report::WriteReportFile(platform::NativePath(chosen), Memo1Text());
}

void TForm1::N3Click(QObject* /*Sender*/) {
    const std::string root = context_.folders.HomeFolderPath();
    if (root.empty()) {
        // No home folder is known: a bare name would land in whatever folder is current.
        throw report::EInOutError(ENOENT, report::InOutErrorMessage(ENOENT));
    }
    State.QuickSavePath = root + report::TimeStampName(context_.now()) + ".txt";
    report::WriteReportFile(State.QuickSavePath, Memo1Text());
    // The confirmation names the folder the file went to, so that it can be found.
    context_.services.ShowMessageBox(this, platform::ApplicationTitle(),
                                     QString::fromUtf8(texts::kQuickSaved) +
                                         FolderAsWritten(context_.folders.HomeFolder()));
}

} // namespace ui
