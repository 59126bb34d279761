#include "ui/TSpinEdit.h"

#include <QLineEdit>
#include <QToolButton>
#include <limits>

namespace ui {

std::optional<std::int32_t> ReadInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return std::nullopt;
    }
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) {
            return std::nullopt;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , up_(new QToolButton(this))
    , down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
}

void TSpinEdit::SetRange(std::int32_t minValue, std::int32_t maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
}

void TSpinEdit::SetMaxLength(int maxLength) { edit_->setMaxLength(maxLength); }

std::int32_t TSpinEdit::Value() const { return ReadInteger(edit_->text()).value_or(minValue_); }

void TSpinEdit::SetValue(std::int32_t value) {
    const std::int32_t clamped = value < minValue_ ? minValue_ : value > maxValue_ ? maxValue_ : value;
    edit_->setText(QString::number(clamped));
}

QString TSpinEdit::Text() const { return edit_->text(); }

void TSpinEdit::Step(int direction) {
    const long long next = static_cast<long long>(Value()) + direction * increment_;
    const long long clamped = next < minValue_ ? minValue_ : next > maxValue_ ? maxValue_ : next;
    SetValue(static_cast<std::int32_t>(clamped));
}

} // namespace ui
