#include "ui/MenuBarKeyboard.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace ui {

MenuBarKeyboard::MenuBarKeyboard(QMainWindow* window, QMenuBar* bar,
                                 std::initializer_list<QWidget*> controls)
    : QObject(window)
    , window_(window)
    , bar_(bar) {
    // Connected after the handlers, so that each runs once its command is done.
    for (QAction* item : bar_->actions()) {
        connect(item, &QAction::triggered, this, &MenuBarKeyboard::MenuCommandDone);
    }

    // F10 enters the menu bar as a tap of Alt does, and leaves it again.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window_);
    connect(f10, &QShortcut::activated, this, &MenuBarKeyboard::EnterMenuBar);
    // Which control had the focus last, for the keyboard's return from the menu bar.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* /*old*/, QWidget* now) {
        if (now != nullptr && now != bar_ && now->window() == window_) {
            lastControl_ = now;
        }
    });

    for (QWidget* control : controls) {
        control->installEventFilter(this);
    }
    bar_->installEventFilter(this);
}

// The menu bar's keyboard mode is the one a tap of Alt gives (the first item highlighted, the
// arrows moving along the bar, Escape leaving it with the focus back where it was); Qt enters
// it only on that tap, so F10 gives the focused control the same tap.
void MenuBarKeyboard::EnterMenuBar() {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window_;
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &altDown);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &altUp);
}

// A command chosen from the keyboard runs while the menu bar holds the focus; one that opened
// a box or a dialog leaves it there when it ends (the box gives the focus back to the bar).
// Once the menu bar has finished with the command, the control that had the focus before the
// menu was entered gets it back, as it does after a command that opened nothing.
void MenuBarKeyboard::MenuCommandDone() {
    // An access key, or a click, chooses the command while the keyboard stays in the control;
    // the screen reader, though, went to the item and stays there until notified of the
    // focus.
    if (window_->focusWidget() != bar_) {
        handBackPending_ = true;
        // The access key's Alt is still to be let go of; a screen reader that holds keys may
        // pass its release on only after the bar has let go of the item, and the bar then
        // takes it for a tap of Alt. That one release is watched for.
        altReleasePending_ = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (handBackPending_) {
                HandBackAfterCommand();
                return;
            }
            QWidget* control = lastControl_.data();
            if (window_->focusWidget() != bar_ || bar_->activeAction() != nullptr ||
                control == nullptr || !control->isVisible() || !control->isEnabled()) {
                return;
            }
            control->setFocus(Qt::MenuBarFocusReason);
        },
        Qt::QueuedConnection);
}

// Once the menu bar has let go of an item chosen by its access key, the screen reader is
// notified of the focus, the control that has the keyboard. The bar keeps the item highlighted
// a moment; and where the Alt of the access key reaches the bar only after the command (Qt
// 6.4's bridge to the screen reader holds keys until the screen reader has seen them), the bar
// takes it for a tap of Alt and takes the keyboard: it is sent back to the control as Escape
// would.
void MenuBarKeyboard::HandBackAfterCommand() {
    if (!handBackPending_) {
        return;
    }
    QWidget* control = window_->focusWidget();
    if (control == bar_) {
        handBackPending_ = false;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &escape);
        QWidget* last = lastControl_.data();
        if (window_->focusWidget() == bar_ && last != nullptr && last->isVisible() &&
            last->isEnabled()) {
            last->setFocus(Qt::MenuBarFocusReason);
        }
        return;
    }
    if (bar_->activeAction() != nullptr) {
        return; // still highlighted: its timer comes
    }
    handBackPending_ = false;
    if (control == nullptr || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent focused(control, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

bool MenuBarKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && altReleasePending_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        // The access key's own Alt, let go of: if the bar took the keyboard for it, the
        // keyboard goes back; either way the screen reader is notified of the focus.
        altReleasePending_ = false;
        handBackPending_ = true;
        QMetaObject::invokeMethod(this, &MenuBarKeyboard::HandBackAfterCommand,
                                  Qt::QueuedConnection);
    }
    if (watched == bar_ && handBackPending_ &&
        (event->type() == QEvent::Timer || event->type() == QEvent::FocusIn)) {
        // The menu bar lets go of an item chosen by its access key on a timer of its own, or
        // takes the keyboard for the access key's Alt.
        QMetaObject::invokeMethod(this, &MenuBarKeyboard::HandBackAfterCommand,
                                  Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
