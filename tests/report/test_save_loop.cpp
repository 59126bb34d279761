// The stat–decide–act loop driven through a fake system: folders of named entries kept in
// memory, changed by "another program" between the loop's steps, and a trace of every step the
// loop takes. Each row follows one of the loop's ways of trying again.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/InOutError.h"
#include "report/SaveDecision.h"
#include "report/SaveLoop.h"

namespace {

using report::Attempt;
using report::EInOutError;
using report::EntryKind;
using report::Outcome;
using report::Refusal;
using report::SaveFacts;
using report::UserId;

// Three distinct ids are enough for the rows: entries and unlisted folders belong to kSaver unless
// told otherwise, kOther owns the file that must be refused, and kRoot owns the shared "tmp"
// folder.
constexpr UserId kSaver = 1000;
constexpr UserId kOther = 1001;
constexpr UserId kRoot = 0;

// An entry of the fake folders.
struct FakeEntry {
    // The defaults describe an ordinary file of the saver's with one link, so a row names only
    // what differs.
    EntryKind kind = EntryKind::Regular;
    UserId owner = kSaver;
    std::string text = "old";             // a file's bytes
    std::string linkTo = {};              // a link's target, a path like "b" or "x/b"
    std::uint64_t links = 1;              // hard links
    // Put adds 1 and a finished Replace adds 100, so a stat taken before either no longer matches
    // the entry. Writing in place leaves the number alone, since the file stays the same one.
    int generation = 0;                   // which file it is: a new one has another
    // The setting belongs to the entry, not to the path: a file that Put lays over this one starts
    // again at None and can be replaced.
    Attempt replaceFails = Attempt::None; // why a replacement fails, if it does
};

// The folders and what is in them, by path ("a" is in folder "", "x/a" in folder "x").
struct FakeDisk {
    std::map<std::string, FakeEntry> entries;
    std::map<std::string, report::Folder> folders; // every folder not named is the saver's own

    // What another program does: puts a new file at the path, or replaces the one there.
    void Put(const std::string& path, UserId owner = kSaver) {
        // The count is asked first because operator[] would insert a default entry for a free
        // path. An existing entry of generation 0 is followed by 1, and a free path starts at 0.
        const int generation = entries.count(path) != 0 ? entries[path].generation + 1 : 0;
        // The entry is rebuilt whole, so kind, links, link target and replaceFails fall back to
        // their defaults. A link at the path becomes a regular file.
        entries[path] = FakeEntry{.owner = owner, .text = "theirs", .generation = generation};
    }
};

// Splits at the last slash: "x/a" gives "x", and "a", having none, gives "", the key of the top
// folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// A link's text carries its target, so both the trace and the final disk show where it leads, as
// in "link to x/b".
std::string KindText(const FakeEntry& entry) {
    switch (entry.kind) {
    case EntryKind::Missing:
        return "missing";
    case EntryKind::Regular:
        return "file";
    case EntryKind::Pipe:
        return "pipe";
    case EntryKind::Device:
        return "device";
    case EntryKind::Folder:
        return "folder";
    case EntryKind::Link:
        return "link to " + entry.linkTo;
    case EntryKind::Other:
        return "other";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers
    // that check for it can warn when a new kind is not handled.
    return "?";
}

std::string OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Saved:
        return "saved";
    case Outcome::Changed:
        return "changed";
    case Outcome::NewFileRefused:
        return "no new file";
    case Outcome::NotKept:
        return "not kept";
    }
    return "?";
}

// Never more steps than this: a loop that would go on for ever fails the row instead.
constexpr int kStepsAtMost = 1000;

// A type of its own, unrelated to EInOutError in the handlers below, so that a runaway loop is
// reported as "did not end" and cannot pass for an ordinary "gave up".
struct EndlessLoop {};

// The system the loop drives. Every step is written to the trace ("stat a: file",
// "replace a: not kept"); after each, `meanwhile` may change the disk as another program would.
class FakeSystem {
public:
    using Place = std::string;
    // A snapshot by value: changes made to the disk later do not reach it, which lets Replace and
    // WriteInPlace notice that the entry is no longer the one seen.
    struct EntryStat {
        SaveFacts facts;
        int generation = 0;
        std::string linkTo;
    };

    static constexpr int kMostLinks = 3;

