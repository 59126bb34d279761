// The drop-down character list. Closing its drop-down, however it closes, raises CloseUp once
// the selection is final; a change of selection while it is closed raises nothing.
#pragma once

#include <QComboBox>

namespace ui {

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);

    void hidePopup() override;

Q_SIGNALS:
    void CloseUp();
};

} // namespace ui
