// The tests' one way into the main window: its parts, its state and the few reads that the
// screen does not give exactly (the result box's bytes, the snapping state). The window keeps
// all of them private and names this struct its friend; tests otherwise drive the window as
// the user does, by keys and clicks, and read the boxes it showed from the fake services.
#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <string>

#include "ui/Ug1_1.h"

namespace ui {

struct Ug1_1TestAccess {
    explicit Ug1_1TestAccess(TForm1& form)
        : Memo1(form.Memo1)
        , SpinEdit1(form.SpinEdit1)
        , Label1(form.Label1)
        , Label2(form.Label2)
        , SpinEdit2(form.SpinEdit2)
        , Label3(form.Label3)
        , SpinEdit3(form.SpinEdit3)
        , BitBtn1(form.BitBtn1)
        , MainMenu1(form.MainMenu1)
        , N1(form.N1)
        , N3(form.N3)
        , about1(form.about1)
        , ComboBox1(form.ComboBox1)
        , Snap1(form.Snap1)
        , State(form.State)
        , form_(form) {}

    QPlainTextEdit* const Memo1;
    TSpinEdit* const SpinEdit1;
    QLabel* const Label1;
    QLabel* const Label2;
    TSpinEdit* const SpinEdit2;
    QLabel* const Label3;
    TSpinEdit* const SpinEdit3;
    QPushButton* const BitBtn1;
    QMenuBar* const MainMenu1;
    QAction* const N1;
    QAction* const N3;
    QAction* const about1;
    TComboBox* const ComboBox1;
    QAction* const Snap1;
    Ug1_1State& State;

    // The result box's text in code page 1251, and emptying it (as OK does first).
    const std::string& Memo1Text() const { return form_.Memo1Text(); }
    void Memo1Clear() { form_.Memo1Clear(); }
    bool ScreenSnap() const { return form_.ScreenSnap(); }
    int SnapBuffer() const { return form_.SnapBuffer(); }
    static QString MenuCaption(const QAction* item) { return TForm1::MenuCaption(item); }
    static QSize OuterSizeFor(QMargins frame, int menuHeight) {
        return TForm1::OuterSizeFor(frame, menuHeight);
    }

private:
    TForm1& form_;
};

} // namespace ui