    // The disk is held by reference, so it must outlive the system, and the caller can inspect it
    // after the run.
    FakeSystem(FakeDisk& disk, std::function<void(const std::string&, FakeDisk&)> meanwhile)
        : disk_(disk)
        , meanwhile_(std::move(meanwhile)) {}

    std::vector<std::string> trace;

    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "a" comes back whole; "x/b"
    // gives substr(2), "b".
    std::string NameOf(const Place& place) const { return place.substr(place.rfind('/') + 1); }

    // Gathers all facts first and calls Step last. A missing entry leaves the entry facts,
    // generation and link target at their defaults.
    EntryStat StatEntry(const Place& place) {
        EntryStat found;
        found.facts.saver = kSaver;
        const auto folder = disk_.folders.find(FolderOf(place));
        // A folder not listed counts as the saver's own, so only rows under "tmp" meet other
        // folder rights.
        found.facts.folder =
            folder != disk_.folders.end() ? folder->second : report::Folder{.owner = kSaver};
        const auto at = disk_.entries.find(place);
        if (at != disk_.entries.end()) {
            const FakeEntry& entry = at->second;
            found.facts.entry = {entry.kind, entry.owner, entry.links};
            found.generation = entry.generation;
            found.linkTo = entry.linkTo;
            if (entry.kind == EntryKind::Link) {
                // Looks one link ahead only, taking linkTo as a full path of the disk and not as
                // relative to the link's folder. A target that is itself a link is reported as a
                // link; a target not on the disk leaves linkTarget at its default.
                const auto target = disk_.entries.find(entry.linkTo);
                if (target != disk_.entries.end()) {
                    found.facts.linkTarget = {target->second.kind, target->second.owner,
                                              target->second.links};
                }
            }
        }
        // Must stay after the facts are copied: Step may let the other program erase or replace
        // this entry, which opens the gap between stat and write that the rows test. The text is
        // built before Step runs, and `at` must not be used after it.
        Step("stat " + place + ": " +
             (at != disk_.entries.end() ? KindText(at->second) : "missing"));
        return found;
    }

    // Goes by the target in the stat, not by the disk as it is now, so the place followed to is
    // the one the loop has judged.
    Place Follow(const Place& place, const EntryStat& found) {
        Step("follow " + place + " to " + found.linkTo);
        return found.linkTo;
    }

    // Only leaves a mark in the trace; the disk is untouched. The quotes keep the top folder
    // visible, as "clean ''".
    void RemoveStaleTemporaries(const Place& place) { Step("clean '" + FolderOf(place) + "'"); }

    Outcome Create(const Place& place, std::string_view text) {
        // The new file is written unseen; it gets the name only while the name is free.
        if (disk_.entries.count(place) != 0) {
            // An entry of whatever kind blocks the name, a link included; it is left as it is and
            // the loop has to stat again.
            return Done("create " + place, Outcome::Changed);
        }
        // No Step lies between the check and this line, so no other program can take the name in
        // between. The change hook runs only afterwards, inside Done.
        disk_.entries[place] = FakeEntry{.text = std::string(text), .generation = 100};
        return Done("create " + place, Outcome::Saved);
    }

    // Checks identity first, then the failure set for the entry, and writes only when both pass.
    // Each outcome other than Saved leaves the disk as it was, so the loop can go on to write in
    // place with the same stat.
    Outcome Replace(const Place& place, EntryStat& found, std::string_view text) {
        if (!IsTheOneOfTheStat(place, found)) {
            return Done("replace " + place, Outcome::Changed);
        }
        // operator[] inserts nothing here, as the check above found the entry. The reference is
        // not used after Done, whose hook may erase the entry.
        FakeEntry& entry = disk_.entries[place];
        if (entry.replaceFails == Attempt::NotKept) {
            return Done("replace " + place, Outcome::NotKept);
        }
        if (entry.replaceFails == Attempt::NewFileRefused) {
            return Done("replace " + place, Outcome::NewFileRefused);
        }
        entry.text = text;
        entry.generation += 100;
        return Done("replace " + place, Outcome::Saved);
    }

    // Changes the text alone, so owner, links and generation survive. replaceFails is not
    // consulted, which is how a file that refuses replacement can still be saved.
    Outcome WriteInPlace(const Place& place, EntryStat& found, std::string_view text) {
        if (!IsTheOneOfTheStat(place, found)) {
            return Done("in place " + place, Outcome::Changed);
        }
        disk_.entries[place].text = text;
        return Done("in place " + place, Outcome::Saved);
    }

