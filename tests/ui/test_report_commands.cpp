// The two save commands: quick save to the root folder with its confirmation, and the save
// dialog with its proposed name, its creation question and the current directory it leaves.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "report/Report.h"
#include "tests/support/ExampleLines.h"
#include "tests/support/WindowTest.h"
#include "ui/Texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testsupport::ShownBox;

// The quick save's confirmation, naming the folder the file went to as the system writes it.
QString Confirmation(const fs::path& folder) {
    return QString::fromUtf8(ui::texts::kQuickSaved) +
           QFile::decodeName(QByteArray::fromStdString(folder.string()));
}
const QString kDialogTitle = QString::fromUtf8(ui::texts::kSaveDialogTitle);

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the save dialog held when it was shown.
struct DialogSnapshot {
    QString title;
    QString folder;
    QString nameBox;
    QStringList selected;
    QString defaultSuffix;
    QStringList nameFilters;
    QFileDialog::AcceptMode acceptMode;
    QFileDialog::FileMode fileMode;
    bool widgetDialog;
    bool asksBeforeReplacing;
    bool resizable;
};

DialogSnapshot Snapshot(const QFileDialog& dialog) {
    const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return {dialog.windowTitle(),
            dialog.directory().absolutePath(),
            nameBox != nullptr ? nameBox->text() : QStringLiteral("<no name box>"),
            dialog.selectedFiles(),
            dialog.defaultSuffix(),
            dialog.nameFilters(),
            dialog.acceptMode(),
            dialog.fileMode(),
            dialog.testOption(QFileDialog::DontUseNativeDialog),
            !dialog.testOption(QFileDialog::DontConfirmOverwrite),
            dialog.isSizeGripEnabled()};
}

class ReportCommandsTest : public testsupport::WindowTest {
protected:
    // The six lines after start-up ("Chip", 150, 60, 25) in code page 1251, CR LF after each,
    // with the decimal separator in force.
    std::string ChipStartText() const {
        return testsupport::BoxText(testsupport::ExampleLines("Chip 150 60 25"), separator);
    }

    fs::path Home() const { return fs::path(home.path().toStdString()); }
    QString HomeFile(const std::string& name) const {
        return QString::fromStdString((Home() / name).string());
    }

    // Presses OK, as the user does before saving.
    void Calculate() {
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(form->Memo1Text(), ChipStartText());
    }

    // Clicks a command on the menu bar.
    void ClickMenu(QAction* item) {
        ShowWindow();
        const QRect place = form->MainMenu1->actionGeometry(item);
        ASSERT_FALSE(place.isEmpty());
        QTest::mouseClick(form->MainMenu1, Qt::LeftButton, {}, place.center());
    }

    // Whether the window's current directory is `folder`.
    bool InDirectory(const fs::path& folder) const {
        return fs::equivalent(fs::path(folders.current.toStdString()), folder);
    }

    // The name of a folder as the system keeps it, with the closing '/' of a root folder.
    static std::string RootName(const fs::path& folder) { return folder.string() + "/"; }

    // Where the window's current directory was when the test started.
    const fs::path savedDirectory = fs::current_path();
};

// ---- Quick save ----------------------------------------------------------------------

TEST_F(ReportCommandsTest, QuickSaveWritesTheSixLinesToTheRootFolderAndConfirms) {
    Calculate();
    ClickMenu(form->N3);

    EXPECT_EQ(ReadBytes(Home() / "5-3-2024_9-7-3.txt"), ChipStartText());
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
    EXPECT_EQ(form->State.QuickSavePath, (Home() / "5-3-2024_9-7-3.txt").string());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Message);
    EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
    EXPECT_EQ(services.boxes[0].text, Confirmation(Home()));
    EXPECT_EQ(services.boxes[0].owner, form.get());
    // The box and the calculation stay as they were; quick save leaves the directory alone.
    EXPECT_EQ(form->Memo1Text(), ChipStartText());
    EXPECT_TRUE(InDirectory(savedDirectory));
}

TEST_F(ReportCommandsTest, QuickSaveBeforeAnyCalculationWritesAnEmptyFileAndStillConfirms) {
    ClickMenu(form->N3);

    ASSERT_TRUE(fs::is_regular_file(Home() / "5-3-2024_9-7-3.txt"));
    EXPECT_EQ(fs::file_size(Home() / "5-3-2024_9-7-3.txt"), 0u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, Confirmation(Home()));
}

