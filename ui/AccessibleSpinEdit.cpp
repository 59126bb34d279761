#include "ui/AccessibleSpinEdit.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/AccessibleText.h"
#include "ui/TSpinEdit.h"

namespace ui {

namespace {

// The spin field: one spin button, the object that has the focus, with its value and range,
// its text (read whole, caret and selection included) and its steps as the increase and
// decrease actions. Its name comes from the label whose buddy it is (Qt looks it up, and
// gives the labelled-by relation too). The text box and the arrow buttons inside are parts
// of it, not objects of their own.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public LineEditText {
public:
    explicit SpinEditAccessible(TSpinEdit* field)
        : QAccessibleWidget(field, QAccessible::SpinBox) {}

    TSpinEdit* Field() const { return static_cast<TSpinEdit*>(widget()); }
    QLineEdit* LineEdit() const override { return Field()->Edit(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return Field()->Text();
        }
        return QAccessibleWidget::text(type);
    }
    using LineEditText::text;
    using QAccessibleWidget::text;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectableText = true;
        return state;
    }

    // The value as the program reads it (a text that is not a number reads as the minimum).
    QVariant currentValue() const override { return Field()->Value(); }
    // A value set from outside goes through the field's own setter, which clamps it.
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || std::isnan(wanted)) {
            return;
        }
        // Rounded to a whole number; anything beyond the 32-bit range is beyond the field's.
        const double limited = std::clamp(std::round(wanted), -2147483648.0, 2147483647.0);
        Field()->SetValue(static_cast<std::int32_t>(limited));
    }
    QVariant maximumValue() const override { return Field()->MaxValue(); }
    QVariant minimumValue() const override { return Field()->MinValue(); }
    QVariant minimumStepSize() const override { return Field()->Increment(); }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                                << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::increaseAction()) {
            Field()->Step(+1);
        } else if (action == QAccessibleActionInterface::decreaseAction()) {
            Field()->Step(-1);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// The text box inside a spin field is a part of the field, not an object of its own: the
// field notifies every change of its text. What Qt 6.4's own text box would notify itself (its
// selection on entering and leaving, each edit a second time) comes from an object with no
// state at all, which screen readers leave unspoken, as they do for a stock spin box's text
// box.
class SilentSpinTextBoxAccessible : public QAccessibleWidget {
public:
    explicit SilentSpinTextBoxAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = true; // no "enabled" either: nothing at all
        state.invisible = true;
        return state;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget()->parentWidget());
    }
};

} // namespace

QAccessibleInterface* NewSpinEditAccessible(TSpinEdit* field) {
    return new SpinEditAccessible(field);
}

QAccessibleInterface* NewSilentSpinTextBoxAccessible(QLineEdit* edit) {
    return new SilentSpinTextBoxAccessible(edit);
}

} // namespace ui