    // The rows compare only the message, so each refusal needs a text of its own to be told apart.
    static EInOutError RefusalError(Refusal why) {
        switch (why) {
        case Refusal::IsFolder:
            return {21, "refused: a folder"};
        case Refusal::InvalidName:
            return {2, "refused: invalid name"};
        case Refusal::AccessDenied:
        // None shares the answer of AccessDenied, so the function returns an error for every
        // value.
        case Refusal::None:
            break;
        }
        return {13, "refused: access denied"};
    }
    // Too many links and too many changes both end with this message; the trace shows which limit
    // was met.
    static EInOutError GiveUpError() { return {40, "gave up"}; }

private:
    // Presence, generation and kind must all agree. The kind matters because an entry assigned
    // directly, as with Link("x/b"), has generation 0 just like an untouched file; only its kind
    // tells the two apart.
    bool IsTheOneOfTheStat(const Place& place, const EntryStat& found) const {
        const auto at = disk_.entries.find(place);
        return at != disk_.entries.end() && at->second.generation == found.generation &&
               at->second.kind == found.facts.entry.kind;
    }

    // The outcome is fixed before the other program gets its turn, so a change made after this
    // step shows up only in the loop's next step.
    Outcome Done(const std::string& what, Outcome outcome) {
        Step(what + ": " + OutcomeText(outcome));
        return outcome;
    }

    // Records first, then checks the limit, then lets the disk change. The 1001st step is
    // therefore in the trace but throws before the hook runs.
    void Step(const std::string& step) {
        trace.push_back(step);
        if (trace.size() > kStepsAtMost) {
            throw EndlessLoop{};
        }
        meanwhile_(step, disk_);
    }

    FakeDisk& disk_;
    std::function<void(const std::string&, FakeDisk&)> meanwhile_;
};

// A step whose signature no longer fits the loop's requirements is reported here, at the fake.
static_assert(report::SaveSystem<FakeSystem>);

// What another program does after a step of the loop: on the step's `times`-th occurrence
// (0: every time).
struct Meanwhile {
    // Compared with the whole trace line, result included: "stat a: file" does not fire on "stat
    // a: missing".
    std::string after;
    int times = 1;
    std::function<void(FakeDisk&)> change;
};

FakeEntry Link(const std::string& to, UserId owner = kSaver) {
    return {.kind = EntryKind::Link, .owner = owner, .text = "", .linkTo = to};
}

FakeEntry File(Attempt replaceFails = Attempt::None, std::uint64_t links = 1) {
    return {.links = links, .replaceFails = replaceFails};
}

// The disk afterwards, "a: file new; b: link to a".
std::string Describe(const FakeDisk& disk) {
    std::string text;
    // The map iterates in path order, so the expected text lists "f" before "l1" however the row
    // wrote its entries.
    for (const auto& [path, entry] : disk.entries) {
        text += (text.empty() ? "" : "; ") + path + ": " + KindText(entry);
        // Only regular files show their text; a folder entry still holds the default "old", which
        // would mislead here.
        if (entry.kind == EntryKind::Regular) {
            text += " " + entry.text;
        }
    }
    return text;
}

// The same steps `count` times, after `first`.
std::vector<std::string> Repeat(std::vector<std::string> first,
                                const std::vector<std::string>& steps, int count) {
    for (int i = 0; i < count; ++i) {
        first.insert(first.end(), steps.begin(), steps.end());
    }
    return first;
}

// Designated initializers must follow the order of declaration, so moving a field here means
// reordering the rows. Fields with defaults may be left out, and `path` is then "a".
struct Row {
    const char* what;
    std::map<std::string, FakeEntry> entries;
    std::string path = "a";
    std::vector<Meanwhile> meanwhile = {};
    const char* outcome;            // "saved", or the error's message
    std::vector<std::string> trace; // every step of the loop
    const char* after;              // the disk afterwards
};