TEST_F(ReportCommandsTest, QuickSaveInTheSameSecondReplacesTheFirstWithoutAQuestion) {
    ClickMenu(form->N3);
    Calculate();
    now += 900ms;
    ClickMenu(form->N3);

    EXPECT_EQ(ReadBytes(Home() / "5-3-2024_9-7-3.txt"), ChipStartText());
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
    EXPECT_EQ(services.boxes.size(), 2u);
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(ReportCommandsTest, EachSaveReadsTheClockOnce) {
    ClickMenu(form->N3);
    EXPECT_EQ(clockReadings, 1);
    services.saveDialogAnswer = [](QFileDialog&) {
        return false;
    };
    ClickMenu(form->N1);
    EXPECT_EQ(clockReadings, 2);
}

TEST_F(ReportCommandsTest, FailedQuickSaveShowsTheErrorAndNoConfirmation) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("5-3-2024_9-7-3.txt")));
    struct Case {
        std::string homeFolder;
        QString error;
    };
    const Case cases[] = {
        {RootName(Home() / "missing"), QStringLiteral("Invalid filename.")},
        {RootName(Home()), QStringLiteral("File access denied.")},
        // No home is known: nothing is written into whatever folder is current.
        {"", QStringLiteral("Invalid filename.")},
    };
    Calculate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homeFolder);
        services.boxes.clear();
        folders.root = c.homeFolder;
        ClickMenu(form->N3);

        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Error);
        EXPECT_EQ(services.boxes[0].text, c.error);
        EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
    }
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
    EXPECT_TRUE(fs::is_directory(Home() / "5-3-2024_9-7-3.txt"));
}

TEST_F(ReportCommandsTest, QuickSaveWritesIntoAHomeWhoseNameIsNotUtf8) {
    // "Дом" in code page 1251: bytes that are no UTF-8 text reach the system unchanged.
    const fs::path folder = Home() / "\xC4\xEE\xEC";
    ASSERT_TRUE(fs::create_directory(folder));
    folders.root = RootName(folder);
    Calculate();
    ClickMenu(form->N3);

    EXPECT_EQ(form->State.QuickSavePath, (folder / "5-3-2024_9-7-3.txt").string());
    EXPECT_EQ(ReadBytes(folder / "5-3-2024_9-7-3.txt"), ChipStartText());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, Confirmation(folder));
}

TEST_F(ReportCommandsTest, QuickSaveConfirmationNamesTheFolderAsTheSystemWritesIt) {
    // The root folder comes with its closing separator (test_paths); the folder is named
    // without it.
    folders.root = RootName(Home());
    ClickMenu(form->N3);

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Message);
    EXPECT_EQ(services.boxes[0].text, QString::fromUtf8(ui::texts::kQuickSaved) + home.path());
}

// ---- The save dialog -----------------------------------------------------------------

TEST_F(ReportCommandsTest, SaveDialogProposesTheTimeStampInTheRootFolderWithItsSettings) {
    std::vector<DialogSnapshot> shown;
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        shown.push_back(Snapshot(dialog));
        return false;
    };
    ClickMenu(form->N1);

    ASSERT_EQ(shown.size(), 1u);
    const DialogSnapshot& dialog = shown[0];
    EXPECT_EQ(dialog.title, kDialogTitle);
    EXPECT_EQ(QDir(dialog.folder), QDir(home.path()));
    EXPECT_EQ(dialog.nameBox, QStringLiteral("5-3-2024_9-7-3"));
    EXPECT_EQ(dialog.selected, QStringList{HomeFile("5-3-2024_9-7-3.txt")});
    EXPECT_EQ(dialog.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(dialog.nameFilters.isEmpty()) << dialog.nameFilters.join(u';').toStdString();
    EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.fileMode, QFileDialog::AnyFile);
    EXPECT_TRUE(dialog.widgetDialog);
    EXPECT_FALSE(dialog.asksBeforeReplacing);
    EXPECT_TRUE(dialog.resizable);
}

TEST_F(ReportCommandsTest, CancelledDialogWritesNothingAndShowsNothing) {
    Calculate();
    services.saveDialogAnswer = [](QFileDialog&) {
        return false;
    };
    ClickMenu(form->N1);

    EXPECT_EQ(services.saveDialogsShown, 1);
    EXPECT_TRUE(Names(Home()).empty());
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_TRUE(InDirectory(savedDirectory));
}

TEST_F(ReportCommandsTest, ConfirmedDialogWritesTheFileAndMovesTheCurrentDirectory) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports")));
    Calculate();
    struct Case {
        std::string chosen; // what the user picks, relative to the home folder
        std::string written;
        std::string folder;
    };
    const Case cases[] = {
        {"", "5-3-2024_9-7-3.txt", ""},                          // the proposed name as it stands
        {"reports/notes", "reports/notes.txt", "reports"},       // no extension: ".txt" is added
        {"reports/result.log", "reports/result.log", "reports"}, // its own extension stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        folders.current = QString::fromStdString(savedDirectory.string());
        services.saveDialogAnswer = [&](QFileDialog& dialog) {
            if (!c.chosen.empty()) {
                dialog.selectFile(HomeFile(c.chosen));
            }
            return true;
        };
        ClickMenu(form->N1);

        EXPECT_EQ(ReadBytes(Home() / c.written), ChipStartText());
        EXPECT_TRUE(InDirectory(Home() / c.folder));
    }
    EXPECT_TRUE(services.boxes.empty()) << "a successful save shows no message";
    EXPECT_EQ(Names(Home()), (std::vector<std::string>{"5-3-2024_9-7-3.txt", "reports"}));
    EXPECT_EQ(Names(Home() / "reports"), (std::vector<std::string>{"notes.txt", "result.log"}));
}

