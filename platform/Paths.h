// Folders the program uses.
#pragma once

#include <QString>
#include <string>

namespace platform {

// Where quick save writes and the save dialog starts, in place of the root folder of drive C:
// on Windows the user's profile folder (UTF-8), elsewhere the user's home folder: HOME when it
// is set, not empty and absolute, else the home the password database gives the user (the
// system's bytes, unchanged). It ends with the platform's separator; empty when no usable
// folder is known.
std::string RootFolderPath();

// The same for display and the save dialog, which starts there.
QString RootFolder();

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

} // namespace platform
