// What a folder holds, entry by entry, for tests that compare it before and after a save.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "tests/report/ReportTestFiles.h"
#include "tests/support/FileAttributes.h"

namespace reporttest {

// A hidden file of the writer's: ".rescuers-", 16 digits, ".tmp" (a new file not yet in place)
// or ".bak" (the backup of a file written in place).
inline bool IsTemporaryName(const std::string& name) {
    return name.rfind(".rescuers-", 0) == 0 && name.size() == 30 &&
           (name.compare(26, 4, ".tmp") == 0 || name.compare(26, 4, ".bak") == 0);
}

// The folder's entries, each on a line: "name: what, links, owner, mode, same/new file", where
// "same file" and "new file" compare the inode with the one Remember() saw before the save.
// A hidden file the save left, whose name is random, shows as ".rescuers-<new>.tmp" (or .bak).
class Listing {
public:
    Listing(fs::path root, std::string oldText, std::string text)
        : root_(std::move(root))
        , old_(std::move(oldText))
        , text_(std::move(text)) {}

    void Remember() {
        Walk(root_, "", [&](const std::string& name, const fs::path&, const struct stat& info) {
            inodes_[name] = info.st_ino;
        });
    }

    std::string Describe() const {
        std::ostringstream out;
        Walk(root_, "",
             [&](const std::string& name, const fs::path& path, const struct stat& info) {
                 const bool leftBehind = IsTemporaryName(path.filename().string()) &&
                                         inodes_.find(name) == inodes_.end();
                 const std::string shown =
                     leftBehind ? ".rescuers-<new>" + name.substr(name.size() - 4) : name;
                 out << shown << ": " << What(path, info);
                 if (!S_ISDIR(info.st_mode)) {
                     char mode[8];
                     std::snprintf(mode, sizeof mode, "%04o",
                                   static_cast<unsigned>(info.st_mode & 07777));
                     out << ", links " << info.st_nlink << ", " << OwnerName(info.st_uid) << ", "
                         << (S_ISLNK(info.st_mode) ? "" : mode);
                 }
                 if (S_ISREG(info.st_mode)) {
                     const auto known = inodes_.find(name);
                     out << (known == inodes_.end()         ? ", created"
                             : known->second == info.st_ino ? ", same file"
                                                            : ", new file");
                     const std::string attributes = Attributes(path);
                     if (!attributes.empty()) {
                         out << ", " << attributes;
                     }
                 }
                 out << "\n";
             });
        return out.str();
    }

private:
    // Names longer than 30 bytes (the folders of a long path) are shown by their length.
    static std::string Short(const std::string& name) {
        return name.size() > 30 ? "<" + std::to_string(name.size()) + " bytes>" : name;
    }

    static void Walk(
        const fs::path& folder, const std::string& prefix,
        const std::function<void(const std::string&, const fs::path&, const struct stat&)>& visit) {
        for (const std::string& name : Names(folder)) {
            struct stat info {};
            if (::lstat((folder / name).c_str(), &info) != 0) {
                continue;
            }
            const std::string shown = prefix + Short(name);
            visit(shown, folder / name, info);
            if (S_ISDIR(info.st_mode)) {
                Walk(folder / name, shown + "/", visit);
            }
        }
    }

    std::string What(const fs::path& path, const struct stat& info) const {
        if (S_ISDIR(info.st_mode)) {
            return "folder";
        }
        if (S_ISFIFO(info.st_mode)) {
            return "pipe";
        }
        if (S_ISLNK(info.st_mode)) {
            return "link to " + fs::read_symlink(path).filename().string();
        }
        const std::string bytes = ReadBytes(path);
        if (bytes == old_) {
            return "old text";
        }
        if (bytes == text_) {
            return "new text";
        }
        if (!bytes.empty() && text_.compare(0, bytes.size(), bytes) == 0) {
            return "first " + std::to_string(bytes.size()) + " bytes of the new text";
        }
        if (IsMixOf(bytes, old_, text_)) {
            return "a mix of the two texts";
        }
        return std::to_string(bytes.size()) + " other bytes";
    }

    // What a writing over the old bytes cut short leaves: the length of one of the texts (or
    // of the longer), each byte one of the two texts' at its place.
    static bool IsMixOf(const std::string& bytes, const std::string& a, const std::string& b) {
        if (bytes.size() != a.size() && bytes.size() != b.size() &&
            bytes.size() != std::max(a.size(), b.size())) {
            return false;
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!(i < a.size() && bytes[i] == a[i]) && !(i < b.size() && bytes[i] == b[i])) {
                return false;
            }
        }
        return true;
    }

    fs::path root_;
    std::string old_;
    std::string text_;
    std::map<std::string, ino_t> inodes_;
};

} // namespace reporttest