TEST_F(ReportCommandsTest, ConfirmedSaveThatFailsShowsTheErrorAndStillMovesTheDirectory) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports/taken.txt")));
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        dialog.selectFile(HomeFile("reports/taken.txt"));
        return true;
    };
    ClickMenu(form->N1);

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Error);
    EXPECT_EQ(services.boxes[0].text, QStringLiteral("File access denied."));
    EXPECT_TRUE(fs::is_directory(Home() / "reports/taken.txt"));
    EXPECT_TRUE(InDirectory(Home() / "reports"));
}

TEST_F(ReportCommandsTest, OpeningAgainProposesAFreshStemNotTheLastPath) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports")));
    std::vector<DialogSnapshot> shown;
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        shown.push_back(Snapshot(dialog));
        dialog.selectFile(HomeFile("reports/chosen.txt"));
        return true;
    };
    ClickMenu(form->N1);
    now += 1h + 2min + 3s;
    ClickMenu(form->N1);
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        shown.push_back(Snapshot(dialog));
        return false;
    };
    now += 1s;
    ClickMenu(form->N1);

    ASSERT_EQ(shown.size(), 3u);
    const char* stems[] = {"5-3-2024_9-7-3", "5-3-2024_10-9-6", "5-3-2024_10-9-7"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].nameBox, QString::fromLatin1(stems[i]));
        EXPECT_EQ(QDir(shown[i].folder), QDir(home.path()));
        EXPECT_EQ(shown[i].selected, QStringList{HomeFile(std::string(stems[i]) + ".txt")});
    }
}

TEST_F(ReportCommandsTest, ExistingFileIsReplacedWithoutAQuestion) {
    std::ofstream(Home() / "old.txt", std::ios::binary) << std::string(3000, 'o') << "TAIL";
    Calculate();
    bool accepted = false;
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        dialog.selectFile(HomeFile("old.txt"));
        static_cast<QDialog&>(dialog).accept(); // an unset yesNoAnswer fails on any question
        accepted = dialog.result() == QDialog::Accepted;
        return accepted;
    };
    ClickMenu(form->N1);

    EXPECT_TRUE(accepted);
    EXPECT_TRUE(services.questions.empty());
    EXPECT_EQ(ReadBytes(Home() / "old.txt"), ChipStartText());
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(ReportCommandsTest, NewFileIsCreatedOnlyAfterTheUserAgrees) {
    Calculate();
    std::vector<bool> answers = {false, true};
    services.yesNoAnswer = [&](const QString&) {
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    bool openAfterNo = false;
    services.saveDialogAnswer = [&](QFileDialog& dialog) {
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        // The user types a name of a file that does not exist yet and confirms.
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameBox == nullptr) {
            ADD_FAILURE() << "the dialog has no name box";
            return false;
        }
        nameBox->clear();
        QTest::keyClicks(nameBox, QStringLiteral("fresh"));
        static_cast<QDialog&>(dialog).accept();
        openAfterNo = accepted.isEmpty();
        static_cast<QDialog&>(dialog).accept();
        return accepted.size() == 1;
    };
    ClickMenu(form->N1);

    EXPECT_TRUE(openAfterNo) << "answering No must keep the dialog open";
    ASSERT_EQ(services.questions.size(), 2u);
    for (const ShownBox& question : services.questions) {
        EXPECT_EQ(question.title, kDialogTitle);
        EXPECT_EQ(question.owner, form->SaveDialog1);
        EXPECT_EQ(question.text,
                  QString::fromUtf8(ui::texts::kCreateQuestion).arg(QStringLiteral("fresh.txt")));
    }
    EXPECT_EQ(ReadBytes(Home() / "fresh.txt"), ChipStartText());
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(ReportCommandsTest, ANameTheSystemCannotTakeClosesTheDialogAndShowsInvalidFilename) {
    // A name longer than a folder allows (256 letters, and ".txt" added), and one with a line
    // break pasted into it: after the creation question the error box says why, and nothing is
    // written.
    const QString names[] = {QString(256, u'n'), QStringLiteral("report\n")};
    Calculate();
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        services.boxes.clear();
        services.questions.clear();
        services.yesNoAnswer = [](const QString&) {
            return true;
        };
        bool accepted = false;
        services.saveDialogAnswer = [&](QFileDialog& dialog) {
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (nameBox == nullptr) {
                ADD_FAILURE() << "the dialog has no name box";
                return false;
            }
            nameBox->setText(name);
            static_cast<QDialog&>(dialog).accept();
            accepted = dialog.result() == QDialog::Accepted;
            return accepted;
        };
        ClickMenu(form->N1);

        EXPECT_TRUE(accepted) << "the dialog closes once the user agreed to create the file";
        EXPECT_EQ(services.questions.size(), 1u);
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Error);
        EXPECT_EQ(services.boxes[0].text, QStringLiteral("Invalid filename."));
    }
    EXPECT_TRUE(Names(Home()).empty());
}

} // namespace
