#include "ui/TComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace ui {

// How the drop-down closes decides when the entry is final. A chosen entry (mouse or Enter)
// hides the drop-down first and selects the entry right after, then reports it as activated;
// Escape, a click elsewhere and the window losing activation hide it and select nothing.
// So a closing only marks the close-up as due: the activation that follows raises it at once,
// and when none follows, a queued call raises it as soon as the current event is done.
//
// The drop-down would choose its entry on a key's shortcut check, which comes before the key's
// press. Qt 6.4's bridge to the screen reader (AT-SPI) holds each key press until the screen
// reader has been notified of it, but not the check: the check of Enter could then choose the
// entry before a Down pressed ahead of it had moved, and the Down would then reach the closed
// list and show another entry than the one applied. So the drop-down chooses on the key's
// press, in order with the keys pressed before it.

namespace {

// The keys with which the open drop-down chooses its entry and closes.
bool ChoosesEntry(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        return true;
    case Qt::Key_Down:
        return (key.modifiers() & Qt::AltModifier) != 0;
    default:
        return false;
    }
}

} // namespace

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { FinishCloseUp(); });
    // The entry shown is also the selected one of the drop-down's list while it is closed,
    // where a screen reader looks for the list's value. The hidden list does not notify it:
    // a screen reader would announce a list with a new selection, as if it had opened.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (view() != nullptr && view()->selectionModel() != nullptr && !droppedDown_) {
            const QSignalBlocker quiet(view()->selectionModel());
            view()->selectionModel()->setCurrentIndex(
                model()->index(index, modelColumn(), rootModelIndex()),
                QItemSelectionModel::ClearAndSelect);
        }
    });
}

TComboBox::~TComboBox() {
    if (popup_ != nullptr) {
        popup_->removeEventFilter(this);
    }
}

// A key or the wheel on the closed list changes the entry shown, and nothing else.
void TComboBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex();
    QComboBox::keyPressEvent(event);
    if (!droppedDown_ && currentIndex() != before) {
        Q_EMIT ChangedWhileClosed();
    }
}

void TComboBox::wheelEvent(QWheelEvent* event) {
    const int before = currentIndex();
    QComboBox::wheelEvent(event);
    if (!droppedDown_ && currentIndex() != before) {
        Q_EMIT ChangedWhileClosed();
    }
}

void TComboBox::showPopup() {
    QComboBox::showPopup();
    if (view() != nullptr) {
        // Installed last, so it sees the drop-down's keys before the drop-down's own filter.
        view()->installEventFilter(this);
    }
    QWidget* popup = view() != nullptr ? view()->window() : nullptr;
    if (popup != popup_) {
        if (popup_ != nullptr) {
            popup_->removeEventFilter(this);
        }
        popup_ = popup;
        if (popup_ != nullptr) {
            popup_->installEventFilter(this);
        }
    }
    droppedDown_ = popup != nullptr && popup->isVisible();
}

void TComboBox::hidePopup() {
    // Qt may call this more than once for one closing, and the window hides the drop-down
    // without it; the flag makes one close-up of each closing.
    const bool wasDroppedDown = droppedDown_;
    droppedDown_ = false;
    QComboBox::hidePopup();
    if (wasDroppedDown) {
        Closed();
    }
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && !passingKey_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        ChoosesEntry(*static_cast<QKeyEvent*>(event))) {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // the drop-down's own key: no shortcut takes it, and its press comes
            return true;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent check(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(),
                        key->isAutoRepeat());
        passingKey_ = true;
        QCoreApplication::sendEvent(view(), &check);
        passingKey_ = false;
        return true;
    }
    if (watched == popup_ && event->type() == QEvent::Hide && droppedDown_) {
        droppedDown_ = false;
        Closed();
    }
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::Closed() {
    closeUpPending_ = true;
    QMetaObject::invokeMethod(this, &TComboBox::FinishCloseUp, Qt::QueuedConnection);
}

void TComboBox::FinishCloseUp() {
    if (!closeUpPending_) {
        return; // already raised, or a selection made while closed
    }
    closeUpPending_ = false;
    Q_EMIT CloseUp();
}

} // namespace ui
