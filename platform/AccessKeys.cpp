/*
 * Hands out menu keys greedily, in one pass over the captions in order; the set of taken keys
 * starts empty on each call, so an item's key depends only on its own caption and those before it.
 */
#include "platform/AccessKeys.h"

#include <QSet>

namespace platform {
namespace {

bool IsLatinLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

} // namespace

QList<qsizetype> AccessKeyPositions(const QList<QString>& captions) {
    QList<qsizetype> positions;
    QSet<QChar> taken;
    for (const QString& caption : captions) {
        qsizetype position = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar key = caption[i].toUpper();
            if (IsLatinLetterOrDigit(caption[i]) && !taken.contains(key)) {
                taken.insert(key);
                position = i;
                break;
            }
        }
        positions.append(position);
    }
    return positions;
}

QList<QString> WithAccessKeys(const QList<QString>& captions) {
    const QList<qsizetype> positions = AccessKeyPositions(captions);
    QList<QString> marked;
    for (qsizetype item = 0; item < captions.size(); ++item) {
        QString text;
        for (qsizetype i = 0; i < captions[item].size(); ++i) {
            // Positions count in the unmarked caption, so the test uses i, not the length of text:
            // after "File", "Fit&1" has position 1 and becomes "F&it&&1".
            if (i == positions[item]) {
                text += QLatin1Char('&');
            }
            if (captions[item][i] == QLatin1Char('&')) {
                text += QLatin1Char('&');
            }
            text += captions[item][i];
        }
        marked.append(text);
    }
    return marked;
}

} // namespace platform
