/*
 * An application-wide event filter catches the Show event of each modal top-level widget and looks
 * at one shared pointer, `expected`. If a guard is registered there, the window goes to that
 * guard's answer; otherwise the test fails and the window is closed. A guard registers itself when
 * constructed, is unregistered as soon as a window claims it, and reports at destruction if no
 * window was handed over.
 */
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <gtest/gtest.h>

namespace testsupport {
namespace {

ExpectModal* expected = nullptr;

class Watchdog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal()) {
                Shown(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A modal window is being shown: its own event loop is about to run. What is done with
    // it is posted to that loop, so it runs there once the window is up.
    static void Shown(QWidget* modal) {
        QPointer<QWidget> window(modal);
        if (ExpectModal* owner = expected) {
            // Cleared before the answer runs, so one guard covers one window: a second box opened
            // from inside the answer counts as unexpected unless another guard is made.
            expected = nullptr;
            QMetaObject::invokeMethod(
                modal,
                [owner, window] {
                    if (window != nullptr) {
                        owner->Take(window);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        ADD_FAILURE() << "an unexpected modal window opened: "
                      << modal->windowTitle().toStdString();
        QMetaObject::invokeMethod(
            modal,
            [window] {
                if (window != nullptr) {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    }
};

} // namespace

void InstallWatchdog(QApplication& application) {
    application.installEventFilter(new Watchdog(&application));
}

ExpectModal::ExpectModal(std::function<void(QWidget*)> answer)
    : answer_(std::move(answer)) {
    if (expected != nullptr) {
        ADD_FAILURE() << "a modal window is already expected";
    }
    expected = this;
}

ExpectModal::~ExpectModal() {
    // Once a window has claimed this guard, the pointer is null or belongs to a later guard, which
    // must keep it.
    if (expected == this) {
        expected = nullptr;
    }
    if (!shown_) {
        ADD_FAILURE() << "the expected modal window was never shown";
    }
}

void ExpectModal::Take(QWidget* modal) {
    shown_ = true;
    // The answer may delete the window, so afterwards it is reached only through the QPointer,
    // which is then null.
    const QPointer<QWidget> window(modal);
    answer_(modal);
    if (QWidget* left = window.data(); left != nullptr && left->isVisible()) {
        ADD_FAILURE() << "the test left the modal window \"" << left->windowTitle().toStdString()
                      << "\" open";
        left->close();
    }
}

} // namespace testsupport
