// What screen readers ask of a one-line text: the character, word, sentence or line at, before
// or after an offset, and, for a text box, its selection, its caret and the changes they make.
// The answers are given here for every one-line text of the window (the spin fields, the list's
// entry, the save dialog's file name), so that no question can hang the program.
#pragma once

#include <QAccessible>
#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <algorithm>

class QAccessibleInterface;

namespace ui {

// Where one segment of a one-line text begins and ends, for a screen reader's question about
// the character, word, sentence or line at, before or after an offset.
struct TextSegment {
    int start = -1;
    int end = -1;
};
enum class SegmentPlace { At, Before, After };
// `boundary` is a QAccessible::TextBoundaryType. Words are runs of letters and digits, each
// with the spaces and punctuation that follow it; every offset from 0 to the text's length
// is inside one (the end belongs to the last word). An offset outside the text, or a
// segment that does not exist, gives {-1, -1}.
TextSegment FindTextSegment(const QString& text, int offset, int boundary, SegmentPlace place);

// The reading questions of the text interface, answered from one text: a part of it, the
// character, word or line before, at or after an offset (-2 is the caret), and its attributes,
// of which it has none. Qt 6.4's own answers for a text box hang on a question about the word
// at the end of the text (its boundary finder loops there) and give every character an empty
// run of attributes, which makes screen readers drop the last character; these answers do
// neither.
class TextReading : public QAccessibleTextInterface {
public:
    // What a screen reader may read.
    virtual QString TextForScreenReaders() const = 0;

    QString text(int startOffset, int endOffset) const override {
        const QString readable = TextForScreenReaders();
        const int length = static_cast<int>(readable.size());
        if (endOffset < 0 || endOffset > length) {
            endOffset = length; // -1 asks for the rest of the text
        }
        startOffset = std::clamp(startOffset, 0, length);
        if (startOffset >= endOffset) {
            return QString();
        }
        return readable.mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::Before, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::After, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override {
        return Segment(offset, boundaryType, SegmentPlace::At, startOffset, endOffset);
    }

    // The text has no attributes: one run of none covers all of it.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = length;
        }
        return QString();
    }

private:
    QString Segment(int offset, QAccessible::TextBoundaryType boundaryType, SegmentPlace place,
                    int* startOffset, int* endOffset) const {
        const QString readable = TextForScreenReaders();
        if (offset == -2) {
            offset = cursorPosition(); // the caret, as screen readers may ask
        }
        const TextSegment segment =
            FindTextSegment(readable, offset, static_cast<int>(boundaryType), place);
        *startOffset = segment.start;
        *endOffset = segment.end;
        if (segment.start < 0) {
            return QString();
        }
        return readable.mid(segment.start, segment.end - segment.start);
    }
};

// ---- The text of a one-line text box -------------------------------------------------

// Text questions about a QLineEdit, answered from its public interface: the reading ones as
// above, and the selection, the caret and the changes a screen reader makes.
class LineEditText : public TextReading, public QAccessibleEditableTextInterface {
public:
    virtual QLineEdit* LineEdit() const = 0;

    // What a screen reader may read: the text, unless it is hidden (a password).
    QString TextForScreenReaders() const override {
        const QLineEdit* edit = LineEdit();
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const QLineEdit* edit = LineEdit();
        if (selectionIndex != 0 || !edit->hasSelectedText()) {
            return;
        }
        *startOffset = edit->selectionStart();
        *endOffset = *startOffset + static_cast<int>(edit->selectedText().size());
    }
    int selectionCount() const override { return LineEdit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            LineEdit()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) {
            return;
        }
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        const int end = std::clamp(endOffset, 0, length);
        LineEdit()->setSelection(start, end - start);
    }

    int cursorPosition() const override { return LineEdit()->cursorPosition(); }
    void setCursorPosition(int position) override {
        LineEdit()->setCursorPosition(std::clamp(position, 0, characterCount()));
    }

    int characterCount() const override { return static_cast<int>(LineEdit()->text().size()); }

    QRect characterRect(int offset) const override {
        const QString readable = TextForScreenReaders();
        if (offset < 0 || offset >= readable.size()) {
            return QRect();
        }
        // The text stands at the left of the box's contents, after the style's margin.
        const QLineEdit* edit = LineEdit();
        const QFontMetrics metrics(edit->font());
        const QRect contents = edit->contentsRect().marginsRemoved(edit->textMargins());
        const int x = contents.left() + 2 + metrics.horizontalAdvance(readable.left(offset));
        const int y = contents.top() + (contents.height() - metrics.height()) / 2;
        const QRect local(x, y, metrics.horizontalAdvance(readable.at(offset)), metrics.height());
        return local.translated(edit->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        QLineEdit* edit = LineEdit();
        return edit->cursorPositionAt(edit->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        setCursorPosition(endIndex);
        setCursorPosition(startIndex);
    }
    // Changes made by a screen reader go through the box's own check of a whole text.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        QLineEdit* edit = LineEdit();
        if (edit->isReadOnly()) {
            return;
        }
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        const int end = std::clamp(endOffset < 0 ? length : endOffset, start, length);
        QString changed = edit->text();
        changed.replace(start, end - start, text);
        if (const QValidator* validator = edit->validator()) {
            int position = start + static_cast<int>(text.size());
            if (validator->validate(changed, position) == QValidator::Invalid) {
                return;
            }
        }
        edit->setText(changed);
    }
};

// A one-line text box, as Qt describes it, with the text questions answered above.
QAccessibleInterface* NewLineEditAccessible(QLineEdit* edit);

} // namespace ui