TEST(SaveLoop, EachWayOfTryingAgainEndsAsItShould) {
    // The link rows spell out each follow by hand, so another limit would make their traces wrong;
    // this stops the build instead.
    static_assert(FakeSystem::kMostLinks == 3, "the rows follow at most three links");
    const std::vector<Row> rows = {
        {.what = "nothing there: created, the folder rid of stale temporary files first",
         .entries = {},
         .outcome = "saved",
         .trace = {"stat a: missing", "clean ''", "create a: saved"},
         .after = "a: file new"},
        {.what = "a link loop: given up after the most links, nothing written",
         .entries = {{"a", Link("b")}, {"b", Link("a")}},
         .outcome = "gave up",
         .trace = {"stat a: link to b", "follow a to b", "stat b: link to a", "follow b to a",
                   "stat a: link to b", "follow a to b", "stat b: link to a"},
         .after = "a: link to b; b: link to a"},
        {.what = "a chain of links as long as the most links: followed to its end",
         .entries = {{"l1", Link("l2")}, {"l2", Link("l3")}, {"l3", Link("f")}, {"f", File()}},
         .path = "l1",
         .outcome = "saved",
         .trace = {"stat l1: link to l2", "follow l1 to l2", "stat l2: link to l3",
                   "follow l2 to l3", "stat l3: link to f", "follow l3 to f", "stat f: file",
                   "clean ''", "replace f: saved"},
         .after = "f: file new; l1: link to l2; l2: link to l3; l3: link to f"},
        {.what = "a chain one link longer: given up before the last link is followed",
         .entries = {{"l1", Link("l2")},
                     {"l2", Link("l3")},
                     {"l3", Link("l4")},
                     {"l4", Link("f")},
                     {"f", File()}},
         .path = "l1",
         .outcome = "gave up",
         .trace = {"stat l1: link to l2", "follow l1 to l2", "stat l2: link to l3",
                   "follow l2 to l3", "stat l3: link to l4", "follow l3 to l4",
                   "stat l4: link to f"},
         .after = "f: file old; l1: link to l2; l2: link to l3; l3: link to l4; l4: link to f"},
        {.what = "a link into another folder: that folder is rid of stale files, not this one",
         .entries = {{"a", Link("x/b")}},
         .outcome = "saved",
         .trace = {"stat a: link to x/b", "follow a to x/b", "stat x/b: missing", "clean 'x'",
                   "create x/b: saved"},
         .after = "a: link to x/b; x/b: file new"},
        {.what = "the file replaced by another program between the stat and the opening: "
                 "its stat taken again, and the new one replaced",
         .entries = {{"a", File()}},
         .meanwhile = {{"stat a: file", 1,
                        [](FakeDisk& d) {
                            // The stat saw generation 0 and Put makes it 1, so the replacement
                            // reports a change. The second stat sees 1 and matches. The folder is
                            // not cleaned again.
                            d.Put("a");
                        }}},
         .outcome = "saved",
         .trace = {"stat a: file", "clean ''", "replace a: changed", "stat a: file",
                   "replace a: saved"},
         .after = "a: file new"},
        {.what = "a file with a second link removed between the stat and the opening: "
                 "created anew",
         .entries = {{"a", File(Attempt::None, 2)}},
         .meanwhile = {{"stat a: file", 1,
                        [](FakeDisk& d) {
                            // Two hard links send the loop to writing in place. With the entry
                            // gone the identity check fails, and the next stat leads to Create.
                            d.entries.erase("a");
                        }}},
         .outcome = "saved",
         .trace = {"stat a: file", "clean ''", "in place a: changed", "stat a: missing",
                   "create a: saved"},
         .after = "a: file new"},
        {.what = "the name taken before the new file got it: stat again, then replaced",
         .entries = {},
         .meanwhile = {{"clean ''", 1,
                        [](FakeDisk& d) {
                            d.Put("a");
                        }}},
         .outcome = "saved",
         .trace = {"stat a: missing", "clean ''", "create a: changed", "stat a: file",
                   "replace a: saved"},
         .after = "a: file new"},
        {.what = "a link put at the name before the new file got it: followed, and the folder "
                 "it leads to is rid of stale temporary files too",
         .entries = {},
         .meanwhile = {{"clean ''", 1,
                        [](FakeDisk& d) {
                            d.entries["a"] = Link("x/b");
                        }}},
         .outcome = "saved",
         .trace = {"stat a: missing", "clean ''", "create a: changed", "stat a: link to x/b",
                   "follow a to x/b", "stat x/b: missing", "clean 'x'", "create x/b: saved"},
         .after = "a: link to x/b; x/b: file new"},
        {.what = "the name taken by another user in a shared sticky folder: refused, "
                 "their file kept",
         .entries = {},
         .path = "tmp/a",
         .meanwhile = {{"clean 'tmp'", 1,
                        [](FakeDisk& d) {
                            // "tmp" belongs to root, is sticky and open to others. The second stat
                            // finds owner 1001 where the saver is 1000, so the loop stops before
                            // any further write.
                            d.Put("tmp/a", kOther);
                        }}},
         .outcome = "refused: access denied",
         .trace = {"stat tmp/a: missing", "clean 'tmp'", "create tmp/a: changed",
                   "stat tmp/a: file"},
         .after = "tmp/a: file theirs"},
        {.what = "a replacement that cannot keep everything: written in place, one stat",
         .entries = {{"a", File(Attempt::NotKept)}},
         .outcome = "saved",
         .trace = {"stat a: file", "clean ''", "replace a: not kept", "in place a: saved"},
         .after = "a: file new"},
        {.what = "a folder that takes no new file: written in place",
         .entries = {{"a", File(Attempt::NewFileRefused)}},
         .outcome = "saved",
         .trace = {"stat a: file", "clean ''", "replace a: no new file", "in place a: saved"},
         .after = "a: file new"},
        {.what = "not kept, then replaced by another program before the writing in place: the "
                 "new file is tried afresh",
         .entries = {{"a", File(Attempt::NotKept)}},
         .meanwhile = {{"replace a: not kept", 1,
                        [](FakeDisk& d) {
                            // Put raises the generation, so the writing in place fails, and it
                            // clears replaceFails, so the second replacement succeeds.
                            d.Put("a");
                        }}},
         .outcome = "saved",
         .trace = {"stat a: file", "clean ''", "replace a: not kept", "in place a: changed",
                   "stat a: file", "replace a: saved"},
         .after = "a: file new"},
        {.what = "a file that keeps changing: given up after the most steps, nothing written",
         .entries = {{"a", File()}},
         .meanwhile = {{"stat a: file", 0,
                        [](FakeDisk& d) {
                            // Runs after every stat, so the disk stays one generation ahead of it.
                            // The trace has 3 steps for the first round and 2 for each later one,
                            // 2 * kMostSteps + 1 in all; that must stay within kStepsAtMost, or
                            // the row ends as "did not end".
                            d.Put("a");
                        }}},
         .outcome = "gave up",
         .trace = Repeat({"stat a: file", "clean ''", "replace a: changed"},
                         {"stat a: file", "replace a: changed"}, report::kMostSteps - 1),
         .after = "a: file theirs"},
        {.what = "a link to a folder: refused where the link leads",
         .entries = {{"a", Link("x")}, {"x", FakeEntry{.kind = EntryKind::Folder}}},
         .outcome = "refused: a folder",
         .trace = {"stat a: link to x", "follow a to x", "stat x: folder"},
         .after = "a: link to x; x: folder"},
        {.what = "a name with a line break: refused before any found",
         .entries = {},
         .path = "a\nb",
         .outcome = "refused: invalid name",
         .trace = {},
         .after = ""},
    };
    // Disk, counters and system are built anew for each row, so nothing carries over from one to
    // the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeDisk disk;
        disk.entries = row.entries;
        disk.folders["tmp"] = {.owner = kRoot, .sticky = true, .othersMayWrite = true};
        std::map<std::string, int> seen;
        FakeSystem system(disk, [&](const std::string& step, FakeDisk& d) {
            // Counted per step text and increased before the comparison, so the first occurrence
            // is 1 and `times` = 0 is free to mean every one.
            const int times = ++seen[step];
            for (const Meanwhile& m : row.meanwhile) {
                if (m.after == step && (m.times == 0 || m.times == times)) {
                    m.change(d);
                }
            }
        });
        // RunSaveLoop reports failure by throwing, so this value stands only if it returns
        // normally.
        std::string outcome = "saved";
        try {
            report::RunSaveLoop(system, row.path, "new");
        } catch (const EInOutError& error) {
            outcome = error.what();
        } catch (const EndlessLoop&) {
            outcome = "did not end";
        }
        // EXPECT rather than ASSERT: a wrong outcome still shows its trace and disk, and the
        // remaining rows still run.
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(system.trace, row.trace);
        EXPECT_EQ(Describe(disk), row.after);
    }
}

} // namespace
