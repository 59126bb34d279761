// The users of the save cases, and a file's extended attributes and ACL as text, for tests
// that compare what a folder holds before and after a save.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace reporttest {

namespace fs = std::filesystem;

inline constexpr uid_t kRoot = 0;
inline constexpr uid_t kDaemon = 1;
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// The test's own user is "me" (root, when the test runs as root).
inline std::string OwnerName(uid_t uid) {
    if (uid == ::geteuid()) {
        return "me";
    }
    switch (uid) {
    case kRoot:
        return "root";
    case kDaemon:
        return "daemon";
    case kNobody:
        return "nobody";
    default:
        return std::to_string(uid);
    }
}

// ACLs as the kernel stores them (system.posix_acl_access).
enum AclTag : std::uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};

struct AclEntry {
    AclTag tag;
    unsigned perm; // 4 read, 2 write, 1 execute
    std::uint32_t id = 0xFFFFFFFFu;
};

inline std::string AclValue(std::initializer_list<AclEntry> entries) {
    std::string value;
    const auto put = [&](std::uint32_t number, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            value.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
        }
    };
    put(2, 4); // the format's version
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.perm, 2);
        put(entry.id, 4);
    }
    return value;
}

// "u::rw-,u:daemon:rw-,g::r--,m::rw-,o::---"
inline std::string AclText(const std::string& value) {
    std::string text;
    for (std::size_t at = 4; at + 8 <= value.size(); at += 8) {
        const auto number = [&](std::size_t offset, int bytes) {
            std::uint32_t n = 0;
            for (int i = bytes - 1; i >= 0; --i) {
                n = (n << 8) |
                    static_cast<unsigned char>(value[offset + static_cast<std::size_t>(i)]);
            }
            return n;
        };
        const std::uint32_t tag = number(at, 2);
        const std::uint32_t perm = number(at + 2, 2);
        const std::uint32_t id = number(at + 4, 4);
        const char* kind = tag == kUserObj || tag == kUser     ? "u"
                           : tag == kGroupObj || tag == kGroup ? "g"
                           : tag == kMask                      ? "m"
                                                               : "o";
        text += text.empty() ? "" : ",";
        text += std::string(kind) + ":" +
                (tag == kUser || tag == kGroup ? OwnerName(static_cast<uid_t>(id)) : "") + ":" +
                ((perm & 4) ? "r" : "-") + ((perm & 2) ? "w" : "-") + ((perm & 1) ? "x" : "-");
    }
    return text;
}

// The extended attributes of a file as "name=value; ...", the ACL as text; empty for none.
inline std::string Attributes(const fs::path& path) {
    char names[4096];
    const ssize_t length = ::llistxattr(path.c_str(), names, sizeof names);
    std::set<std::string> sorted;
    for (ssize_t at = 0; at < length;) {
        sorted.insert(names + at);
        at += static_cast<ssize_t>(std::strlen(names + at)) + 1;
    }
    std::string text;
    for (const std::string& name : sorted) {
        char value[4096];
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        const std::string bytes(value, size > 0 ? static_cast<std::size_t>(size) : 0);
        text += text.empty() ? "" : "; ";
        text += name == "system.posix_acl_access" ? "acl " + AclText(bytes) : name + "=" + bytes;
    }
    return text;
}

} // namespace reporttest
