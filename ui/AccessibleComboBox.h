// What screen readers see of the character list: a combo box named by what it chooses, with the
// entry shown as its value and text.
#pragma once

class QAccessibleInterface;

namespace ui {

class TComboBox;

QAccessibleInterface* NewComboBoxAccessible(TComboBox* list);

} // namespace ui
