// What screen readers see of the spin field: one spin button (named by its label) that has the
// focus itself and gives its value, range, text, caret and selection; the text box inside it
// is a part of it, not an object of its own.
#pragma once

class QAccessibleInterface;
class QLineEdit;

namespace ui {

class TSpinEdit;

QAccessibleInterface* NewSpinEditAccessible(TSpinEdit* field);
// The text box inside a spin field.
QAccessibleInterface* NewSilentSpinTextBoxAccessible(QLineEdit* edit);

} // namespace ui
