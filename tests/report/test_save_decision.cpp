// The decision of how to save, from facts alone: no file system, no other users, no root.
#include <gtest/gtest.h>
#include <string>

#include "report/InPlaceBackup.h"
#include "report/SaveDecision.h"

namespace {

using report::Action;
using report::Attempt;
using report::Decide;
using report::Decision;
using report::Entry;
using report::EntryKind;
using report::Folder;
using report::Refusal;
using report::SaveFacts;
using report::UserId;

// These ids go into the facts as plain numbers, so no such accounts need exist on the machine that
// runs the test.
constexpr UserId kRoot = 0;
constexpr UserId kAnna = 1000; // the saver, unless a case says otherwise
constexpr UserId kBoris = 1001;

// Anna's own folder, and /tmp: sticky, everyone may write, root's.
constexpr Folder kHome{.owner = kAnna};
// Each of the three facts matters for another user's file. Here Boris's file is refused to Anna,
// while the rows that drop `othersMayWrite` or `sticky` expect "replace". The owner counts too:
// root's own file in this folder is still replaced.
constexpr Folder kShared{.owner = kRoot, .sticky = true, .othersMayWrite = true};

// One link means the name is the file's sole one. With two, the table expects "in place" instead
// of "replace": putting a new file under one name would leave the other name on the old bytes.
// `readOnly` is not set here and keeps its default.
Entry Of(EntryKind kind, UserId owner, std::uint64_t links = 1) {
    return {kind, owner, links};
}

// Takes the entry by value and changes the copy, so an entry already placed in a `SaveFacts` can
// be reused without altering those facts.
Entry ReadOnly(Entry entry) {
    entry.readOnly = true;
    return entry;
}

// A default `Entry` stands for nothing at that path: as `entry` it is a name not yet taken, as
// `linkTarget` a link that leads to nothing yet. `tried` carries back how an earlier replacement
// ended. Anna's plain file gives "replace" with `Attempt::None` and "in place" with
// `Attempt::NotKept`.
SaveFacts Facts(UserId saver, Folder folder, Entry entry, Entry linkTarget = {},
                Attempt tried = Attempt::None) {
    return {saver, folder, entry, linkTarget, tried};
}

// Joins the action and the reason into one text, so a single comparison checks both and a failure
// prints words instead of enum numbers. The reason is read for a refusal alone; one set beside
// another action would not show.
std::string Describe(const Decision& decision) {
    switch (decision.action) {
    case Action::Create:
        return "create";
    case Action::Replace:
        return "replace";
    case Action::WriteInPlace:
        return "in place";
    case Action::FollowLink:
        return "follow";
    // The inner switch needs no `break` after it, since each listed reason returns. A reason with
    // no case leaves both switches and ends at the "?" below.
    case Action::Refuse:
        switch (decision.refusal) {
        case Refusal::AccessDenied:
            return "refuse: access denied";
        case Refusal::IsFolder:
            return "refuse: a folder";
        case Refusal::InvalidName:
            return "refuse: invalid name";
        // No row expects this text, so a refusal that comes without its reason fails the table.
        case Refusal::None:
            return "refuse: no reason";
        }
    }
    // Reached when either switch meets a value with no case. There is no `default` label, so a
    // compiler that checks switches over enums can point out an enumerator added later.
    return "?";
}

// Each row is one call of `Decide` on its own facts, so rows can be added or moved freely.
// Neighbouring rows often differ in one fact, to show which one turns the answer. Boris's link to
// Boris's file is followed in Anna's folder, but the same link is refused when it leads to Anna's
// file, and refused again when it stands in the shared folder.
TEST(SaveDecision, EachEntryGetsItsAnswer) {
    struct Case {
        const char* what;
        SaveFacts facts;
        const char* answer;
    };
    // Some rows fix which rule wins when two apply. A file with two links is written in place, but
    // marked read-only it is refused. A pipe of Boris's is written in place in Anna's folder and
    // refused in the shared one. Being root does not lift the shared folder's rule: Boris's file
    // there is refused to `kRoot` as well.
    const Case cases[] = {
        // The user's own folder.
        {"nothing there", Facts(kAnna, kHome, {}), "create"},
        {"the user's file", Facts(kAnna, kHome, Of(EntryKind::Regular, kAnna)), "replace"},
        {"a file with a second hard link", Facts(kAnna, kHome, Of(EntryKind::Regular, kAnna, 2)),
         "in place"},
        {"another user's file (the writer tries to replace it keeping its owner)",
         Facts(kAnna, kHome, Of(EntryKind::Regular, kBoris)), "replace"},
        {"a file whose owner, mode or attributes the new file could not get",
         Facts(kAnna, kHome, Of(EntryKind::Regular, kAnna), {}, Attempt::NotKept), "in place"},
        {"a file in a folder that takes no new file",
         Facts(kAnna, kHome, Of(EntryKind::Regular, kAnna), {}, Attempt::NewFileRefused),
         "in place"},
        {"a file in an append-only folder",
         Facts(kAnna, {.owner = kAnna, .appendOnly = true}, Of(EntryKind::Regular, kAnna)),
         "in place"},
        {"nothing there, in an append-only folder",
         Facts(kAnna, {.owner = kAnna, .appendOnly = true}, {}), "create"},
        {"a pipe", Facts(kAnna, kHome, Of(EntryKind::Pipe, kAnna)), "in place"},
        {"another user's pipe in the user's folder",
         Facts(kAnna, kHome, Of(EntryKind::Pipe, kBoris)), "in place"},
        {"a device", Facts(kAnna, kHome, Of(EntryKind::Device, kRoot)), "in place"},
        {"a socket: the system answers when it is opened",
         Facts(kAnna, kHome, Of(EntryKind::Other, kAnna)), "in place"},
        {"a folder", Facts(kAnna, kHome, Of(EntryKind::Folder, kAnna)), "refuse: a folder"},
        {"a file marked read-only", Facts(kAnna, kHome, ReadOnly(Of(EntryKind::Regular, kAnna))),
         "refuse: access denied"},
        {"a file marked read-only, with a second hard link",
         Facts(kAnna, kHome, ReadOnly(Of(EntryKind::Regular, kAnna, 2))), "refuse: access denied"},
        {"a device marked read-only", Facts(kAnna, kHome, ReadOnly(Of(EntryKind::Device, kAnna))),
         "refuse: access denied"},

        // A sticky folder that everyone may write.
        {"nothing there, in /tmp", Facts(kAnna, kShared, {}), "create"},
        {"the user's file in /tmp", Facts(kAnna, kShared, Of(EntryKind::Regular, kAnna)),
         "replace"},
        {"root's file in root's /tmp", Facts(kAnna, kShared, Of(EntryKind::Regular, kRoot)),
         "replace"},
        {"another user's file in /tmp", Facts(kAnna, kShared, Of(EntryKind::Regular, kBoris)),
         "refuse: access denied"},
        {"another user's file in /tmp with a second link",
         Facts(kAnna, kShared, Of(EntryKind::Regular, kBoris, 2)), "refuse: access denied"},
        {"another user's pipe in /tmp", Facts(kAnna, kShared, Of(EntryKind::Pipe, kBoris)),
         "refuse: access denied"},
        {"the user's pipe in /tmp", Facts(kAnna, kShared, Of(EntryKind::Pipe, kAnna)), "in place"},
        {"another user's file in /tmp, saved by root",
         Facts(kRoot, kShared, Of(EntryKind::Regular, kBoris)), "refuse: access denied"},
        {"another user's file in a sticky folder only its owner may write",
         Facts(kAnna, {.owner = kAnna, .sticky = true}, Of(EntryKind::Regular, kBoris)), "replace"},
        {"another user's file in a folder everyone may write, not sticky",
         Facts(kAnna, {.owner = kRoot, .othersMayWrite = true}, Of(EntryKind::Regular, kBoris)),
         "replace"},

        // Links.
        {"the user's link to the user's file",
         Facts(kAnna, kHome, Of(EntryKind::Link, kAnna), Of(EntryKind::Regular, kAnna)), "follow"},
        {"the user's link to root's file",
         Facts(kAnna, kHome, Of(EntryKind::Link, kAnna), Of(EntryKind::Regular, kRoot)), "follow"},
        {"the user's link to nothing yet", Facts(kAnna, kHome, Of(EntryKind::Link, kAnna), {}),
         "follow"},
        {"another user's link to that user's file",
         Facts(kAnna, kHome, Of(EntryKind::Link, kBoris), Of(EntryKind::Regular, kBoris)),
         "follow"},
        {"another user's link to the saver's file",
         Facts(kAnna, kHome, Of(EntryKind::Link, kBoris), Of(EntryKind::Regular, kAnna)),
         "refuse: access denied"},
        {"another user's link to nothing yet", Facts(kAnna, kHome, Of(EntryKind::Link, kBoris), {}),
         "refuse: access denied"},
        {"a user's link to root's file, saved by root in the user's folder",
         Facts(kRoot, {.owner = kBoris}, Of(EntryKind::Link, kBoris),
               Of(EntryKind::Regular, kRoot)),
         "refuse: access denied"},
        {"root's link to another user's file",
         Facts(kAnna, kHome, Of(EntryKind::Link, kRoot), Of(EntryKind::Regular, kBoris)),
         "refuse: access denied"},
        {"root's link to nothing yet in the user's folder",
         Facts(kAnna, kHome, Of(EntryKind::Link, kRoot), {}), "refuse: access denied"},
        {"root's link to nothing yet in another user's folder",
         Facts(kAnna, {.owner = kBoris}, Of(EntryKind::Link, kRoot), {}), "refuse: access denied"},
        {"the user's link in /tmp", Facts(kAnna, kShared, Of(EntryKind::Link, kAnna), {}),
         "follow"},
        {"another user's link in /tmp to that user's own file",
         Facts(kAnna, kShared, Of(EntryKind::Link, kBoris), Of(EntryKind::Regular, kBoris)),
         "refuse: access denied"},
        {"root's link in root's /tmp to root's file",
         Facts(kAnna, kShared, Of(EntryKind::Link, kRoot), Of(EntryKind::Regular, kRoot)),
         "follow"},
        {"root's link in root's /tmp to another user's file",
         Facts(kAnna, kShared, Of(EntryKind::Link, kRoot), Of(EntryKind::Regular, kBoris)),
         "refuse: access denied"},
    };
    for (const Case& c : cases) {
        // All rows fail at the same source line, so the trace is what names the row.
        SCOPED_TRACE(c.what);
        // `Describe` returns a `std::string`, so this compares the characters, not the addresses
        // of two literals. `EXPECT_EQ` lets the remaining rows run after a mismatch.
        EXPECT_EQ(Describe(Decide(c.facts)), c.answer);
    }
}

// Guards the second step of a save: once a replacement has failed, `Decide` is asked again with
// `tried` set. An answer of "replace" here would send the caller back to what has just failed.
TEST(SaveDecision, AFileThatCannotBeReplacedIsWrittenInPlaceNeverRefused) {
    // Whatever prevented the replacement, the same entry is then written where it is; a file
    // marked read-only is refused before any attempt.
    for (const Attempt tried : {Attempt::NewFileRefused, Attempt::NotKept}) {
        // One link is the case that would be replaced had nothing been tried. Three links would be
        // written in place anyway, and the failed attempt must not change that.
        for (const std::uint64_t links : {1u, 3u}) {
            const SaveFacts facts =
                Facts(kAnna, kHome, Of(EntryKind::Regular, kAnna, links), {}, tried);
            EXPECT_EQ(Decide(facts).action, Action::WriteInPlace);
            // `tried` stays set here, so the read-only mark must win over the fallback to writing
            // in place. The extra parentheses keep the macro from splitting its arguments at the
            // comma inside the braces.
            EXPECT_EQ(Decide(Facts(kAnna, kHome, ReadOnly(facts.entry), {}, tried)),
                      (Decision{Action::Refuse, Refusal::AccessDenied}));
        }
    }
}

// The refused rows are the empty name and names holding a control byte at the start, middle or end
// of the text's tail; bytes from 0x80 up must pass. Where `char` is signed, 0xEE is -18, so a
// check for values below 0x20 made on a plain `char` would wrongly refuse it.
TEST(SaveDecision, NamesWithControlCharactersAreRefused) {
    struct Case {
        // A `std::string` can hold a zero byte. The row built with length 8 keeps all of "nul",
        // the zero and "byte"; made from the bare literal it would end at "nul" and be an
        // acceptable name.
        std::string name;
        bool acceptable;
    };
    const Case cases[] = {
        {"5-3-2024_9-7-3.txt", true},   {"отчёт.txt", true}, // UTF-8
        {"\xEE\xF2\xF7\xE5\xF2", true}, // code page 1251 bytes: not UTF-8, still a name
        {" leading space", true},       {"", false},           {"report\n.txt", false},
        {"report\r\n", false},          {"tab\there", false},  {std::string("nul\0byte", 8), false},
        {"escape\x1B[0m", false},       {"delete\x7F", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report::IsAcceptableName(c.name), c.acceptable);
    }
}

// A file is removed on the strength of this answer, so the rows start from one stale file and
// change one thing at a time: age, owner, kind or a part of the name. Each such change but the
// second link must turn the answer to false.
TEST(SaveDecision, OnlyTheSaversOwnStaleTemporaryFilesAreRemoved) {
    // A small number shows the padding: two digits are filled up with fourteen zeros to sixteen.
    const std::string name = report::TemporaryName(0x00000000000000abULL);
    EXPECT_EQ(name, ".rescuers-00000000000000ab.tmp");
    // A value that fills all 64 bits shows that no digit is dropped and that letters are
    // lower-case, the form the stale check requires.
    EXPECT_EQ(report::TemporaryName(0xfedcba9876543210ULL), ".rescuers-fedcba9876543210.tmp");
    struct Case {
        const char* what;
        std::string name;
        Entry entry;
        // In seconds, and signed because a file's time can lie ahead of the clock: -600 is ten
        // minutes in the future. Held unsigned, it would become a huge age and look stale.
        std::int64_t age;
        bool stale;
    };
    // The rows place the age limit above 60 and at or below 120, without fixing it closer. The row
    // with two links may go because removing one name leaves the file under its other name.
    const Case cases[] = {
        {"the user's, two minutes old", name, Of(EntryKind::Regular, kAnna), 120, true},
        {"the user's, with a second link (the report it became)", name,
         Of(EntryKind::Regular, kAnna, 2), 120, true},
        {"the user's, a minute old: a save may still be at work", name,
         Of(EntryKind::Regular, kAnna), 60, false},
        {"the user's, just written", name, Of(EntryKind::Regular, kAnna), 0, false},
        {"written in the future (a clock set back)", name, Of(EntryKind::Regular, kAnna), -600,
         false},
        {"another user's", name, Of(EntryKind::Regular, kBoris), 120, false},
        {"a link of that name", name, Of(EntryKind::Link, kAnna), 120, false},
        {"a folder of that name", name, Of(EntryKind::Folder, kAnna), 120, false},
        {"upper-case digits", ".rescuers-00000000000000AB.tmp", Of(EntryKind::Regular, kAnna), 120,
         false},
        {"too few digits", ".rescuers-00000000000000a.tmp", Of(EntryKind::Regular, kAnna), 120,
         false},
        {"not hidden", "rescuers-00000000000000ab.tmp", Of(EntryKind::Regular, kAnna), 120, false},
        {"another program's", ".other-00000000000000ab.tmp", Of(EntryKind::Regular, kAnna), 120,
         false},
        {"another ending", ".rescuers-00000000000000ab.txt", Of(EntryKind::Regular, kAnna), 120,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With `Holder::Unknown` nothing tells whether a save is still using the file, so its age
        // has to decide.
        EXPECT_EQ(report::IsStaleTemporary(c.name, c.entry, kAnna, report::Holder::Unknown, c.age),
                  c.stale);
    }
}

} // namespace

// A known holder outranks the age in both directions: with `Holder::None` a file of age 0 goes,
// with `Holder::Save` one of age 3600 stays. The limit between 60 and 120 comes back when the
// holder is unknown. The unnamed namespace has closed, but `Of`, `kAnna` and the names it brought
// in stay visible to the end of the file.
TEST(SaveDecision, ALeftoverGoesAtOnceWhenNoSaveHoldsIt) {
    const std::string backup = report::BackupName(0xabULL);
    EXPECT_EQ(backup, ".rescuers-00000000000000ab.bak");
    EXPECT_TRUE(report::IsBackupName(backup));
    // Both names are made from the same number and differ in their ending alone, so this shows
    // that the ending tells a backup from a temporary file.
    EXPECT_FALSE(report::IsBackupName(report::TemporaryName(0xabULL)));
    struct Case {
        const char* what;
        std::string name;
        report::Holder holder;
        std::int64_t age;
        bool stale;
    };
    const std::string temporary = report::TemporaryName(0xabULL);
    const Case cases[] = {
        {"a temporary file no save holds, just written", temporary, report::Holder::None, 0, true},
        {"a backup no save holds, just written", backup, report::Holder::None, 0, true},
        {"a temporary file a save holds, an hour old", temporary, report::Holder::Save, 3600,
         false},
        {"a backup a save holds", backup, report::Holder::Save, 3600, false},
        {"no locks here: a backup a minute old", backup, report::Holder::Unknown, 60, false},
        {"no locks here: a backup two minutes old", backup, report::Holder::Unknown, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            report::IsStaleTemporary(c.name, Of(EntryKind::Regular, kAnna), kAnna, c.holder, c.age),
            c.stale);
        // Every row is asked again with Boris as the owner, and the answer must be false whatever
        // the holder and age. The first row, true for Anna's file, turns false here.
        EXPECT_FALSE(report::IsStaleTemporary(c.name, Of(EntryKind::Regular, kBoris), kAnna,
                                              c.holder, c.age))
            << "another user's";
    }
}

// The bytes of the first number all differ, so one lost on the way changes the value read back.
// The texts carry line ends, which must come back untouched.
TEST(InPlaceBackup, ReadsBackWhatWasWrittenAndNothingCutShort) {
    const report::InPlaceBackup backup{0x0102030405060708ULL, 42, "old\r\n", "the new text\r\n"};
    const std::string bytes = report::EncodeBackup(backup);
    EXPECT_EQ(bytes.substr(0, 5), "old\r\n") << "the copy begins with the old bytes";
    const auto read = report::DecodeBackup(bytes);
    // An assertion that ends the test, since the lines below dereference `read`, which is
    // undefined for an empty optional.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->device, backup.device);
    EXPECT_EQ(read->inode, backup.inode);
    EXPECT_EQ(read->oldBytes, backup.oldBytes);
    EXPECT_EQ(read->newBytes, backup.newBytes);
    // Tries every proper prefix, from no bytes to one byte short of the whole. A writer can be
    // stopped after any byte, and a partial copy taken for a whole one would put back the wrong
    // text.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(report::DecodeBackup(bytes.substr(0, cut)).has_value()) << cut;
    }
    // Empty texts are a valid backup, so decoding must not take emptiness for a sign of a copy cut
    // short.
    EXPECT_TRUE(report::DecodeBackup(report::EncodeBackup({1, 2, "", ""})).has_value());
}

