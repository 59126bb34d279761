// The two save commands: quick save to the root folder with its confirmation, and the save
// dialog with its proposed name, its creation question and the current directory it leaves.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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
        QTest::mouseClick(parts->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(parts->Memo1Text(), ChipStartText());
    }

    // Clicks a command on the menu bar.
    void ClickMenu(QAction* item) {
        ShowWindow();
        const QRect place = parts->MainMenu1->actionGeometry(item);
        ASSERT_FALSE(place.isEmpty());
        QTest::mouseClick(parts->MainMenu1, Qt::LeftButton, {}, place.center());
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
    ClickMenu(parts->N3);

    EXPECT_EQ(ReadBytes(Home() / "5-3-2024_9-7-3.txt"), ChipStartText());
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
    EXPECT_EQ(parts->State.QuickSavePath, (Home() / "5-3-2024_9-7-3.txt").string());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Message);
    EXPECT_EQ(services.boxes[0].title, platform::ApplicationTitle());
    EXPECT_EQ(services.boxes[0].text, Confirmation(Home()));
    EXPECT_EQ(services.boxes[0].owner, form.get());
    // The box and the calculation stay as they were; quick save leaves the directory alone.
    EXPECT_EQ(parts->Memo1Text(), ChipStartText());
    EXPECT_TRUE(InDirectory(savedDirectory));
}

TEST_F(ReportCommandsTest, QuickSaveBeforeAnyCalculationWritesAnEmptyFileAndStillConfirms) {
    ClickMenu(parts->N3);

    ASSERT_TRUE(fs::is_regular_file(Home() / "5-3-2024_9-7-3.txt"));
    EXPECT_EQ(fs::file_size(Home() / "5-3-2024_9-7-3.txt"), 0u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, Confirmation(Home()));
}

TEST_F(ReportCommandsTest, QuickSaveInTheSameSecondReplacesTheFirstWithoutAQuestion) {
    ClickMenu(parts->N3);
    Calculate();
    now += 900ms;
    ClickMenu(parts->N3);

    EXPECT_EQ(ReadBytes(Home() / "5-3-2024_9-7-3.txt"), ChipStartText());
    EXPECT_EQ(Names(Home()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
    EXPECT_EQ(services.boxes.size(), 2u);
    EXPECT_TRUE(services.questions.empty());
}

TEST_F(ReportCommandsTest, EachSaveReadsTheClockOnce) {
    ClickMenu(parts->N3);
    EXPECT_EQ(clockReadings, 1);
    services.saveDialogAnswer = [](const platform::SaveFileRequest&) {
        return std::nullopt;
    };
    ClickMenu(parts->N1);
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
        ClickMenu(parts->N3);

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
    ClickMenu(parts->N3);

    EXPECT_EQ(parts->State.QuickSavePath, (folder / "5-3-2024_9-7-3.txt").string());
    EXPECT_EQ(ReadBytes(folder / "5-3-2024_9-7-3.txt"), ChipStartText());
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, Confirmation(folder));
}

TEST_F(ReportCommandsTest, QuickSaveConfirmationNamesTheFolderAsTheSystemWritesIt) {
    // The root folder comes with its closing separator (test_paths); the folder is named
    // without it.
    folders.root = RootName(Home());
    ClickMenu(parts->N3);

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Message);
    EXPECT_EQ(services.boxes[0].text, QString::fromUtf8(ui::texts::kQuickSaved) + home.path());
}

// ---- The save dialog -----------------------------------------------------------------
// What the dialog itself does with a name (the default suffix, the creation question) is
// platform::QtSaveDialog's, tested in tests/platform/test_save_dialog.cpp; here the desktop's
// answer is the fake's.

