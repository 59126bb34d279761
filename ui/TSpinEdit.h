// The integer spin field: a one-line text box with up and down arrow buttons at its right.
//
// Its text is its only state: every read of Value converts the text anew, and a text that is
// not a whole number reads as MinValue. The field corrects an out-of-range number when the
// focus leaves it for another control of the window, filters typed characters (a refused one
// only beeps) and steps by the Up and Down keys and by its arrow buttons with auto-repeat.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class QToolButton;

namespace ui {

// The reading rule: leading spaces, one optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X", up to the end of the text. Anything else, and a
// value beyond the signed 32-bit range, is not a number.
std::optional<std::int32_t> ReadInteger(const QString& text);

class TSpinEdit : public QWidget {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetRange(std::int32_t minValue, std::int32_t maxValue);
    std::int32_t Increment() const { return increment_; }
    void SetMaxLength(int maxLength);

    // The text read by the reading rule; MinValue when it is not a number. Never clamps.
    std::int32_t Value() const;
    // Clamps to MinValue..MaxValue and writes the number in plain decimal.
    void SetValue(std::int32_t value);

    QString Text() const;
    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    // One step up or down through the clamping setter.
    void Step(int direction);

private:
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::int32_t increment_ = 1;
};

} // namespace ui
