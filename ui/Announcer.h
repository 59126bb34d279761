// Announcements: what a widget announces to screen readers without moving the keyboard focus.
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace ui {

// Tells screen readers `text` on behalf of `source` without moving the keyboard focus: a
// notification that belongs to `source` shows with `text` as its name.
void Announce(QWidget* source, const QString& text);

// The accessible object of an announcement; nullptr for any other object.
QAccessibleInterface* NewAnnouncementAccessible(QObject* object);

} // namespace ui
