#include "report/SaveDecision.h"

namespace report {
namespace {

constexpr std::string_view kTemporaryPrefix = ".rescuers-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::size_t kTemporaryDigits = 16;

Decision Refuse(Refusal why) {
    return {Action::Refuse, why};
}

// In a sticky folder that others may write (like /tmp), anyone may place a file, a pipe or a
// link under a name the saver is about to use. Only the saver's own entries and those of the
// folder's owner are taken as meant for the saver, whatever the system's own protection is set
// to.
bool PlantedInSharedFolder(const SaveFacts& facts) {
    const bool shared = facts.folder.sticky && facts.folder.othersMayWrite;
    return shared && facts.entry.owner != facts.saver && facts.entry.owner != facts.folder.owner;
}

} // namespace

Decision Decide(const SaveFacts& facts) {
    switch (facts.entry.kind) {
    case EntryKind::Missing:
        return {Action::Create};
    case EntryKind::Folder:
        return Refuse(Refusal::IsFolder);
    case EntryKind::Link: {
        // A link leads the save only where its owner could have written itself: it belongs to
        // the saver, or its owner also owns what it names. Anything else may turn the save
        // onto a file of the saver's that the link's owner may not write.
        const bool ownersLink = facts.entry.owner == facts.saver;
        const bool namesOwnersEntry = facts.linkTarget.kind != EntryKind::Missing &&
                                      facts.linkTarget.owner == facts.entry.owner;
        if (PlantedInSharedFolder(facts) || !(ownersLink || namesOwnersEntry)) {
            return Refuse(Refusal::AccessDenied);
        }
        return {Action::FollowLink};
    }
    case EntryKind::Regular:
        if (PlantedInSharedFolder(facts) || facts.entry.readOnly) {
            return Refuse(Refusal::AccessDenied);
        }
        // A new file replaces the old one only when it is the old one's only name, the folder
        // lets the name be replaced, and nothing of the old file is lost.
        if (facts.entry.links != 1 || facts.folder.appendOnly || facts.tried != Attempt::None) {
            return {Action::WriteInPlace};
        }
        return {Action::Replace};
    case EntryKind::Pipe:
        if (PlantedInSharedFolder(facts) || facts.entry.readOnly) {
            return Refuse(Refusal::AccessDenied);
        }
        return {Action::WriteInPlace};
    case EntryKind::Device:
    case EntryKind::Other:
        if (facts.entry.readOnly) {
            return Refuse(Refusal::AccessDenied);
        }
        // The system answers for these when they are opened.
        return {Action::WriteInPlace};
    }
    return Refuse(Refusal::AccessDenied);
}

bool MayMakeTemporaryFile(Action action) {
    return action == Action::Create || action == Action::Replace || action == Action::WriteInPlace;
}

bool IsAcceptableName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

namespace {

std::string HiddenName(std::uint64_t random, std::string_view suffix) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(kTemporaryPrefix);
    for (std::size_t i = kTemporaryDigits; i-- > 0;) {
        name.push_back(kDigits[(random >> (4 * i)) & 0xF]);
    }
    name += suffix;
    return name;
}

bool IsHiddenName(std::string_view name, std::string_view suffix) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + suffix.size() ||
        !name.starts_with(kTemporaryPrefix) || !name.ends_with(suffix)) {
        return false;
    }
    for (const char c : name.substr(kTemporaryPrefix.size(), kTemporaryDigits)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TemporaryName(std::uint64_t random) {
    return HiddenName(random, kTemporarySuffix);
}

std::string BackupName(std::uint64_t random) {
    return HiddenName(random, kBackupSuffix);
}

bool IsBackupName(std::string_view name) {
    return IsHiddenName(name, kBackupSuffix);
}

bool IsStaleTemporary(std::string_view name, const Entry& entry, UserId saver, Holder holder,
                      std::int64_t secondsSinceWritten) {
    constexpr std::int64_t kMinute = 60;
    if (!IsHiddenName(name, kTemporarySuffix) && !IsHiddenName(name, kBackupSuffix)) {
        return false;
    }
    // With a second link it is the other name of a report that was put in place, which keeps
    // its bytes when this name goes.
    if (entry.kind != EntryKind::Regular || entry.owner != saver) {
        return false;
    }
    switch (holder) {
    case Holder::None:
        return true;
    case Holder::Save:
        return false;
    case Holder::Unknown:
        break;
    }
    return secondsSinceWritten > kMinute;
}

} // namespace report
