#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace ui {

namespace {

// What a widget announces to screen readers without moving the focus: a notification, hidden
// until it is shown with its text. It belongs to the widget (a child object, not a widget).
// Qt 6.4 has no announcement of its own (QAccessibleAnnouncementEvent comes with Qt 6.8), so a
// notification object that shows stands in for one: screen readers speak it wherever the
// focus is.
class Announcement : public QObject {
public:
    explicit Announcement(QWidget* source)
        : QObject(source) {}
    QWidget* Source() const { return static_cast<QWidget*>(parent()); }
    QString Text;
};

class AnnouncementAccessible : public QAccessibleObject {
public:
    explicit AnnouncementAccessible(Announcement* announcement)
        : QAccessibleObject(announcement) {}

    Announcement* Item() const { return static_cast<Announcement*>(object()); }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Item()->Source());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return Item()->Text;
        }
        if (type == QAccessible::Description) {
            return Item()->Source()->accessibleName();
        }
        return QString();
    }
    QRect rect() const override {
        const QWidget* source = Item()->Source();
        return QRect(source->mapToGlobal(QPoint(0, 0)), source->size());
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = Item()->Text.isEmpty();
        state.readOnly = true;
        return state;
    }
};

} // namespace

QAccessibleInterface* NewAnnouncementAccessible(QObject* object) {
    auto* announcement = dynamic_cast<Announcement*>(object);
    return announcement != nullptr ? new AnnouncementAccessible(announcement) : nullptr;
}

void Announce(QWidget* source, const QString& text) {
    if (source == nullptr || text.isEmpty()) {
        return;
    }
    Announcement* announcement = nullptr;
    for (QObject* child : source->children()) {
        if (auto* found = dynamic_cast<Announcement*>(child)) {
            announcement = found;
        }
    }
    if (announcement == nullptr) {
        announcement = new Announcement(source);
    }
    announcement->Text = text;
    if (!QAccessible::isActive()) {
        return;
    }
    // The name first, so that a screen reader that keeps names asks for the new one; then
    // the notification shows, which is what screen readers speak wherever the focus is.
    QAccessibleEvent renamed(announcement, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace ui
