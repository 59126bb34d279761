// The drop-down character list. Closing its drop-down, however it closes, raises CloseUp once
// the selection is final; a change of selection while it is closed raises nothing. The open
// drop-down chooses its entry on a key's press, in order with the keys pressed before it.
#pragma once

#include <QComboBox>
#include <QPointer>

namespace ui {

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboBox(QWidget* parent = nullptr);
    ~TComboBox() override;

    void showPopup() override;
    void hidePopup() override;

    // Whether the drop-down is open, as far as the close-up event is concerned.
    bool DroppedDown() const { return droppedDown_; }

Q_SIGNALS:
    // Raised once per closing of the drop-down, with the entry it closed on already selected.
    void CloseUp();
    // The entry shown changed while the drop-down was closed (by a key): nothing is applied.
    void ChangedWhileClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Closed();
    void FinishCloseUp();

    QPointer<QWidget> popup_; // the drop-down's window, watched for being hidden
    bool droppedDown_ = false;
    bool closeUpPending_ = false;
    bool passingKey_ = false; // a key's press is being handed to the drop-down as its check
};

} // namespace ui
