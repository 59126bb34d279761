// Announcements: what a widget announces to screen readers without moving the keyboard focus.
#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace ui {

// The announcer of a widget: a notification that belongs to the widget (a child object, not a
// widget), hidden until it is shown with its text, which screen readers speak wherever the
// focus is. Qt 6.4 has no announcement of its own (QAccessibleAnnouncementEvent comes with Qt
// 6.8), so a notification object that shows stands in for one.
class Announcer : public QObject {
public:
    // The announcer of `source`, made the first time it is asked for.
    static Announcer* Of(QWidget* source);

    // Announces `text`: the notification shows with `text` as its name and the source's name
    // as its description.
    void Announce(const QString& text);

    QWidget* Source() const;
    // The text announced last; empty until the first announcement.
    const QString& Text() const { return text_; }

private:
    explicit Announcer(QWidget* source);

    QString text_;
};

// Announces `text` on behalf of `source`, without moving the keyboard focus; an empty text or
// no source announces nothing.
void Announce(QWidget* source, const QString& text);

// The accessible object of an announcer; nullptr for any other object.
QAccessibleInterface* NewAnnouncerAccessible(QObject* object);

} // namespace ui
