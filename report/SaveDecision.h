// How a report file is written: a decision made from what the folder entry is, before any
// file is touched, by the save policy in docs/architecture.md. Plain C++20 with no system
// headers: each system's writer gathers the facts in its own terms, asks Decide(), and carries
// out the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace report {

// A user (or a group) as the system numbers it.
using UserId = std::uint32_t;

enum class EntryKind {
    Missing, // no entry of that name
    Regular,
    Pipe,
    Device,
    Folder,
    Link,  // a symbolic link, not followed
    Other, // a socket or anything else
};

// An entry of a folder, as it is, without following a link.
struct Entry {
    EntryKind kind = EntryKind::Missing;
    UserId owner = 0;
    std::uint64_t links = 1; // hard links
    // Marked read-only for every user, whatever the permissions say (the read-only attribute
    // of Windows, which its emulations may not enforce for an administrator).
    bool readOnly = false;
};

// The folder that holds the entry.
struct Folder {
    UserId owner = 0;
    // Sticky: an entry may be removed or renamed only by its owner or the folder's owner.
    bool sticky = false;
    bool othersMayWrite = false;
    // Names may be added to the folder but none removed or replaced.
    bool appendOnly = false;
};

// What came of carrying out an earlier answer for the same entry.
enum class Attempt {
    None,
    // The folder took no new file (it may not be written): nothing can be put in its place.
    NewFileRefused,
    // The new file could not be given all of the old one: owner, group, exact mode and every
    // extended attribute (the ACL among them).
    NotKept,
};

struct SaveFacts {
    UserId saver = 0; // the user the saving process runs as
    Folder folder;
    Entry entry;
    // For a link: the entry it names (Missing when it names nothing yet).
    Entry linkTarget;
    Attempt tried = Attempt::None;
};

enum class Action {
    // Write a new file unseen and give it the name, which must still be free then.
    Create,
    // Write a new file unseen, give it everything of the old one, and put it in the old one's
    // place in one step.
    Replace,
    // Write into the existing file where it is; for a regular file the old bytes stay until
    // the new length is reserved.
    WriteInPlace,
    // Go on with the entry the link names, in its own folder.
    FollowLink,
    Refuse,
};

enum class Refusal {
    None,
    AccessDenied, // "File access denied"
    IsFolder,     // "File access denied", for a folder at the name
    InvalidName,  // "Invalid filename"
};

struct Decision {
    Action action = Action::Refuse;
    Refusal refusal = Refusal::None;

    friend bool operator==(const Decision&, const Decision&) = default;
};

// The answer for one entry. Pure: the same facts give the same answer.
Decision Decide(const SaveFacts& facts);

// Whether carrying out the action may leave a hidden file of this program in the folder: a
// temporary file (Create, Replace) or a backup copy of the old bytes (WriteInPlace). The
// folder is then first rid of what earlier saves of this saver left behind (IsStaleTemporary).
bool MayMakeTemporaryFile(Action action);

// Whether a name (the last part of a path) may be given to a report file: not empty, and free
// of control characters (a pasted line break, a tab).
bool IsAcceptableName(std::string_view name);

// The hidden names of this program's files: ".rescuers-" and 16 hexadecimal digits of
// `random`, then ".tmp" for a new file not yet in place, ".bak" for the copy of a file's old
// bytes kept while the file is written in place.
std::string TemporaryName(std::uint64_t random);
std::string BackupName(std::uint64_t random);
bool IsBackupName(std::string_view name);

// Whether a save is known to be at work on a hidden file: each save holds a lock on its own
// for as long as they live, which a process that ended has let go.
enum class Holder {
    None,    // the file is not locked: the save that made it has ended
    Save,    // locked: a save is at work on it
    Unknown, // the lock cannot be asked here (a file system without locks)
};

// Whether an entry is a hidden file (TemporaryName or BackupName) that an earlier save of this
// saver left behind, which this save must deal with: a regular file of the saver's that no
// save holds. Where that cannot be asked, it must have been last written more
// than a minute ago (a save still at work writes its files within that time).
bool IsStaleTemporary(std::string_view name, const Entry& entry, UserId saver, Holder holder,
                      std::int64_t secondsSinceWritten);

} // namespace report
