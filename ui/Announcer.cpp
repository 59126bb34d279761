#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace ui {

namespace {

// The announcer as screen readers see it: a notification named by the text announced last,
// described by its source's name, at its source's place, hidden until it has a text.
class AnnouncerAccessible : public QAccessibleObject {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleObject(announcer) {}

    Announcer* Item() const { return static_cast<Announcer*>(object()); }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(Item()->Source());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name) {
            return Item()->Text();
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
        state.invisible = Item()->Text().isEmpty();
        state.readOnly = true;
        return state;
    }
};

} // namespace

QAccessibleInterface* NewAnnouncerAccessible(QObject* object) {
    auto* announcer = dynamic_cast<Announcer*>(object);
    return announcer != nullptr ? new AnnouncerAccessible(announcer) : nullptr;
}

Announcer::Announcer(QWidget* source)
    : QObject(source) {}

QWidget* Announcer::Source() const {
    return static_cast<QWidget*>(parent());
}

Announcer* Announcer::Of(QWidget* source) {
    Announcer* announcer = nullptr;
    for (QObject* child : source->children()) {
        if (auto* found = dynamic_cast<Announcer*>(child)) {
            announcer = found;
        }
    }
    return announcer != nullptr ? announcer : new Announcer(source);
}

void Announcer::Announce(const QString& text) {
    text_ = text;
    if (!QAccessible::isActive()) {
        return;
    }
    // The name first, so that a screen reader that keeps names asks for the new one; then
    // the notification shows, which is what screen readers speak wherever the focus is.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void Announce(QWidget* source, const QString& text) {
    if (source == nullptr || text.isEmpty()) {
        return;
    }
    Announcer::Of(source)->Announce(text);
}

} // namespace ui
