#include "ui/Accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>

#include "ui/AccessibleComboBox.h"
#include "ui/AccessibleMenuBar.h"
#include "ui/AccessibleSpinEdit.h"
#include "ui/AccessibleText.h"
#include "ui/Announcer.h"
#include "ui/TComboBox.h"
#include "ui/TSpinEdit.h"

namespace ui {

namespace {

// ---- The factory ---------------------------------------------------------------------------

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Asked once per class along the object's ancestry. Our own classes count only for
    // themselves; every one-line text box is taken when its QLineEdit part is asked for.
    const bool ownClass = className == QLatin1StringView(object->metaObject()->className());
    if (auto* field = qobject_cast<TSpinEdit*>(object); field != nullptr && ownClass) {
        return NewSpinEditAccessible(field);
    }
    if (auto* list = qobject_cast<TComboBox*>(object); list != nullptr && ownClass) {
        return NewComboBoxAccessible(list);
    }
    if (className == QLatin1StringView("QLineEdit")) {
        if (auto* edit = qobject_cast<QLineEdit*>(object);
            edit != nullptr && qobject_cast<TSpinEdit*>(edit->parentWidget()) != nullptr) {
            return NewSilentSpinTextBoxAccessible(edit);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(object)) {
            return NewLineEditAccessible(edit);
        }
    }
    if (className == QLatin1StringView("QMenuBar")) {
        if (auto* bar = qobject_cast<QMenuBar*>(object)) {
            return NewMenuBarAccessible(bar);
        }
    }
    if (className == QLatin1StringView("QAction")) {
        if (auto* item = qobject_cast<QAction*>(object)) {
            return NewMenuBarItemAccessible(item);
        }
    }
    if (className == QLatin1StringView("QObject")) {
        return NewAnnouncerAccessible(object);
    }
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    // Qt asks the factory installed last first, so this one comes before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace ui
