// Ug1_1: the main window TForm1 and the program's state for the whole run.
//
// How a calculation flows: the three spin fields (TSpinEdit) give three whole numbers; the
// character list (TComboBox) selects a row of calc::RescuerPresets, applied when its drop-down
// closes (ApplyRescuerPreset sets RescuerHeightCm and the first two fields); OK (BitBtn1Click)
// runs calc::ComputeScaling and calc::FormatResultLines, which fill the result box Memo1 with
// six lines of code page 1251 text; the menu saves that text through report::WriteReportFile,
// switches edge snapping and opens the readme.
//
// Every handler runs through platform::RunHandler: an exception that leaves it is shown in
// the application's error box and the window goes on.
//
// The window owns the module's state (Ug1_1State) and takes everything else it uses from the
// Context it is made with (ui/Context.h): the services of the desktop, the folders, the clock
// of the report names and the decimal separator. Nothing of the module is global.
//
// The names are the original design's and stay as they are; what each is on the screen (the
// words are in ui/Texts.h):
//   Ug1_1          this module: the main window and the state it keeps for the whole run
//   TForm1, Form1  the main window's class, and its one window (made in main.cpp), captioned
//                  "Расчёт физических параметров спасателей"
//   Label1..3      the labels "Рост чела", "Масса чела", "Max груз чела" left of the fields
//   SpinEdit1..3   the three fields: the human's height in cm (140 to 230), body mass in kg
//                  (30 to 170) and maximum load in kg (20 to 200); each named by its label
//   ComboBox1      the character list (a screen reader calls it "Спасатель")
//   BitBtn1        the OK button with the green check mark, which calculates ("Рассчитать")
//   Memo1          the result box: read-only, the six lines of the last calculation
//   MainMenu1      the menu bar, with four items and no sub-menus:
//   Snap1          "Snap X", "Snap V" while on: snapping the window to the screen's edges
//   N1             "Сохранить в файл": the result box saved through the save dialog
//   N3             "Быстрое сохранение": quick save into the home folder, with a confirmation
//   about1         "about": opens rm.txt of the current folder
//   SaveDialog1    the save dialog N1 opens, "Спаси и сохрани ибо мозги не вечны": what N1Click
//                  asks of it (platform::SaveFileRequest); each system shows its own
//   FormCreate     runs once the window is built: applies the first character
//   ComboBox1CloseUp  the list's drop-down has closed: applies the character it shows
//   BitBtn1Click, N1Click, N3Click, about1Click, Snap1Click  what OK and each menu item run
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/Scaling.h"
#include "ui/Context.h"
#include "windowrules/SpinField.h"

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class TComboBox;
class TSpinEdit;

// The state of the module Ug1_1, kept by the window for the whole run.
struct Ug1_1State {
    // The current character's height in centimetres.
    double RescuerHeightCm = 0.0;
    // The readme last asked for, and the file quick save wrote last.
    QString ReadmePath;
    std::string QuickSavePath;
};

// The window shows itself and answers the user; everything below is its own. Tests reach its
// parts through Ug1_1TestAccess (tests/support/Ug1_1TestAccess.h), and nothing else does.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window from its layout and runs FormCreate; the window stays hidden.
    explicit TForm1(const Context& context, QWidget* parent = nullptr);
    ~TForm1() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend struct Ug1_1TestAccess;

    // Components, in the order of the layout.
    QPlainTextEdit* Memo1;
    TSpinEdit* SpinEdit1;
    QLabel* Label1;
    QLabel* Label2;
    TSpinEdit* SpinEdit2;
    QLabel* Label3;
    TSpinEdit* SpinEdit3;
    QPushButton* BitBtn1;
    QMenuBar* MainMenu1;
    QAction* N1;
    QAction* N3;
    QAction* about1;
    TComboBox* ComboBox1;
    QAction* Snap1;

    // The module's state.
    Ug1_1State State;

    // Event handlers; each takes the component that raised the event and ignores it.
    void BitBtn1Click(QObject* Sender);
    void N1Click(QObject* Sender);
    void ComboBox1CloseUp(QObject* Sender);
    void N3Click(QObject* Sender);
    void about1Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Snap1Click(QObject* Sender);

    // Makes a character current: RescuerHeightCm and the suggested height and mass.
    void ApplyRescuerPreset(int index);

    // The result box text: code page 1251 bytes, CR LF after every added line.
    const std::string& Memo1Text() const { return memoText_; }
    void Memo1Clear();
    void Memo1Add(std::string_view line);

    // Edge snapping of the window while it is moved (off at start).
    bool ScreenSnap() const { return screenSnap_; }
    void SetScreenSnap(bool on) { screenSnap_ = on; }
    int SnapBuffer() const { return snapBuffer_; }

    // Sets a menu item's caption and gives every item its access key again.
    void SetMenuCaption(QAction* item, const QString& caption);
    // A menu item's caption as set, without the access key's mark.
    static QString MenuCaption(const QAction* item);

    // The window's outer size, frame included, inside a frame of the given widths.
    static QSize OuterSizeFor(QMargins frame, int menuHeight);
    // Where the frame asked to go to `frame` snaps to, by the work area of the screen that
    // held the window before (`before`); its own top-left corner when snapping is off.
    QPoint SnapTarget(const QRect& frame, const QRect& before) const;

    void BuildLayout();
    void BuildMenu();
    TSpinEdit* MakeSpinEdit(QWidget* parent, QRect geometry,
                            const windowrules::TSpinFieldSettings& settings, QLabel* label);
    bool HandleWindowKey(QWidget* control, QKeyEvent* key);
    // The decimal separator in force, as the spin fields compare typed characters with it.
    QChar DecimalSeparatorInForce() const;
    void AnnounceResults();
    void AnnouncePreset();

    Context context_;
    std::string memoText_;
    bool screenSnap_ = false;
    int snapBuffer_ = 15;
    bool shownOnce_ = false;
    bool snapping_ = false;
    QRect lastFrame_;       // the frame where the last move left the window
    int appliedIndex_ = -1; // the character applied last
};

} // namespace ui
