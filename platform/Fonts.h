// Font families as the system's font configuration sees them.
#pragma once

#include <QString>

namespace platform {

// The installed family that the system's font configuration gives for `family`: an alias such
// as "Sans Serif" becomes the family it stands for there ("DejaVu Sans", say), as fontconfig
// would match it; an installed family stays as it is. Empty where nothing matches, and where
// the system names its fonts directly (no fontconfig): the caller keeps `family` then.
QString InstalledFamily(const QString& family);

} // namespace platform
