// How a report file is written: a decision made from what the folder entry is, before any
// file is touched. Plain C++20 with no system headers: each system's writer gathers the facts
// in its own terms, asks Decide(), and carries out the answer.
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

// Whether carrying out the action may make a temporary file in the folder (Create and Replace
// do): the folder is then first rid of the saver's stale ones (IsStaleTemporary).
bool MayMakeTemporaryFile(Action action);

// Whether a name (the last part of a path) may be given to a report file: not empty, and free
// of control characters (a pasted line break, a tab).
bool IsAcceptableName(std::string_view name);

// The hidden name of a temporary file of this program: ".rescuers-" and 16 hexadecimal
// digits of `random`, then ".tmp".
std::string TemporaryName(std::uint64_t random);

// Whether an entry is a temporary file that this saver's earlier save left behind (the
// process ended before it was put in place) and that is safe to remove: a regular file of the
// saver's, named as TemporaryName() names them, last written more than a minute ago (a save
// still at work writes its file within that time). With a second link it is the other name of
// a report that was put in place, which keeps it.
bool IsStaleTemporary(std::string_view name, const Entry& entry, UserId saver,
                      std::int64_t secondsSinceWritten);

} // namespace report
