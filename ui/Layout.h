// The main window's layout: where each control stands, in the window's own pixels, relative to
// the client area (inside its one-pixel inner border), and the limits of the window's outer
// size. The window is built from this table, and its tests hold the built window against it and
// against the rules a layout must keep (every control inside the client area, none over
// another), not against a copy of the numbers.
#pragma once

#include <QRect>

namespace ui::layout {

// The layout's client area, and the one-pixel inner border around it.
inline constexpr int kClientWidth = 440;
inline constexpr int kClientHeight = 218;
inline constexpr int kInnerBorder = 1;
// Limits of the window's outer size, frame included.
inline constexpr int kOuterWidth = 450;
inline constexpr int kMinOuterHeight = 275;
inline constexpr int kMaxOuterHeight = 279;

// The labels as laid out, before each is sized to its text.
inline constexpr QRect kLabel1{32, 12, 66, 16};
inline constexpr QRect kLabel2{24, 36, 76, 16};
inline constexpr QRect kLabel3{8, 64, 93, 16};
inline constexpr QRect kMemo1{4, 92, 433, 121};
inline constexpr QRect kSpinEdit1{108, 4, 45, 26};
inline constexpr QRect kSpinEdit2{108, 32, 45, 26};
inline constexpr QRect kSpinEdit3{108, 60, 45, 26};
inline constexpr QRect kBitBtn1{248, 48, 81, 33};
inline constexpr QRect kComboBox1{196, 12, 173, 24};

} // namespace ui::layout
