/*
 * Describes a menu bar and its items to Qt's accessibility, with checkable items as check boxes.
 * The bar's interface lists the bar's actions and asks Qt for the interface of each; that request
 * comes back through the installed factory to NewMenuBarItemAccessible, which finds the bar an
 * action belongs to. An item leads back to its bar as parent and on to its drop-down menu, if it
 * has one, as its single child. Names, states and places are read from the live QAction and
 * QMenuBar at each question, so nothing has to be kept in step.
 */
#include "ui/AccessibleMenuBar.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace ui {

namespace {

// Qt 6.4 shows every item of a menu bar as a plain menu item, whose checked state a screen
// reader hears only while it is on. Here a checkable item is a check box, on or off, and
// every other item a menu item, each with its place, name and press action; the bar lists
// them (Qt's own bar knows no check boxes among its items).
class MenuBarAccessible : public QAccessibleWidget {
public:
    explicit MenuBarAccessible(QMenuBar* bar)
        : QAccessibleWidget(bar, QAccessible::MenuBar) {}

    QMenuBar* Bar() const { return static_cast<QMenuBar*>(widget()); }

    int childCount() const override { return static_cast<int>(Bar()->actions().size()); }
    // The index comes from outside, so one out of range gives nullptr.
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = Bar()->actions();
        return index >= 0 && index < items.size()
                   ? QAccessible::queryAccessibleInterface(items[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        // An object that is not a QAction casts to nullptr, which is not in the list, so the
        // answer is -1 for it as for an action of another bar.
        return static_cast<int>(Bar()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
};

// A QAction is no widget, so this class cannot build on QAccessibleWidget and answers the whole
// interface itself. The action or the bar may be deleted while a screen reader still holds the
// item; the methods therefore test their pointers before use.
class MenuBarItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuBarItemAccessible(QMenuBar* bar, QAction* item)
        : bar_(bar)
        , item_(item) {}

    bool isValid() const override { return bar_ != nullptr && item_ != nullptr; }
    QObject* object() const override { return item_; }
    QWindow* window() const override {
        const QMenuBar* bar = bar_.data();
        return bar != nullptr && bar->window() != nullptr ? bar->window()->windowHandle() : nullptr;
    }
    // The cast to the action interface must stay: with two base classes that part lies at another
    // address than `this`, and a void pointer carries no type to correct it by.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    // The child is the drop-down menu itself; its entries are the menu's own children, not the
    // item's.
    int childCount() const override {
        const QAction* item = item_.data();
        return item != nullptr && item->menu() != nullptr ? 1 : 0;
    }
    QAccessibleInterface* child(int index) const override {
        const QAction* item = item_.data();
        return index == 0 && item != nullptr && item->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(item->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAction* item = item_.data();
        return child != nullptr && item != nullptr && item->menu() != nullptr &&
                       child->object() == item->menu()
                   ? 0
                   : -1;
    }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }

    QAccessible::Role role() const override {
        const QAction* item = item_.data();
        if (item == nullptr) {
            return QAccessible::MenuItem;
        }
        // Asked before isCheckable(), so that a separator is never given out as a check box.
        if (item->isSeparator()) {
            return QAccessible::Separator;
        }
        return item->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text type) const override {
        const QAction* item = item_.data();
        if (item == nullptr) {
            return QString();
        }
        switch (type) {
        case QAccessible::Name: {
            QString name = item->text();
            // The access key's mark is not read ("&&" is a plain "&").
            for (qsizetype i = 0; i < name.size(); ++i) {
                // Removing a mark moves the next character to place i, and the loop then steps
                // past it, which is what keeps the second mark of a pair: "&Cut && Paste" becomes
                // "Cut & Paste".
                if (name[i] == u'&') {
                    name.remove(i, 1);
                }
            }
            return name;
        }
        case QAccessible::Accelerator: {
            const QString caption = item->text();
            const qsizetype mark = caption.indexOf(u'&');
            // A mark at the very end has no key after it, and a doubled one is a plain character;
            // "E&xit" gives "Alt+X".
            if (mark >= 0 && mark + 1 < caption.size() && caption[mark + 1] != u'&') {
                return QStringLiteral("Alt+") + caption[mark + 1].toUpper();
            }
            return QString();
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text /*type*/, const QString& /*text*/) override {}
    QRect rect() const override {
        const QMenuBar* bar = bar_.data();
        QAction* item = item_.data();
        if (bar == nullptr || item == nullptr) {
            return QRect();
        }
        // actionGeometry() counts from the bar's corner, while screen readers expect screen
        // coordinates.
        return bar->actionGeometry(item).translated(bar->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QMenuBar* bar = bar_.data();
        const QAction* item = item_.data();
        if (bar == nullptr || item == nullptr) {
            state.invalid = true;
            return state;
        }
        state.invisible = !bar->isVisible() || !item->isVisible();
        state.focusable = true;
        // An action cannot hold the keyboard focus, so the item highlighted in the bar counts as
        // the focused one.
        state.focused = bar->activeAction() == item;
        state.disabled = !item->isEnabled() || item->isSeparator();
        state.checkable = item->isCheckable();
        state.checked = item->isChecked();
        state.hasPopup = item->menu() != nullptr;
        return state;
    }

    // This list also decides what doAction accepts, so an action added here needs its handling
    // there.
    QStringList actionNames() const override {
        const QAction* item = item_.data();
        if (item == nullptr || item->isSeparator()) {
            return {};
        }
        if (item->menu() != nullptr) {
            return {QAccessibleActionInterface::showMenuAction()};
        }
        if (item->isCheckable()) {
            return {QAccessibleActionInterface::pressAction(),
                    QAccessibleActionInterface::toggleAction()};
        }
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString& action) override {
        QMenuBar* bar = bar_.data();
        QAction* item = item_.data();
        // Disabled items and names that actionNames() does not offer are ignored; an item with a
        // menu can therefore be opened but not triggered from here.
        if (bar == nullptr || item == nullptr || !item->isEnabled() ||
            !actionNames().contains(action)) {
            return;
        }
        if (action == QAccessibleActionInterface::showMenuAction()) {
            bar->setActiveAction(item);
        } else {
            // Press and toggle both arrive here and do the same.
            item->trigger(); // a checkable item flips its state, then runs its command
        }
    }
    QStringList keyBindingsForAction(const QString& /*action*/) const override { return {}; }

private:
    // Neither object is owned; a QPointer turns null by itself when its object is deleted.
    QPointer<QMenuBar> bar_;
    QPointer<QAction> item_;
};

// An action can be shown by several widgets at once, such as a toolbar and a menu, so its holders
// are searched and the first menu bar wins.
QMenuBar* MenuBarOf(const QAction* item) {
    for (QObject* holder : item->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(holder)) {
            return bar;
        }
    }
    return nullptr;
}

} // namespace

QAccessibleInterface* NewMenuBarAccessible(QMenuBar* bar) {
    return new MenuBarAccessible(bar);
}

// The factory asks this for any QAction; nullptr for one outside a menu bar means that this
// factory has no description for it.
QAccessibleInterface* NewMenuBarItemAccessible(QAction* item) {
    QMenuBar* bar = MenuBarOf(item);
    return bar != nullptr ? new MenuBarItemAccessible(bar, item) : nullptr;
}

} // namespace ui
