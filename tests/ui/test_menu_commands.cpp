// The menu commands that touch no results: switching edge snapping and opening the readme.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <vector>

#include "platform/Services.h"
#include "tests/support/WindowTest.h"
#include "ui/Texts.h"

namespace {

class MenuCommandsTest : public testsupport::WindowTest {
protected:
    // The work area of the screen the window is on.
    QRect WorkArea() const { return form->screen()->availableGeometry(); }

    // Asks for the window's frame at `position` and lets every event that follows be handled;
    // returns where the frame is then.
    QPoint MoveTo(QPoint position) {
        form->move(position);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return form->frameGeometry().topLeft();
    }

    void ExpectSnapState(bool on, const char* caption) {
        EXPECT_EQ(parts->ScreenSnap(), on);
        EXPECT_EQ(parts->Snap1->isChecked(), on);
        EXPECT_EQ(parts->MenuCaption(parts->Snap1), QString::fromUtf8(caption));
        EXPECT_EQ(parts->Snap1->text(), QStringLiteral("&") + QString::fromUtf8(caption));
        // The other items keep their captions and keys.
        EXPECT_EQ(parts->N1->text(), QString::fromUtf8(ui::texts::kN1Caption));
        EXPECT_EQ(parts->N3->text(), QString::fromUtf8(ui::texts::kN3Caption));
        EXPECT_EQ(parts->about1->text(), QStringLiteral("&about"));
    }
};

// ---- Snap1 -----------------------------------------------------------------------------

TEST_F(MenuCommandsTest, SnapTurnsSnappingOnThenOffAndTheCaptionShowsTheState) {
    {
        SCOPED_TRACE("at start");
        ExpectSnapState(false, ui::texts::kSnapOff);
        EXPECT_EQ(parts->SnapBuffer(), 15);
    }
    parts->Snap1->trigger();
    {
        SCOPED_TRACE("first choice");
        ExpectSnapState(true, ui::texts::kSnapOn);
    }
    parts->Snap1->trigger();
    {
        SCOPED_TRACE("second choice");
        ExpectSnapState(false, ui::texts::kSnapOff);
    }
    parts->Snap1->trigger();
    {
        SCOPED_TRACE("third choice");
        ExpectSnapState(true, ui::texts::kSnapOn);
    }
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(MenuCommandsTest, ClickingSnapOnTheMenuBarSwitchesSnapping) {
    ShowWindow();
    const QPoint snap = parts->MainMenu1->actionGeometry(parts->Snap1).center();
    QTest::mouseClick(parts->MainMenu1, Qt::LeftButton, Qt::NoModifier, snap);
    ExpectSnapState(true, ui::texts::kSnapOn);
    QTest::mouseClick(parts->MainMenu1, Qt::LeftButton, Qt::NoModifier, snap);
    ExpectSnapState(false, ui::texts::kSnapOff);
}

TEST_F(MenuCommandsTest, AltSChoosesSnapAlsoAfterItsCaptionChanged) {
    ShowWindow();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    {
        SCOPED_TRACE("first Alt+S");
        ExpectSnapState(true, ui::texts::kSnapOn);
    }
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    {
        SCOPED_TRACE("second Alt+S");
        ExpectSnapState(false, ui::texts::kSnapOff);
    }
    EXPECT_TRUE(services.openedDocuments.empty());
}

TEST_F(MenuCommandsTest, SwitchingSnappingOnDoesNotMoveTheWindow) {
    ShowWindow();
    const QRect area = WorkArea();
    const QPoint nearCorner = area.topLeft() + QPoint(5, 7);
    ASSERT_EQ(MoveTo(nearCorner), nearCorner) << "with snapping off the window goes where asked";
    parts->Snap1->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->frameGeometry().topLeft(), nearCorner);
    // The next move snaps.
    EXPECT_EQ(MoveTo(nearCorner + QPoint(1, 0)), area.topLeft());
}

struct MoveCase {
    const char* what;
    QPoint requested; // relative to the work area's top-left corner
    QPoint placed;    // likewise
};

// The moves of the table, for a window of outer size `outer` in the work area `area`. The
// offscreen platform shifts a frame that is moved from the screen to a negative coordinate by
// its frame margin, so the cases beyond the left and top edges are left to the tests of
// platform::SnapPosition; beyond the right and bottom edges the window is tried here.
std::vector<MoveCase> EdgeMoves(QSize outer, QRect area) {
    const int right = area.width() - outer.width(); // left edge with the right edge on the area's
    const int bottom = area.height() - outer.height();
    return {
        {"14 inside the left edge", {14, 100}, {0, 100}},
        {"1 inside the left edge", {1, 100}, {0, 100}},
        {"15 inside the left edge", {15, 100}, {15, 100}},
        {"14 inside the top edge", {100, 14}, {100, 0}},
        {"15 inside the top edge", {100, 15}, {100, 15}},
        {"14 inside the right edge", {right - 14, 100}, {right, 100}},
        {"14 beyond the right edge", {right + 14, 100}, {right, 100}},
        {"15 inside the right edge", {right - 15, 100}, {right - 15, 100}},
        {"15 beyond the right edge", {right + 15, 100}, {right + 15, 100}},
        {"14 inside the bottom edge", {100, bottom - 14}, {100, bottom}},
        {"14 below the bottom edge", {100, bottom + 14}, {100, bottom}},
        {"15 inside the bottom edge", {100, bottom - 15}, {100, bottom - 15}},
        {"15 below the bottom edge", {100, bottom + 15}, {100, bottom + 15}},
        {"near the top-left corner", {3, 9}, {0, 0}},
        {"near the bottom-right corner", {right + 3, bottom - 3}, {right, bottom}},
        {"far from every edge", {100, 100}, {100, 100}},
    };
}

TEST_F(MenuCommandsTest, WithSnappingOnAMoveNearAnEdgeLandsOnItWithTheSizeKept) {
    ShowWindow();
    parts->Snap1->trigger();
    const QRect area = WorkArea();
    const QSize outer = form->frameGeometry().size();
    const QSize client = form->size();
    for (const MoveCase& c : EdgeMoves(outer, area)) {
        SCOPED_TRACE(c.what);
        MoveTo(area.topLeft() + QPoint(200, 200)); // a start away from every edge
        const QPoint placed = MoveTo(area.topLeft() + c.requested);
        EXPECT_EQ(placed, area.topLeft() + c.placed);
        EXPECT_EQ(form->pos(), placed);
        EXPECT_EQ(form->frameGeometry().size(), outer);
        EXPECT_EQ(form->size(), client);
    }
}

TEST_F(MenuCommandsTest, AMoveToTheOriginIsCarriedOutUnchanged) {
    ShowWindow();
    parts->Snap1->trigger();
    MoveTo({200, 200});
    EXPECT_EQ(MoveTo({0, 0}), QPoint(0, 0));
}

TEST_F(MenuCommandsTest, WithSnappingOffTheWindowGoesWhereAskedEvenPartlyOffTheScreen) {
    ShowWindow();
    parts->Snap1->trigger();
    parts->Snap1->trigger(); // on, then off again
    ASSERT_FALSE(parts->ScreenSnap());
    const QRect area = WorkArea();
    std::vector<MoveCase> cases = EdgeMoves(form->frameGeometry().size(), area);
    cases.push_back(
        {"partly off the right and bottom", {area.width() - 40, area.height() - 30}, {}});
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoveTo(area.topLeft() + c.requested), area.topLeft() + c.requested);
    }
}

