// The watchdog of window tests. A modal window that opens outside the seams fails the running
// test and is closed, so that a test that opens a real box by mistake fails instead of waiting
// forever. It acts on the window's showing, never on a timer, so it cannot race a test.
//
// A test that means to open a real box says so with ExpectModal; the watchdog leaves that
// box to the test and hands it over once it is shown.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QApplication;

namespace testsupport {

// Watches every window that the application shows (QtTestMain installs it once).
void InstallWatchdog(QApplication& application);

// For the guard's lifetime, the next modal window shown is the test's: `answer` gets it inside
// the window's own event loop, once it is shown, and must close it. A window the answer left
// open, or no window shown at all by the guard's end, fails the test.
class ExpectModal {
public:
    explicit ExpectModal(std::function<void(QWidget*)> answer);
    ~ExpectModal();
    ExpectModal(const ExpectModal&) = delete;
    ExpectModal& operator=(const ExpectModal&) = delete;

    // Called by the watchdog with the window it hands over.
    void Take(QWidget* modal);

private:
    std::function<void(QWidget*)> answer_;
    bool shown_ = false;
};

} // namespace testsupport
