// The integer spin field: a one-line text box with up and down arrow buttons at its right. The
// field itself holds the keyboard focus (its text box is its focus proxy) and is one object
// for screen readers.
//
// Its text is its only state: every read of Value converts the text anew, and a text that is
// not a whole number reads as MinValue. The field corrects an out-of-range number when the
// focus leaves it for another control of the window, filters typed characters (a refused one
// raises KeyRefused, for which the window beeps) and steps by the Up and Down keys and by its
// arrow buttons with auto-repeat.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace ui {

// The clock of the arrow buttons' auto-repeat: started when an arrow is pressed, stopped when
// it is released. The field uses a QTimer-based one; tests put in one that runs on logical
// time.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // Fires every intervalMs from now on (a running timer starts over).
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // What each timeout runs.
    void SetTimeoutHandler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void Timeout() const {
        if (handler_) {
            handler_();
        }
    }

private:
    std::function<void()> handler_;
};

class SpinLineEdit;
class SpinArrow;

class TSpinEdit : public QWidget {
    Q_OBJECT

public:
    // Holding an arrow steps once this long after the press, then once every kRepeatMs.
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;

    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetRange(std::int32_t minValue, std::int32_t maxValue);
    std::int32_t Increment() const { return increment_; }
    void SetIncrement(std::int32_t increment) { increment_ = increment; }
    void SetMaxLength(int maxLength);
    int MaxLength() const;

    // The text read by the reading rule; MinValue when it is not a number. Never clamps.
    std::int32_t Value() const;
    // Clamps to MinValue..MaxValue and writes the number in plain decimal.
    void SetValue(std::int32_t value);

    QString Text() const;
    // The field's name for screen readers (its label's text).
    QString Name() const;
    QLineEdit* Edit() const;
    QToolButton* UpButton() const;
    QToolButton* DownButton() const;

    // One step up (+1) or down (-1) by Increment, through the clamping setter.
    void Step(int direction);

    // Replaces the auto-repeat clock (tests use a manual one).
    void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);
    const RepeatTimer& Timer() const { return *timer_; }

    // Where the accepted decimal separator comes from, asked at every keystroke; "." until
    // one is given.
    void SetDecimalSeparatorSource(std::function<QChar()> source);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // A key was refused: a character the field does not take, or Enter. Nothing else happens.
    void KeyRefused();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class SpinLineEdit;
    friend class SpinArrow;

    // Keyboard: true when the key was dealt with here (a step or a refused character).
    bool HandleKey(QKeyEvent* key);
    void Entered(Qt::FocusReason reason);
    void Left(Qt::FocusReason reason);
    // The value written back when the field is left: the clamped number, or nothing.
    std::optional<std::int32_t> Correction() const;

    // The arrow buttons: press, pointer moved on or off the pressed arrow, release.
    void ArrowPressed(SpinArrow* arrow);
    void ArrowHovered(SpinArrow* arrow, bool over);
    void ArrowReleased(SpinArrow* arrow, bool over);
    void RepeatTimeout();
    void CancelArrowPress();

    std::int32_t Clamp(std::int64_t value) const;
    QChar DecimalSeparator() const;

    SpinLineEdit* edit_;
    SpinArrow* up_;
    SpinArrow* down_;
    std::unique_ptr<RepeatTimer> timer_;
    std::function<QChar()> separatorSource_;
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::int32_t increment_ = 1;

    QString lastText_;                  // the text before its latest change, for screen readers
    bool entering_ = false;             // the focus is coming in (its selection is not news)
    bool leaving_ = false;              // the focus is going out (nor is its selection then)
    bool settingValue_ = false;         // the field sets its own value (a step, a set)
    bool announcingCorrection_ = false; // a change announced, not notified (the correction)
    SpinArrow* pressed_ = nullptr;      // the arrow held down, if any
    bool overPressed_ = false;          // the pointer is over the arrow held down
    bool firstRepeat_ = false;          // the next timeout is the first after the press
};

} // namespace ui
