// What a user does to a spin field, for the tests of the field alone and of the window's fields:
// Tab into it, and paste over its whole text.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/TSpinEdit.h"

namespace testsupport {

// Puts the focus into the field of a shown, active window as Tab would.
inline void TabInto(ui::TSpinEdit* field) {
    field->Edit()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(field));
}

// Replaces the whole text of the focused field through the clipboard, as a user pastes.
inline void PasteOver(ui::TSpinEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->Edit()->selectAll();
    QTest::keyClick(field->Edit(), Qt::Key_V, Qt::ControlModifier);
}

} // namespace testsupport