TEST_F(ReportCommandsTest, SaveDialogProposesTheTimeStampInTheRootFolderWithItsSettings) {
    services.saveDialogAnswer = [](const platform::SaveFileRequest&) {
        return std::nullopt;
    };
    ClickMenu(parts->N1);

    ASSERT_EQ(services.saveDialogs.size(), 1u);
    EXPECT_EQ(services.saveDialogs[0].owner, form.get());
    const platform::SaveFileRequest& asked = services.saveDialogs[0].request;
    EXPECT_EQ(asked.title, kDialogTitle);
    EXPECT_EQ(QDir(asked.folder), QDir(home.path()));
    EXPECT_EQ(asked.fileName, QStringLiteral("5-3-2024_9-7-3"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(asked.nameFilters.isEmpty()) << asked.nameFilters.join(u';').toStdString();
    EXPECT_EQ(asked.createQuestion, QString::fromUtf8(ui::texts::kCreateQuestion));
}

TEST_F(ReportCommandsTest, CancelledDialogWritesNothingAndShowsNothing) {
    Calculate();
    services.saveDialogAnswer = [](const platform::SaveFileRequest&) {
        return std::nullopt;
    };
    ClickMenu(parts->N1);

    EXPECT_EQ(services.saveDialogs.size(), 1u);
    EXPECT_TRUE(Names(Home()).empty());
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_TRUE(InDirectory(savedDirectory));
}

TEST_F(ReportCommandsTest, ConfirmedDialogWritesTheFileAndMovesTheCurrentDirectory) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports")));
    std::ofstream(Home() / "reports/old.log", std::ios::binary) << std::string(3000, 'o');
    Calculate();
    struct Case {
        std::string chosen; // the file the user confirms, relative to the home folder
        std::string folder;
    };
    const Case cases[] = {
        {"5-3-2024_9-7-3.txt", ""},        // the proposed name as it stands
        {"reports/result.log", "reports"}, // a new file in another folder
        {"reports/old.log", "reports"},    // an existing file is replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        folders.current = QString::fromStdString(savedDirectory.string());
        services.saveDialogAnswer = [&](const platform::SaveFileRequest&) {
            return HomeFile(c.chosen);
        };
        ClickMenu(parts->N1);

        EXPECT_EQ(ReadBytes(Home() / c.chosen), ChipStartText());
        EXPECT_TRUE(InDirectory(Home() / c.folder));
    }
    EXPECT_TRUE(services.boxes.empty()) << "a successful save shows no message";
    EXPECT_EQ(Names(Home()), (std::vector<std::string>{"5-3-2024_9-7-3.txt", "reports"}));
    EXPECT_EQ(Names(Home() / "reports"), (std::vector<std::string>{"old.log", "result.log"}));
}

TEST_F(ReportCommandsTest, ConfirmedSaveThatFailsShowsTheErrorAndStillMovesTheDirectory) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports/taken.txt")));
    services.saveDialogAnswer = [&](const platform::SaveFileRequest&) {
        return HomeFile("reports/taken.txt");
    };
    ClickMenu(parts->N1);

    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Error);
    EXPECT_EQ(services.boxes[0].text, QStringLiteral("File access denied."));
    EXPECT_TRUE(fs::is_directory(Home() / "reports/taken.txt"));
    EXPECT_TRUE(InDirectory(Home() / "reports"));
}

TEST_F(ReportCommandsTest, OpeningAgainProposesAFreshStemNotTheLastPath) {
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("reports")));
    services.saveDialogAnswer = [&](const platform::SaveFileRequest&) {
        return HomeFile("reports/chosen.txt");
    };
    ClickMenu(parts->N1);
    now += 1h + 2min + 3s;
    ClickMenu(parts->N1);
    services.saveDialogAnswer = [&](const platform::SaveFileRequest&) {
        return std::nullopt;
    };
    now += 1s;
    ClickMenu(parts->N1);

    ASSERT_EQ(services.saveDialogs.size(), 3u);
    const char* stems[] = {"5-3-2024_9-7-3", "5-3-2024_10-9-6", "5-3-2024_10-9-7"};
    for (std::size_t i = 0; i < services.saveDialogs.size(); ++i) {
        SCOPED_TRACE(i);
        const platform::SaveFileRequest& asked = services.saveDialogs[i].request;
        EXPECT_EQ(asked.fileName, QString::fromLatin1(stems[i]));
        EXPECT_EQ(QDir(asked.folder), QDir(home.path()));
    }
}

TEST_F(ReportCommandsTest, ANameTheSystemCannotTakeShowsInvalidFilename) {
    // A name longer than a folder allows (256 letters, and ".txt" added), and one with a line
    // break pasted into it, as Qt's dialog confirms them once the user agreed to create the
    // file: the error box says why, and nothing is written.
    const QString names[] = {QString(256, u'n') + QStringLiteral(".txt"),
                             QStringLiteral("report\n.txt")};
    Calculate();
    for (const QString& name : names) {
        SCOPED_TRACE(name.size());
        services.boxes.clear();
        services.saveDialogAnswer = [&](const platform::SaveFileRequest&) {
            return home.path() + u'/' + name;
        };
        ClickMenu(parts->N1);

        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_EQ(services.boxes[0].kind, ShownBox::Kind::Error);
        EXPECT_EQ(services.boxes[0].text, QStringLiteral("Invalid filename."));
    }
    EXPECT_TRUE(Names(Home()).empty());
}

} // namespace
