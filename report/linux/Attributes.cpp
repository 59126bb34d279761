/*
 * Compares and copies what a file carries besides its bytes, working on open descriptors so that a
 * rename meanwhile cannot switch files. CopyAttributes lists the names on both files, strips from
 * the target those the source lacks, then reads and sets each source value. It stops at the first
 * failure, so after false the target may hold a mixture.
 */
#include "report/linux/Attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <vector>

namespace report::linuxfs {
namespace {

// The names of a file's extended attributes; false when they cannot be listed.
bool AttributeNames(int fd, std::vector<std::string>& names) {
    names.clear();
    std::string list;
    // The list can grow between asking its size and reading it; ERANGE then means asking again.
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP; // a file system without attributes: there are none
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    // Each name ends with a zero byte: "user.a\0user.b\0" is cut at 0 and 7, and 14 ends the loop.
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
}

} // namespace

bool CopyAttributes(int from, int to) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames(from, wanted) || !AttributeNames(to, present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    std::string value;
    // Flags 0 let fsetxattr create or replace, so names already on the target need no removal
    // first.
    for (const std::string& name : wanted) {
        if (!AttributeValue(from, name, value) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

bool SameOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    // The mask drops the file type but keeps the set-ID and sticky bits: 04755 that became 0755
    // counts as different. A failed fstat does too.
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A new fi

} // namespace report::linuxfs
