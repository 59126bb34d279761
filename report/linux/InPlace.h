// Writing a file where it is: a regular file all or nothing, under a lock, with a backup
// beside it where the folder takes one; a pipe or device as the bytes come.
#pragma once

#include <string_view>
#include <sys/stat.h>

#include "report/linux/FileCalls.h"

namespace report::linuxfs {

// Writes into an open file where it is; a pipe or device takes the bytes as they come. The
// file keeps its owner, mode and links.
void WriteInPlace(int folder, Descriptor& file, const struct stat& opened, bool backupBeside,
                  std::string_view text);

} // namespace report::linuxfs
