// The parts of the spin field: its text box, its two arrow buttons, the clock of their
// auto-repeat and the one-line rule of pasted text. The field (TSpinEdit) decides what each
// key, press and release does; the parts hand them on.
#pragma once

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include "ui/TSpinEdit.h"

namespace ui {

// The text box. The field holds the keyboard focus itself (the box is its focus proxy, as in
// a spin box) and hands it every key and focus change; the box checks each key with the
// field first.
class SpinLineEdit : public QLineEdit {
public:
    explicit SpinLineEdit(TSpinEdit* owner)
        : QLineEdit(owner)
        , owner_(owner) {}

    // Delivers an event of the field (a key, a focus change) to the text box.
    bool Forward(QEvent* event) { return QLineEdit::event(event); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!owner_->HandleKey(event)) {
            QLineEdit::keyPressEvent(event);
        }
    }
    // A click into the text, with any button, gives the field the focus (and places the
    // caret); a press on an arrow gives it only with the left button (ArrowPressed).
    void mousePressEvent(QMouseEvent* event) override {
        if (!owner_->hasFocus()) {
            owner_->setFocus(Qt::MouseFocusReason);
        }
        QLineEdit::mousePressEvent(event);
    }

private:
    TSpinEdit* owner_;
};

// An arrow button. It takes no focus and answers the left mouse button only; the field
// decides what a press, a move and a release do.
class SpinArrow : public QToolButton {
public:
    SpinArrow(TSpinEdit* owner, Qt::ArrowType arrow, int direction)
        : QToolButton(owner)
        , owner_(owner)
        , direction_(direction) {
        setArrowType(arrow);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(false);
    }

    int Direction() const { return direction_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) {
            owner_->ArrowPressed(this);
        }
    }
    // A fast second click arrives as a double click; it presses like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        owner_->ArrowHovered(this, rect().contains(event->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton) {
            owner_->ArrowReleased(this, rect().contains(event->position().toPoint()));
        }
    }

private:
    TSpinEdit* owner_;
    int direction_;
};

// The auto-repeat clock of the running program.
class QtRepeatTimer : public RepeatTimer {
public:
    QtRepeatTimer() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Timeout(); });
    }
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

inline bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Text pasted, dropped or middle-clicked into the field keeps what stands before its first
// line break, as in any one-line field: a number copied from a terminal or a spreadsheet cell
// comes with one. The field's text never holds a line break, so a break in the text after an
// insertion belongs to what was just inserted, which ends at the caret. Nothing else is
// filtered here; the length limit has already been applied.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        for (qsizetype i = 0; i < input.size();) {
            if (!IsLineBreak(input[i])) {
                ++i;
                continue;
            }
            // From the break to the end of the insertion (or, past the caret, to the end).
            const qsizetype end = pos > i ? pos : input.size();
            input.remove(i, end - i);
            pos = static_cast<int>(i);
        }
        return Acceptable;
    }
};

} // namespace ui
