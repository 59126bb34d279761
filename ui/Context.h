// What the main window takes from its surroundings, handed to it whole when it is made: the
// program builds its own in main.cpp, window tests theirs (tests/support/WindowTest.h). What
// it names must outlive the window.
#pragma once

#include <QFont>
#include <chrono>
#include <functional>

namespace platform {
class Folders;
class Services;
} // namespace platform

namespace ui {

struct Context {
    // Boxes, the save dialog, the beep and opening documents.
    platform::Services& services;
    // The folder that quick save writes into and the save dialog starts in, and the current
    // directory, where the readme is looked for.
    platform::Folders& folders;
    // The current time, of which the report names are made.
    std::function<std::chrono::system_clock::time_point()> now;
    // The decimal separator in force, one code page 1251 character.
    std::function<char()> decimalSeparator;
    // The window's font (platform::WindowFont(), asked of the system's font configuration once).
    QFont font;
};

} // namespace ui
