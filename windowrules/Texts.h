// The window's own texts as the user sees or hears them, in UTF-8, for both front ends: the
// desktop window shows each through QString::fromUtf8, the web page takes them from the
// WebAssembly module (web/wasm). The code and its C++ tests take them from here. The end-to-end
// scripts read the same texts from tests/data/texts.txt, by the keys of kTexts below; a test
// (windowrules_test_texts) fails when the file and this table differ, so a text is changed here
// and there. The result lines are the calculation's (calc/Scaling.cpp), not the window's.
#pragma once

#include <string_view>

namespace windowrules::texts {

// The window's caption.
inline constexpr char kCaption[] = "Расчёт физических параметров спасателей";
// The labels left of the three fields; each also names its field for a screen reader.
inline constexpr char kLabel1[] = "Рост чела";
inline constexpr char kLabel2[] = "Масса чела";
inline constexpr char kLabel3[] = "Max груз чела";
// What a screen reader calls the result box and the character list, and how it describes OK
// and the list. OK is named by its caption, as it is seen and as voice control calls it.
inline constexpr char kMemo1Name[] = "Результаты расчёта";
inline constexpr char kBitBtn1Caption[] = "OK";
inline constexpr char kBitBtn1Description[] = "Рассчитать по трём полям";
inline constexpr char kComboBox1Name[] = "Спасатель";
inline constexpr char kComboBox1Description[] =
    "Спасатель применяется, когда список открыт и закрыт";
// What a screen reader is told of a change the window makes itself: a field emptied or
// corrected on leaving (after the field's name; the corrected value follows), a character shown
// on the closed list but not applied (after its name), the snapping item's new state (after
// its caption).
inline constexpr char kFieldEmpty[] = " пусто";
inline constexpr char kFieldCorrectedTo[] = " исправлено на ";
inline constexpr char kPresetNotApplied[] = ", не применён, пока список не открыт и не закрыт";
inline constexpr char kChecked[] = " отмечено";
inline constexpr char kNotChecked[] = " не отмечено";
// The menu's captions, written without access keys: the snapping item's while snapping is off
// and on, the save dialog's item, quick save's and the readme's.
inline constexpr char kSnapOff[] = "Snap X";
inline constexpr char kSnapOn[] = "Snap V";
inline constexpr char kN1Caption[] = "Сохранить в файл";
inline constexpr char kN3Caption[] = "Быстрое сохранение";
inline constexpr char kAbout1Caption[] = "about";
// The save dialog's title, and its question before it creates a file (%1: the file's name).
inline constexpr char kSaveDialogTitle[] = "Спаси и сохрани ибо мозги не вечны";
inline constexpr char kCreateQuestion[] = "%1\nЭтот файл не существует.\nСоздать его?";
// Quick save's confirmation, followed by the folder the file went to.
inline constexpr char kQuickSaved[] = "Файл сохранён в ";

// Each text under the key that tests/data/texts.txt gives it.
struct TText {
    std::string_view Key;
    std::string_view Utf8;
};
inline constexpr TText kTexts[] = {
    {"Caption", kCaption},
    {"Label1", kLabel1},
    {"Label2", kLabel2},
    {"Label3", kLabel3},
    {"Memo1Name", kMemo1Name},
    {"BitBtn1Caption", kBitBtn1Caption},
    {"BitBtn1Description", kBitBtn1Description},
    {"ComboBox1Name", kComboBox1Name},
    {"ComboBox1Description", kComboBox1Description},
    {"FieldEmpty", kFieldEmpty},
    {"FieldCorrectedTo", kFieldCorrectedTo},
    {"PresetNotApplied", kPresetNotApplied},
    {"Checked", kChecked},
    {"NotChecked", kNotChecked},
    {"SnapOff", kSnapOff},
    {"SnapOn", kSnapOn},
    {"N1Caption", kN1Caption},
    {"N3Caption", kN3Caption},
    {"About1Caption", kAbout1Caption},
    {"SaveDialogTitle", kSaveDialogTitle},
    {"CreateQuestion", kCreateQuestion},
    {"QuickSaved", kQuickSaved},
};

} // namespace windowrules::texts
