// A file's owner, mode and extended attributes (the ACL among them), given to a new file.
#pragma once

#include <sys/stat.h>

namespace report::linuxfs {

// Gives `to` exactly the extended attributes of `from` (the ACL among them): false when one
// cannot be read or set, or one that `to` got from its folder cannot be removed.
bool CopyAttributes(int from, int to);

// Whether the open file has the owner, group and exact mode of the stat `old`.
bool SameOwnerAndMode(int fd, const struct stat& old);

} // namespace report::linuxfs
