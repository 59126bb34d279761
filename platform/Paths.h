// Folders the program uses.
#pragma once

#include <QString>

namespace platform {

// The root folder of drive C: on a system with drive letters ("c:\"); elsewhere the user's
// home folder ($HOME). Both quick save and the save dialog start there. Ends with the
// platform's separator.
QString RootFolder();

// The process's current directory as the system reports it: no closing separator except at
// the root of the file system.
QString CurrentDirectory();

// Moves the process's current directory; false when the system refuses.
bool SetCurrentDirectory(const QString& path);

// The native separator of paths ('\' or '/').
QChar PathSeparator();

} // namespace platform
