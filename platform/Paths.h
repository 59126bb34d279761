// Folders the program uses.
#pragma once

#include <QString>
#include <string>

namespace platform {

// The root folder of drive C: on a system with drive letters ("c:\\"); elsewhere the user's
// home folder: HOME when it is set, not empty and absolute, else the home the password
// database gives the user. The system's bytes, unchanged, ending with the platform's
// separator; empty when no usable home is known. Quick save writes there.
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

} // namespace platform
