// What screen readers see of the window's own widgets. Qt describes its standard widgets
// itself; the spin field and the character list are ours and describe themselves here:
// the spin field as a spin button with its value and range (named by its label), the list by
// the name given to it rather than by its current entry.
#pragma once

namespace ui {

// Makes the descriptions known to Qt's accessibility; call once a QApplication exists. Later
// calls do nothing.
void InstallAccessibility();

} // namespace ui
