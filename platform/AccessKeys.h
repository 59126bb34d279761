// Access keys of the menu bar's items, given afresh each time the bar is built.
#pragma once

#include <QList>
#include <QString>

namespace platform {

// For each caption in menu order: the position of its access key, or -1 for none. An item
// takes the first character of its caption that is a Latin letter or a digit and that no
// earlier item took, compared in upper case.
QList<qsizetype> AccessKeyPositions(const QList<QString>& captions);

// The captions with "&" written before each access key (and any "&" of the text doubled).
QList<QString> WithAccessKeys(const QList<QString>& captions);

} // namespace platform
