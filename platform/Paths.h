// Folders the program uses: the system's functions, and the object the window is handed.
#pragma once

#include <QString>
#include <string>

namespace platform {

// Where quick save writes and the save dialog starts, in place of the root folder of drive C:
// on Windows the user's profile folder (UTF-8), elsewhere the user's home folder: HOME when it
// is set, not empty and absolute, else the home the password database gives the user (the
// system's bytes, unchanged). It ends with the platform's separator; empty when no usable
// folder is known.
std::string HomeFolderPath();

// The same for display and the save dialog, which starts there.
QString HomeFolder();

// The process's current directory as the system reports it: no closing separator except at
// the root of the file system. Empty when it has none (the folder was removed).
QString CurrentDirectory();

// Moves the process's current directory (the path is handed to the system in its own 8-bit
// encoding); false when the system refuses.
bool SetCurrentDirectory(const QString& path);

// The native separator of paths ('\' or '/').
QChar PathSeparator();

// A path in the form the report writer takes: the system's 8-bit file name, or UTF-8 on
// Windows, whose file names are wide.
std::string NativePath(const QString& path);

// The folders the window uses, handed to it as one object: the program's are the system's
// (SystemFolders); a window test gives its own, so that no test moves the process's current
// directory or HOME.
class Folders {
public:
    virtual ~Folders() = default;
    // Where quick save writes and the save dialog starts, as HomeFolderPath() describes it,
    // and the same for display and the dialog, as HomeFolder() does.
    virtual std::string HomeFolderPath() const = 0;
    virtual QString HomeFolder() const = 0;
    // The current directory, as CurrentDirectory() describes it; the readme is looked for there.
    virtual QString CurrentDirectory() const = 0;
    // Moves the current directory; false when the system refuses.
    virtual bool SetCurrentDirectory(const QString& path) = 0;
};

// The system's folders: the functions above.
class SystemFolders final : public Folders {
public:
    std::string HomeFolderPath() const override { return platform::HomeFolderPath(); }
    QString HomeFolder() const override { return platform::HomeFolder(); }
    QString CurrentDirectory() const override { return platform::CurrentDirectory(); }
    bool SetCurrentDirectory(const QString& path) override {
        return platform::SetCurrentDirectory(path);
    }
};

} // namespace platform
