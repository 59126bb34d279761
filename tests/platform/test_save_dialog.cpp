// Qt's own save dialog, as the desktop shows it on Linux (and on Windows where the system's
// cannot be shown): what it shows for a request, the default suffix, the creation question,
// the replacement without one, and the dialog kept for its owner. The window's side of the
// seam, with a fake desktop, is in tests/ui/test_report_commands.cpp.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "platform/DesktopServices.h"
#include "platform/QtSaveDialog.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Watchdog.h"

namespace {

using testsupport::ShownBox;

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        request.title = QString::fromUtf8("Спаси и сохрани");
        request.folder = folder.path();
        request.fileName = QStringLiteral("5-3-2024_9-7-3");
        request.defaultSuffix = QStringLiteral("txt");
        request.createQuestion = QString::fromUtf8("Создать файл %1?");
    }

    QString InFolder(const QString& name) const { return folder.path() + u'/' + name; }

    void MakeFile(const QString& name) const {
        QFile file(InFolder(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Types `name` into the dialog's name box, as the user does.
    static void TypeName(QFileDialog& dialog, const QString& name) {
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameBox, nullptr) << "the dialog has no name box";
        nameBox->setText(name);
    }

    QTemporaryDir folder;
    platform::SaveFileRequest request;
    testsupport::FakeServices services;
    QWidget owner;
};

TEST_F(SaveDialogTest, ShowsTheRequestWithTheSettingsOfASaveDialog) {
    request.nameFilters = {QStringLiteral("Text (*.txt)")};
    platform::QtSaveDialog dialog(services, &owner);
    dialog.Prepare(request);

    EXPECT_EQ(dialog.windowTitle(), request.title);
    EXPECT_EQ(dialog.directory(), QDir(folder.path()));
    const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    EXPECT_EQ(nameBox->text(), QStringLiteral("5-3-2024_9-7-3"));
    EXPECT_EQ(dialog.selectedFiles(), QStringList{InFolder("5-3-2024_9-7-3.txt")});
    EXPECT_EQ(dialog.nameFilters(), request.nameFilters);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog)) << "Qt's own widgets";
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.parentWidget(), &owner);
}

TEST_F(SaveDialogTest, ANameWithoutASuffixGetsTheDefaultOne) {
    platform::QtSaveDialog dialog(services, &owner);
    dialog.Prepare(request);
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {{"notes", "notes.txt"}, {"result.log", "result.log"}, {"a.b", "a.b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeName(dialog, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.selectedFiles(), QStringList{InFolder(QString::fromUtf8(c.chosen))});
    }
}

TEST_F(SaveDialogTest, AnExistingFileIsConfirmedWithoutAQuestion) {
    MakeFile(QStringLiteral("old.txt"));
    platform::QtSaveDialog dialog(services, &owner);
    dialog.Prepare(request);
    TypeName(dialog, QStringLiteral("old.txt"));
    dialog.accept(); // an unset yesNoAnswer fails on any question

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(SaveDialogTest, ANewFileIsConfirmedOnlyAfterTheUserAgrees) {
    platform::QtSaveDialog dialog(services, &owner);
    dialog.Prepare(request);
    std::vector<bool> answers = {false, true};
    services.yesNoAnswer = [&](const QString&) {
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    TypeName(dialog, QStringLiteral("fresh"));
    dialog.accept();
    EXPECT_TRUE(accepted.isEmpty()) << "answering No must keep the dialog open";
    dialog.accept();
    EXPECT_EQ(accepted.size(), 1);

    ASSERT_EQ(services.questions.size(), 2u);
    for (const ShownBox& question : services.questions) {
        EXPECT_EQ(question.owner, &dialog);
        EXPECT_EQ(question.title, request.title);
        EXPECT_EQ(question.text, QString::fromUtf8("Создать файл fresh.txt?"));
    }
    EXPECT_EQ(dialog.selectedFiles(), QStringList{InFolder("fresh.txt")});
    EXPECT_FALSE(QFile::exists(InFolder("fresh.txt"))) << "the dialog only names the file";
}

// Qt's own check would keep the dialog open without a word for a name longer than the folder
// allows; once the user agreed to create it, it closes, and the writer says why it cannot be
// saved.
TEST_F(SaveDialogTest, ANameTheSystemCannotTakeStillClosesTheDialogAfterYes) {
    services.yesNoAnswer = [](const QString&) {
        return true;
    };
    const struct {
        QString typed;
        QString chosen;
    } cases[] = {{QString(256, u'n'), QString(256, u'n') + QStringLiteral(".txt")},
                 {QStringLiteral("report\n"), QStringLiteral("report\n.txt")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size());
        services.questions.clear();
        platform::QtSaveDialog dialog(services, &owner);
        dialog.Prepare(request);
        TypeName(dialog, c.typed);
        dialog.accept();

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(services.questions.size(), 1u);
        EXPECT_EQ(dialog.selectedFiles(), QStringList{InFolder(c.chosen)});
    }
}

// The dialog is made once for its owner and opens again as the user left it, with the fresh
// name of each request, never the path confirmed last time.
TEST_F(SaveDialogTest, TheKeptDialogIsPreparedAfreshForEachRequest) {
    QPointer<platform::QtSaveDialog> kept;
    platform::QtSaveDialog& first = platform::PreparedDialog(kept, services, &owner, request);
    first.selectFile(InFolder("chosen.log"));
    first.resize(first.width() + 40, first.height());
    const QSize size = first.size();

    request.fileName = QStringLiteral("5-3-2024_10-9-6");
    platform::QtSaveDialog& again = platform::PreparedDialog(kept, services, &owner, request);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.size(), size);
    EXPECT_EQ(again.selectedFiles(), QStringList{InFolder("5-3-2024_10-9-6.txt")});

    QWidget other;
    platform::QtSaveDialog& another = platform::PreparedDialog(kept, services, &other, request);
    EXPECT_NE(&another, &first);
    EXPECT_EQ(another.parentWidget(), &other);
}

// The desktop's dialog opened for real: a cancel is no file, a confirmed name is its path.
TEST_F(SaveDialogTest, TheDesktopsDialogGivesTheConfirmedPathOrNothing) {
    MakeFile(QStringLiteral("old.txt"));
    platform::DesktopServices desktop;
    owner.show();
    std::optional<QString> cancelled = QStringLiteral("not asked");
    {
        const testsupport::ExpectModal cancel([](QWidget* modal) {
            EXPECT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
            static_cast<QDialog*>(modal)->reject();
        });
        cancelled = desktop.AskSaveFileName(&owner, request);
    }
    EXPECT_EQ(cancelled, std::nullopt);

    std::optional<QString> confirmed;
    {
        const testsupport::ExpectModal confirm([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            TypeName(*dialog, QStringLiteral("old"));
            static_cast<QDialog*>(dialog)->accept();
        });
        confirmed = desktop.AskSaveFileName(&owner, request);
    }
    EXPECT_EQ(confirmed, InFolder("old.txt"));
}

} // namespace
