// Fuzzes the access keys of the menu bar. For any captions: each position is -1 or a Latin
// letter or digit of its caption; no two items share a key, compared without case; an item's
// key is the first of its Latin letters and digits that no earlier item took, and an item
// without a key has none left free. The marked captions read back to the captions and mark
// exactly those positions.
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/AccessKeys.h"

namespace {

[[noreturn]] void Fail(const char* what, const QList<QString>& captions) {
    std::fprintf(stderr, "%s:", what);
    for (const QString& c : captions) {
        std::fprintf(stderr, " [%s]", c.toUtf8().constData());
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

bool IsKeyCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

char16_t Folded(QChar c) {
    const char16_t u = c.unicode();
    return u >= 'a' && u <= 'z' ? static_cast<char16_t>(u - 'a' + 'A') : u;
}

// Bytes below 0x80 stand for themselves ('&', spaces, Latin letters and digits included);
// the others pick characters that look like Latin letters or digits, change case oddly, or
// are letters of the Cyrillic captions. Byte 0 ends a caption.
const char16_t kOthers[] = {
    u'А',      u'Б', u'С', u'с', u'О', u'о', u'Р', u'ё', u'Ё', u'Я', u'я', u'Х', u'х', u'В', u'К',
    u'\u0131', // dotless i: upper case is Latin I
    u'\u0130', // I with dot above: lower case is Latin i
    u'\u017F', // long s: upper case is Latin S
    u'\u212A', // Kelvin sign: lower case is Latin k
    u'\u00DF', // sharp s
    u'\uFF21', // fullwidth A
    u'\uFF41', // fullwidth a
    u'\u0663', // Arabic-Indic digit three
    u'\u00B2', // superscript two
    u'\u01C5', // title-case DZ with caron
    u'\u00E9', // é
    u'\u00C9', // É
    u'\u2160', // Roman numeral one
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QList<QString> captions{QString()};
    for (std::size_t i = 0; i < size && captions.size() <= 12; ++i) {
        const std::uint8_t b = data[i];
        if (b == 0) {
            captions.append(QString());
        } else if (b < 0x80) {
            captions.back().append(QChar(static_cast<char16_t>(b)));
        } else {
            captions.back().append(QChar(kOthers[b % std::size(kOthers)]));
        }
    }

    const QList<qsizetype> positions = platform::AccessKeyPositions(captions);
    if (positions.size() != captions.size()) {
        Fail("one position per caption", captions);
    }
    QSet<char16_t> taken;
    for (qsizetype item = 0; item < captions.size(); ++item) {
        const QString& caption = captions[item];
        const qsizetype position = positions[item];
        // The first Latin letter or digit that no earlier item took: the key, or none.
        qsizetype expected = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (IsKeyCharacter(caption[i]) && !taken.contains(Folded(caption[i]))) {
                expected = i;
                break;
            }
        }
        if (position != expected) {
            Fail(position == -1 ? "an item without a key has a free Latin letter or digit"
                                : "the key is not the first free Latin letter or digit",
                 captions);
        }
        if (position != -1) {
            if (position < 0 || position >= caption.size() || !IsKeyCharacter(caption[position])) {
                Fail("the key is not a Latin letter or digit of the caption", captions);
            }
            if (taken.contains(Folded(caption[position]))) {
                Fail("two items share a key", captions);
            }
            taken.insert(Folded(caption[position]));
        }
    }

    // The marked captions: "&&" is a plain "&", "&x" marks x.
    const QList<QString> marked = platform::WithAccessKeys(captions);
    if (marked.size() != captions.size()) {
        Fail("one marked caption per caption", captions);
    }
    for (qsizetype item = 0; item < captions.size(); ++item) {
        QString plain;
        qsizetype mark = -1;
        const QString& text = marked[item];
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&') {
                if (i + 1 >= text.size()) {
                    Fail("a mark at the end of a caption", captions);
                }
                if (text[i + 1] != u'&') {
                    if (mark != -1) {
                        Fail("two marks in one caption", captions);
                    }
                    mark = plain.size();
                }
                ++i;
            }
            plain.append(text[i]);
        }
        if (plain != captions[item] || mark != positions[item]) {
            Fail("the marked caption does not read back", captions);
        }
    }
    return 0;
}
