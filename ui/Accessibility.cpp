#include "ui/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace ui {
namespace {

// The spin field: a spin button whose one child is its text box; the arrow buttons are not
// shown as buttons of their own, their steps are the spin button's increase and decrease
// actions. Its name comes from the label whose buddy it is (Qt looks it up, and gives the
// labelled-by relation too).
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* field)
        : QAccessibleWidget(field, QAccessible::SpinBox) {}

    TSpinEdit* Field() const { return static_cast<TSpinEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Field()->Edit()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Field()->Edit() ? 0 : -1;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return Field()->Text();
        }
        return QAccessibleWidget::text(type);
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

// The character list: a combo box named by its accessible name (what it chooses), whose
// value is the entry shown; its one child is the list of entries.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(TComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    TComboBox* List() const { return static_cast<TComboBox*>(widget()); }

    int childCount() const override { return List()->view() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && List()->view() != nullptr
                   ? QAccessible::queryAccessibleInterface(List()->view())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return List()->currentText();
        }
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->DroppedDown();
        state.hasPopup = true;
        return state;
    }

    // Opening the drop-down is the list's one action; closing it, however, raises the
    // close-up event as a click or a key does.
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::showMenuAction()
                                                << QAccessibleActionInterface::pressAction();
    }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction()) {
            if (List()->DroppedDown()) {
                List()->hidePopup();
            } else {
                List()->showPopup();
            }
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    // Asked once per class along the object's ancestry; only the object's own class counts.
    if (object == nullptr || className != QLatin1StringView(object->metaObject()->className())) {
        return nullptr;
    }
    if (auto* field = qobject_cast<TSpinEdit*>(object)) {
        return new SpinEditAccessible(field);
    }
    if (auto* list = qobject_cast<TComboBox*>(object)) {
        return new ComboBoxAccessible(list);
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    // Qt asks the factory installed last first, so this one comes before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(&Describe);
        return true;
    }();
    (void)installed;
}

} // namespace ui
