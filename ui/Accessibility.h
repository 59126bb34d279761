// What screen readers see of the window's own widgets. Qt describes its standard widgets
// itself; the spin field, the character list, the checkable menu item and every one-line text
// box are described here:
// - the spin field as one spin button (named by its label) that has the focus itself and
//   gives its value, range, text, caret and selection;
// - the list by the name given to it, with the entry shown as its value and text;
// - the menu bar, where a checkable item is a check box with its checked state;
// - a one-line text box (the save dialog's file name) as Qt does, but with text questions
//   answered here, so that no question about words, sentences or lines can hang the program.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

// Makes the descriptions known to Qt's accessibility; call once a QApplication exists. Later
// calls do nothing.
void InstallAccessibility();

// Tells screen readers `text` on behalf of `source` without moving the keyboard focus: a
// notification that belongs to `source` shows with `text` as its name.
void Announce(QWidget* source, const QString& text);

// Where one segment of a one-line text begins and ends, for a screen reader's question about
// the character, word, sentence or line at, before or after an offset.
struct TextSegment {
    int start = -1;
    int end = -1;
};
enum class SegmentPlace { At, Before, After };
// `boundary` is a QAccessible::TextBoundaryType. Words are runs of letters and digits, each
// with the spaces and punctuation that follow it; every offset from 0 to the text's length
// is inside one (the end belongs to the last word). An offset outside the text, or a
// segment that does not exist, gives {-1, -1}.
TextSegment FindTextSegment(const QString& text, int offset, int boundary, SegmentPlace place);

} // namespace ui
