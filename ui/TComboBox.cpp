#include "ui/TComboBox.h"

#include <QAbstractItemView>

namespace ui {

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {}

void TComboBox::hidePopup() {
    const bool wasOpen = view() != nullptr && view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen) {
        Q_EMIT CloseUp();
    }
}

} // namespace ui
