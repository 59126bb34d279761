// The menu commands that touch no results: edge snapping and the readme.
#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QList>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>

#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Snap.h"
#include "ui/Announcer.h"
#include "ui/Texts.h"
#include "ui/Ug1_1.h"

namespace ui {

namespace {

// The work area of the screen that holds `frame`, or an empty rectangle when there is no
// screen at all.
QRect WorkAreaHolding(const QRect& frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen* screen : screens) {
        geometries.append(screen->geometry());
    }
    const qsizetype holding = platform::ScreenHolding(frame, geometries);
    return holding < 0 ? QRect() : screens[holding]->availableGeometry();
}

} // namespace

// Snap1 is checkable: the menu bar has already flipped its checked state when this runs.
void TForm1::Snap1Click(QObject* /*Sender*/) {
    const bool state = Snap1->isChecked();
    SetScreenSnap(state);
    SetMenuCaption(Snap1, QString::fromUtf8(state ? texts::kSnapOn : texts::kSnapOff));
    // The new state is heard at once, wherever the keyboard goes next.
    if (QAccessible::isActive()) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent changed(Snap1, checked);
        QAccessible::updateAccessibility(&changed);
    }
    Announce(MainMenu1,
             MenuCaption(Snap1) + QString::fromUtf8(state ? texts::kChecked : texts::kNotChecked));
}

void TForm1::about1Click(QObject* /*Sender*/) {
    const QString folder = context_.folders.CurrentDirectory();
    if (folder.isEmpty()) {
        return; // the current folder has been removed: there is no readme to open
    }
    // At the root the directory already ends with the separator, so the path gets two in a
    // row; the shell does not mind.
    State.ReadmePath = folder + platform::PathSeparator() + QStringLiteral("rm.txt");
    context_.services.OpenDocument(State.ReadmePath);
}

// Edge snapping. On X11 the window manager places the frame itself (a drag by the caption
// bar, a placement of its own) and the window learns of it only afterwards, so the adjustment
// is made here, once the window has arrived: it is moved on to the snapped position. The
// screen whose work area counts is the one that held the window before this move.
QPoint TForm1::SnapTarget(const QRect& frame, const QRect& before) const {
    const QRect workArea = WorkAreaHolding(before);
    if (!screenSnap_ || workArea.isEmpty()) {
        return frame.topLeft();
    }
    return platform::SnapPosition(frame.topLeft(), frame.size(), workArea, snapBuffer_);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    const QRect frame = frameGeometry();
    const QRect before = lastFrame_.isValid() ? lastFrame_ : frame;
    lastFrame_ = frame;
    if (!screenSnap_ || snapping_) {
        return;
    }
    const QPoint snapped = SnapTarget(frame, before);
    if (snapped == frame.topLeft()) {
        return;
    }
    snapping_ = true;
    move(snapped); // frame coordinates
    snapping_ = false;
}

} // namespace ui