// ---- about1 ----------------------------------------------------------------------------

TEST_F(MenuCommandsTest, AboutOpensRmTxtOfTheCurrentDirectoryEachTimeAnew) {
    QTemporaryDir started;
    QTemporaryDir savedInto;
    ASSERT_TRUE(started.isValid());
    ASSERT_TRUE(savedInto.isValid());
    folders.current = started.path();
    const QString firstPath = started.path() + QStringLiteral("/rm.txt");
    ASSERT_FALSE(QFile::exists(firstPath)) << "nothing checks that the readme exists";
    EXPECT_TRUE(parts->State.ReadmePath.isEmpty());

    parts->about1->trigger();
    ASSERT_EQ(services.openedDocuments.size(), 1U);
    EXPECT_EQ(services.openedDocuments[0], firstPath);
    EXPECT_EQ(parts->State.ReadmePath, firstPath);

    // Asked again, it asks the desktop again.
    parts->about1->trigger();
    ASSERT_EQ(services.openedDocuments.size(), 2U);
    EXPECT_EQ(services.openedDocuments[1], firstPath);

    // A confirmed save moves the current directory to the folder saved into; the readme is
    // then looked for there.
    ASSERT_TRUE(folders.SetCurrentDirectory(savedInto.path()));
    parts->about1->trigger();
    const QString secondPath = savedInto.path() + QStringLiteral("/rm.txt");
    ASSERT_EQ(services.openedDocuments.size(), 3U);
    EXPECT_EQ(services.openedDocuments[2], secondPath);
    EXPECT_EQ(parts->State.ReadmePath, secondPath);

    EXPECT_TRUE(services.boxes.empty()) << "the command shows nothing of its own";
    EXPECT_EQ(services.beeps, 0);
    EXPECT_FALSE(parts->ScreenSnap());
}

TEST_F(MenuCommandsTest, AboutAtTheRootPutsTwoSeparatorsBeforeTheFileName) {
    folders.current = QStringLiteral("/"); // as the system reports the root (test_paths)
    parts->about1->trigger();
    ASSERT_EQ(services.openedDocuments.size(), 1U);
    EXPECT_EQ(services.openedDocuments[0], QStringLiteral("//rm.txt"));
    EXPECT_EQ(parts->State.ReadmePath, QStringLiteral("//rm.txt"));
}

TEST_F(MenuCommandsTest, AboutOpensNothingWhenTheCurrentFolderIsGone) {
    folders.current.clear(); // as the system reports a removed folder (test_paths)

    parts->about1->trigger();
    EXPECT_TRUE(services.openedDocuments.empty());
    EXPECT_TRUE(parts->State.ReadmePath.isEmpty());
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(MenuCommandsTest, AltAChoosesAbout) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    folders.current = folder.path();
    ShowWindow();
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(services.openedDocuments.size(), 1U);
    EXPECT_EQ(services.openedDocuments[0], folder.path() + QStringLiteral("/rm.txt"));
    EXPECT_FALSE(parts->ScreenSnap()) << "Alt+A chooses nothing else";
}

TEST(DocumentUrl, NamesTheLocalFileAlsoWithDoubledSeparators) {
    // The readme at the root has two separators before its name; the desktop must still be
    // asked for the local file, not for "rm.txt" on a host of that name.
    struct Case {
        const char* path;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"//rm.txt", "/rm.txt"},
        {"/home/user//rm.txt", "/home/user/rm.txt"},
        {"/home/user/rm.txt", "/home/user/rm.txt"},
        {"/home/user/Мои документы/rm.txt", "/home/user/Мои документы/rm.txt"},
        {"/tmp/a#b?c/rm.txt", "/tmp/a#b?c/rm.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QUrl url = platform::DocumentUrl(QString::fromUtf8(c.path));
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.host().isEmpty());
        EXPECT_EQ(url.toLocalFile(), QString::fromUtf8(c.file));
    }
}

} // namespace
