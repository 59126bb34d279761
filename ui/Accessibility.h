// What screen readers see of the window's own widgets. Qt describes its standard widgets
// itself; the spin field, the character list, the checkable menu item and every one-line text
// box are described here, one family a file:
// - the spin field as one spin button (named by its label) that has the focus itself and
//   gives its value, range, text, caret and selection (AccessibleSpinEdit);
// - the list by the name given to it, with the entry shown as its value and text
//   (AccessibleComboBox);
// - the menu bar, where a checkable item is a check box with its checked state
//   (AccessibleMenuBar);
// - a one-line text box (the save dialog's file name) as Qt does, but with text questions
//   answered here, so that no question about words, sentences or lines can hang the program
//   (AccessibleText);
// - the announcements of a widget (Announcer).
#pragma once

namespace ui {

// Makes the descriptions known to Qt's accessibility; call once a QApplication exists. Later
// calls do nothing.
void InstallAccessibility();

} // namespace ui
