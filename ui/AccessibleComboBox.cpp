#include "ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

#include "ui/AccessibleText.h"
#include "ui/TComboBox.h"

namespace ui {

namespace {

// The character list: a combo box named by its accessible name (what it chooses), whose
// value and text are the entry shown; its one child is the list of entries, where the entry
// shown is the selected one. Its description says when an entry is applied. It takes no
// typing: it is not editable and has no editable text (its text, read-only, is for reading the
// entry), so that no screen reader takes it for a combo box with a text box.
class ComboBoxAccessible : public QAccessibleWidget, public TextReading {
public:
    explicit ComboBoxAccessible(TComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    TComboBox* List() const { return static_cast<TComboBox*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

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
    // The widget's text() beside the text interface's.
    using QAccessibleWidget::text;
    using TextReading::text;

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->DroppedDown();
        state.collapsed = !state.expanded;
        state.hasPopup = true;
        state.editable = false;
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

    // The text is the entry shown, read-only and without selection.
    QString TextForScreenReaders() const override { return List()->currentText(); }
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    int characterCount() const override { return static_cast<int>(TextForScreenReaders().size()); }
    QRect characterRect(int /*offset*/) const override { return QRect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
};

} // namespace

QAccessibleInterface* NewComboBoxAccessible(TComboBox* list) {
    return new ComboBoxAccessible(list);
}

} // namespace ui
