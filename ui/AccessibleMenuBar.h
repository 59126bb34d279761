// What screen readers see of the menu bar: its items, where a checkable item is a check box
// with its checked state.
#pragma once

class QAccessibleInterface;
class QAction;
class QMenuBar;

namespace ui {

QAccessibleInterface* NewMenuBarAccessible(QMenuBar* bar);
// An item of a menu bar; nullptr for an action that is in no menu bar.
QAccessibleInterface* NewMenuBarItemAccessible(QAction* item);

} // namespace ui
