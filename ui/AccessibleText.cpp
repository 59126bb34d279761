/*
 * Cuts a one-line text into the character, word or whole-line segments that screen readers ask
 * for, and describes a QLineEdit to Qt's accessibility. FindTextSegment works on the text and
 * offset alone, without a widget, and its loops are bounded by the text's length, so it ends for
 * any input. LineEditAccessible joins Qt's widget description with the text interfaces of
 * LineEditText and adds the value, masked where the box hides its text.
 */
#include "ui/AccessibleText.h"

#include <QAccessibleWidget>
#include <vector>

namespace ui {

namespace {

bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber();
}

// Where the segments of `text` begin, followed by its length: words begin where a letter or
// digit follows anything else; what comes before the first word is a segment of its own.
std::vector<int> WordStarts(const QString& text) {
    // The list always holds at least two entries, so there is at least one segment: "" gives {0,
    // 0} and "Hello, big world" gives {0, 7, 11, 16}. A segment runs up to the next word and so
    // takes the spaces and punctuation behind its own word.
    std::vector<int> starts{0};
    for (int i = 1; i < text.size(); ++i) {
        if (IsWordCharacter(text[i]) && !IsWordCharacter(text[i - 1])) {
            starts.push_back(i);
        }
    }
    starts.push_back(static_cast<int>(text.size()));
    return starts;
}

} // namespace

TextSegment FindTextSegment(const QString& text, int offset, int boundary, SegmentPlace place) {
    const int length = static_cast<int>(text.size());
    // The offset may equal the length, as a caret behind the last character does.
    if (offset < 0 || offset > length) {
        return {};
    }
    switch (static_cast<QAccessible::TextBoundaryType>(boundary)) {
    case QAccessible::CharBoundary: {
        // For "Hello" and offset 5, Before gives {4, 5}, while At finds no character and gives the
        // empty {5, 5}.
        const int at = place == SegmentPlace::Before  ? offset - 1
                       : place == SegmentPlace::After ? offset + 1
                                                      : offset;
        if (at < 0 || at >= length) {
            const int edge = std::clamp(at, 0, length);
            return {edge, edge}; // nothing there: an empty segment at the edge
        }
        return {at, at + 1};
    }
    case QAccessible::WordBoundary: {
        const std::vector<int> starts = WordStarts(text);
        // The segment that holds the offset; the end belongs to the last one.
        const int segments = static_cast<int>(starts.size()) - 1;
        int index = 0;
        // With the starts {0, 7, 11, 16}, offset 8 stops at index 1: At is {7, 11}, Before {0, 7}
        // and After {11, 16}. The loop never goes beyond the last segment, so offset 16 still
        // finds {11, 16}.
        while (index + 1 < segments && starts[static_cast<std::size_t>(index + 1)] <= offset) {
            ++index;
        }
        if (place == SegmentPlace::Before) {
            --index;
        } else if (place == SegmentPlace::After) {
            ++index;
        }
        // Past either end the answer is an empty segment at that end, 0 or the length.
        if (length == 0 || index < 0 || index >= segments) {
            const int edge = index < 0 ? 0 : length;
            return {edge, edge};
        }
        return {starts[static_cast<std::size_t>(index)],
                starts[static_cast<std::size_t>(index + 1)]};
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        // One line, one sentence: the whole text, with nothing before or after it.
        if (place == SegmentPlace::At) {
            return {0, length};
        }
        return place == SegmentPlace::Before ? TextSegment{0, 0} : TextSegment{length, length};
    }
    // Reached only by a number that is none of the boundary kinds above, since the parameter is a
    // plain int.
    return {};
}

namespace {

class LineEditAccessible : public QAccessibleWidget, public LineEditText {
public:
    explicit LineEditAccessible(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        // Qt reports objects connected to these signals as controlled by the box, so the strings
        // must match the signatures in QLineEdit.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit* LineEdit() const override { return static_cast<QLineEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        QString text;
        if (type == QAccessible::Value) {
            const QLineEdit* edit = LineEdit();
            // A hidden text is given as one star for each character, "abc" as "***", so that its
            // content is not read aloud; with NoEcho not even the length is given.
            if (edit->echoMode() == QLineEdit::Normal) {
                text = edit->text();
            } else if (edit->echoMode() != QLineEdit::NoEcho) {
                text = QString(edit->text().size(), u'*');
            }
        }
        if (text.isEmpty()) {
            text = QAccessibleWidget::text(type);
        }
        // The placeholder stands in only when the widget has no description of its own.
        if (text.isEmpty() && type == QAccessible::Description) {
            text = LineEdit()->placeholderText();
        }
        return text;
    }
    void setText(QAccessible::Text type, const QString& text) override {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        // A new value goes through the editable text interface; the other kinds of text are the
        // widget's own.
        replaceText(0, -1, text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = LineEdit()->isReadOnly();
        // True for NoEcho as well, in line with text(), which gives the plain value in Normal mode
        // only.
        state.passwordEdit = LineEdit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // The widget's text() beside the text interface's.
    using LineEditText::text;
    using QAccessibleWidget::text;
};

} // namespace

QAccessibleInterface* NewLineEditAccessible(QLineEdit* edit) {
    return new LineEditAccessible(edit);
}

} // namespace ui
