// What earlier saves of this saver left in a folder: dealt with by the next save into it.
#pragma once

#include <sys/types.h>

namespace report::linuxfs {

// Deals with what earlier saves of this saver left in the folder and no save holds: a
// temporary file goes, a backup puts its file's old bytes back where the writing was cut short
// and goes. A folder that may not be read is not listed; what cannot be removed stays.
void RemoveStaleTemporaries(int folder, uid_t saver);

} // namespace report::linuxfs