// The answer depends on length as well as content. Writing "new text" over "old" passes through
// "ned", two new bytes and one old, which is a mix. "NEW TEXT" has the right length, but its bytes
// come from neither text, so it belongs to another writer.
TEST(InPlaceBackup, TellsACutShortWritingFromTheTextsAndFromAnotherWriter) {
    // Every state a writing in place passes through: the new text over the old from the start,
    // the file cut to the new length; and the old bytes put back over a part of the new.
    const report::InPlaceBackup longer{1, 2, "old", "new text"};
    // Here the new text is the shorter one, so the file must be cut at the end. Written over ten
    // old bytes, "new" first gives "new report", a mix until the cut to three. "new re" has six
    // bytes, a length this writing never passes through, so it counts as `Other`.
    const report::InPlaceBackup shorter{1, 2, "old report", "new"};
    struct Case {
        const char* what;
        // A reference, so the rows share the two backups above, which must outlive the table.
        const report::InPlaceBackup& backup;
        // Holds the file's bytes with their zeros: the reservation row is "old" and five zero
        // bytes, eight in all, the length of the new text.
        std::string file;
        report::Leftover left;
    };
    const Case cases[] = {
        {"the old bytes", longer, "old", report::Leftover::OldText},
        {"the new text", longer, "new text", report::Leftover::NewText},
        {"two new bytes written", longer, "ned", report::Leftover::Mixed},
        {"the new text, not yet cut", shorter, "new report", report::Leftover::Mixed},
        {"the old bytes put back over the new, not yet cut", longer, "old text",
         report::Leftover::Mixed},
        {"the old bytes and a reservation's zeros", longer, std::string("old\0\0\0\0\0", 8),
         report::Leftover::Other},
        {"another writer's text of the same length", longer, "NEW TEXT", report::Leftover::Other},
        {"empty", longer, "", report::Leftover::Other},
        {"the new text cut short elsewhere", shorter, "new re", report::Leftover::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(report::WhatIsLeft(c.file, c.backup), c.left);
    }
}
