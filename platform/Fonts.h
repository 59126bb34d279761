// Font families as the system's font configuration sees them, and the window's font.
#pragma once

#include <QFont>
#include <QString>
#include <thread>

namespace platform {

// The installed family that the system's font configuration gives for `family`: an alias such
// as "Sans Serif" becomes the family it stands for there ("DejaVu Sans", say), as fontconfig
// would match it; an installed family stays as it is. Empty where nothing matches, and where
// the system names its fonts directly (no fontconfig): the caller keeps `family` then.
QString InstalledFamily(const QString& family);

// The family of the system's dialog font, where the system has one of its own (on Windows,
// what its message boxes use: Tahoma under Wine, Segoe UI on Windows itself); empty elsewhere.
QString SystemDialogFamily();

// The window's font at 13 pixels: "MS Sans Serif" where it can be drawn, else "Microsoft Sans
// Serif", else the system's dialog font, else its default font. Asks Qt's font database: call
// once a QApplication exists.
QFont WindowFont();

// Reads the system's font configuration (its files and the font caches) on a thread of its own
// while the caller goes on, so that the first font asked for later finds it ready instead of
// reading it then. The read is the larger part of a window's start, and the connection to the
// display, made meanwhile, spends much of its time waiting for the display's answers. Waits for
// the thread when `Wait` is called or the object is destroyed. Does nothing where the system
// names its fonts directly (no fontconfig).
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

    void Wait();

private:
    std::thread thread_;
};

} // namespace platform
