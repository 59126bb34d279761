// The menu bar's keyboard: F10 enters it as a tap of Alt does, and after a command the keyboard
// and the screen reader go back to the control that had the focus before the menu was entered.
#pragma once

#include <QObject>
#include <QPointer>
#include <initializer_list>

class QMainWindow;
class QMenuBar;
class QWidget;

namespace ui {

class MenuBarKeyboard : public QObject {
public:
    // Made once the commands of `bar` are bound to their handlers: it runs after each of them.
    // `controls` are the window's controls, where an access key's Alt is let go of.
    MenuBarKeyboard(QMainWindow* window, QMenuBar* bar, std::initializer_list<QWidget*> controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnterMenuBar();
    void MenuCommandDone();
    void HandBackAfterCommand();

    QMainWindow* window_;
    QMenuBar* bar_;
    QPointer<QWidget> lastControl_;  // the control that had the focus last (never the menu bar)
    bool handBackPending_ = false;   // the screen reader is still on a menu item
    bool altReleasePending_ = false; // an access key's Alt has not been let go of yet
};

} // namespace ui
