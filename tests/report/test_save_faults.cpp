// A save under every single fault of its file calls, killed at each of them, and racing a
// second save, from each starting state a save meets. The calls are not listed here: a clean
// save is recorded with strace, and every file call it made after its mark (save_once.cpp)
// becomes a fault of its own: strace makes that one call fail (EIO; ENOSPC too for the calls
// that write) or kills the process there. After each, the folder must hold the old bytes or
// the new ones, whole, with every name, owner, mode, link and attribute as before, and the
// save must say the fault's message or that it saved. After a kill, at most one hidden file of
// the writer's may stand beside, holding the new text or the old bytes, and the next save into
// the folder deals with it at once. When the test runs as root, the saver is nobody, as a user
// at the desktop is.
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "report/Report.h"
#include "tests/report/ReportTestFiles.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/FolderListing.h"

namespace {

using namespace reporttest;

const std::string kOld = "old report\r\n";
// Longer than any new text of the table: written over in place, it must lose its tail.
const std::string kLongOld = std::string(300, 'o') + "\r\n";
const std::string kShort = "short\r\n";

struct State {
    const char* what;
    // Makes the folder's content and returns the path the save goes to.
    std::function<std::string(const fs::path& folder)> prepare;
    std::string oldText = kOld;
    std::string newText = SixResultLines();
    // The folder takes no new file from the saver: written in place without a backup, so a
    // kill half-way may leave a mix of the two texts (the only state that may).
    bool readOnlyFolder = false;
    bool inPlace = false; // raced by two saves at once
};

std::string OldFileIn(const fs::path& folder, const std::string& text, mode_t mode = 0644) {
    const fs::path path = folder / "old.txt";
    WriteBytes(path, text);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path.string();
}

std::string SecondLink(const std::string& old) {
    EXPECT_EQ(::link(old.c_str(), (fs::path(old).parent_path() / "other.txt").c_str()), 0);
    return old;
}

const State kStates[] = {
    {.what = "no file",
     .prepare =
         [](const fs::path& f) {
             return (f / "new.txt").string();
         }},
    {.what = "a 0640 file",
     .prepare =
         [](const fs::path& f) {
             return OldFileIn(f, kOld, 0640);
         }},
    {.what = "a file with an ACL and an extended attribute",
     .prepare =
         [](const fs::path& f) {
             const std::string old = OldFileIn(f, kOld, 0640);
             const std::string acl = AclValue(
                 {{kUserObj, 6}, {kUser, 6, kDaemon}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}});
             EXPECT_EQ(
                 ::setxattr(old.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
             EXPECT_EQ(::setxattr(old.c_str(), "user.origin", "keep", 4, 0), 0);
             return old;
         }},
    {.what = "a link to a file",
     .prepare =
         [](const fs::path& f) {
             OldFileIn(f, kOld);
             EXPECT_EQ(::symlink("old.txt", (f / "link.txt").c_str()), 0);
             return (f / "link.txt").string();
         }},
    {.what = "a file with a second hard link, a longer text",
     .prepare = [](const fs::path& f) { return SecondLink(OldFileIn(f, kOld)); },
     .inPlace = true},
    {.what = "a file with a second hard link, a shorter text",
     .prepare = [](const fs::path& f) { return SecondLink(OldFileIn(f, kLongOld)); },
     .oldText = kLongOld,
     .inPlace = true},
    {.what = "a writable file in a read-only folder, a longer text",
     .prepare = [](const fs::path& f) { return OldFileIn(f, kOld, 0666); },
     .readOnlyFolder = true,
     .inPlace = true},
    {.what = "a writable file in a read-only folder, a shorter text",
     .prepare = [](const fs::path& f) { return OldFileIn(f, kLongOld, 0666); },
     .oldText = kLongOld,
     .readOnlyFolder = true,
     .inPlace = true},
};

void PrintTo(const State& s, std::ostream* out) {
    *out << s.what;
}

std::string NameOf(const ::testing::TestParamInfo<State>& info) {
    std::string name;
    for (const char* at = info.param.what; *at != '\0'; ++at) {
        name.push_back(std::isalnum(static_cast<unsigned char>(*at)) != 0 ? *at : '_');
    }
    return name;
}

// The saver: nobody when the test runs as root, else the test's own user.
bool AsNobody() {
    return ::geteuid() == 0;
}

// What a program run printed on its standard output, and how it ended (waitpid's status).
struct ProgramRun {
    std::string output;
    int status = 0;
};

ProgramRun RunProgram(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {"pipe failed", -1};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        if (argv[0] == RESCUERS_STRACE) {
            // The leak check of a sanitizer build cannot run under a tracer.
            const char* options = std::getenv("ASAN_OPTIONS");
            const std::string with =
                (options != nullptr ? std::string(options) + ":" : "") + "detect_leaks=0";
            ::setenv("ASAN_OPTIONS", with.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ProgramRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    ::waitpid(child, &run.status, 0);
    if (!run.output.empty() && run.output.back() == '\n') {
        run.output.pop_back();
    }
    return run;
}

// One file call of the recorded save: its name and which call of that name it was, counted
// from the start of the process as strace counts them for `when=`.
struct Call {
    std::string name;
    int nth;
};

class SaveFaults : public ::testing::TestWithParam<State> {
protected:
    void SetUp() override {
        if (std::string(RESCUERS_STRACE).empty() ||
            RunProgram({RESCUERS_STRACE, "-qq", "-o", "/dev/null", "--", "/bin/true"}).status !=
                0) {
            GTEST_SKIP() << "strace cannot trace here";
        }
        ASSERT_TRUE(top.Valid());
        // The saver must reach the folder and read the text.
        ASSERT_EQ(::chmod(top.Path().c_str(), 0755), 0);
        here = top.Path() / "folder";
        textFile = top.Path() / "text";
        WriteBytes(textFile, GetParam().newText);
    }

    // Makes the starting state afresh: the folder's content and what it holds, remembered.
    std::string Prepare(Listing& listing) {
        std::error_code ignored;
        if (fs::exists(here)) {
            ::chmod(here.c_str(), 0755);
            fs::remove_all(here, ignored);
        }
        EXPECT_EQ(::mkdir(here.c_str(), 0755), 0);
        const std::string path = GetParam().prepare(here);
        if (AsNobody()) {
            for (const auto& entry : fs::recursive_directory_iterator(here)) {
                EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0);
            }
            EXPECT_EQ(::chown(here.c_str(), kNobody, kNoGroup), 0);
        }
        if (GetParam().readOnlyFolder) {
            EXPECT_EQ(::chmod(here.c_str(), 0555), 0);
        }
        listing = Listing(here, GetParam().oldText, GetParam().newText);
        listing.Remember();
        return path;
    }

    std::vector<std::string> SaveOnce(const std::string& path) const {
        std::vector<std::string> argv = {RESCUERS_SAVE_ONCE};
        if (AsNobody()) {
            argv.insert(argv.end(),
                        {"--as", std::to_string(kNobody) + ":" + std::to_string(kNoGroup)});
        }
        argv.insert(argv.end(), {path, textFile.string()});
        return argv;
    }

    std::vector<std::string> Strace(const std::vector<std::string>& options,
                                    const std::string& path) const {
        std::vector<std::string> argv = {RESCUERS_STRACE, "-qq"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("--");
        const std::vector<std::string> save = SaveOnce(path);
        argv.insert(argv.end(), save.begin(), save.end());
        return argv;
    }

    // Saves once under strace, recording every file call, and returns the save's own calls.
    std::vector<Call> RecordedCalls(const std::string& path) const {
        const fs::path trace = top.Path() / "trace";
        const ProgramRun run =
            RunProgram(Strace({"-o", trace.string(), "-e", "trace=%file,%desc"}, path));
        EXPECT_EQ(run.output, "ok");
        std::vector<Call> calls;
        std::map<std::string, int> seen;
        bool inSave = false;
        std::istringstream lines(ReadBytes(trace));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t open = line.find('(');
            if (open == std::string::npos || line.rfind("---", 0) == 0 ||
                line.rfind("+++", 0) == 0) {
                continue;
            }
            const std::string name = line.substr(0, open);
            if (name == "mmap") {
                continue; // the memory allocator's, not the save's (a sanitizer's maps its own)
            }
            const int nth = ++seen[name];
            if (line.find("rescuers-save-begins") != std::string::npos) {
                inSave = true;
            } else if (line.find("rescuers-save-ends") != std::string::npos) {
                break;
            } else if (inSave) {
                calls.push_back({name, nth});
            }
        }
        return calls;
    }

    // What the folder holds, whether each file is still the same one left aside: a replacement
    // that cannot keep everything is written in place instead, which keeps it all as well.
    static std::string Held(const Listing& listing) {
        std::string text = listing.Describe();
        for (const std::string identity : {", same file", ", new file"}) {
            for (std::size_t at; (at = text.find(identity)) != std::string::npos;) {
                text.erase(at, identity.size());
            }
        }
        return text;
    }

    // The folder's entries without the writer's hidden files, and those apart.
    static std::string WithoutHidden(const std::string& described,
                                     std::vector<std::string>& hidden) {
        std::istringstream lines(described);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(".rescuers-<new>", 0) == 0) {
                hidden.push_back(line);
            } else {
                kept += line + "\n";
            }
        }
        return kept;
    }

    TempFolder top;
    fs::path here;
    fs::path textFile;
};

TEST_P(SaveFaults, EveryFaultLeavesTheOldBytesOrTheNewWhole) {
    Listing listing(here, "", "");
    const std::string path = Prepare(listing);
    const std::string before = Held(listing);
    const std::vector<Call> calls = RecordedCalls(path);
    const std::string saved = Held(listing);
    ASSERT_GT(calls.size(), 5u) << "the recorded save made too few file calls to be the save";
    RecordProperty("calls", static_cast<int>(calls.size()));
    ASSERT_NE(saved, before);

    for (const Call& call : calls) {
        std::vector<const char*> errors = {"EIO"};
        if (call.name == "write" || call.name == "pwrite64" || call.name == "fallocate" ||
            call.name == "ftruncate") {
            errors.push_back("ENOSPC");
        }
        for (const char* error : errors) {
            SCOPED_TRACE(call.name + " #" + std::to_string(call.nth) + " fails with " + error);
            Prepare(listing);
            const ProgramRun run = RunProgram(Strace(
                {"-o", "/dev/null", "-e", "trace=" + call.name, "-e",
                 "inject=" + call.name + ":error=" + error + ":when=" + std::to_string(call.nth)},
                path));
            const std::string message =
                std::string(error) == "EIO" ? "5 I/O error 5" : "28 I/O error 28";
            EXPECT_TRUE(run.output == "ok" || run.output == message) << run.output;
            const std::string after = Held(listing);
            if (run.output == "ok") {
                EXPECT_EQ(after, saved);
            } else if (after != saved) {
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST_P(SaveFaults, AKillAtEveryCallLeavesAWholeTextAndTheNextSaveCleansUp) {
    const State& state = GetParam();
    Listing listing(here, "", "");
    const std::string path = Prepare(listing);
    const std::string before = Held(listing);
    const std::vector<Call> calls = RecordedCalls(path);
    const std::string saved = Held(listing);
    ASSERT_GT(calls.size(), 5u);
    // In a folder that takes no new file a kill between the writing and the cut leaves a mix.
    std::string mixed = before;
    for (std::size_t at; (at = mixed.find("old text")) != std::string::npos;) {
        mixed.replace(at, 8, "a mix of the two texts");
    }

    for (const Call& call : calls) {
        SCOPED_TRACE("killed at " + call.name + " #" + std::to_string(call.nth));
        Prepare(listing);
        const ProgramRun run = RunProgram(
            Strace({"-o", "/dev/null", "-e", "trace=" + call.name, "-e",
                    "inject=" + call.name + ":signal=SIGKILL:when=" + std::to_string(call.nth)},
                   path));
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << run.output;
        std::vector<std::string> hidden;
        const std::string after = WithoutHidden(Held(listing), hidden);
        EXPECT_LE(hidden.size(), 1u);
        bool backup = false;
        for (const std::string& line : hidden) {
            // A temporary file holds the new text; a backup the old bytes, then the new text.
            for (const std::string& name : Names(here)) {
                if (name.size() == 30 && name.compare(26, 4, ".bak") == 0) {
                    backup = ReadBytes(here / name).rfind(state.oldText + state.newText, 0) == 0;
                }
            }
            EXPECT_TRUE(backup || line.find(".tmp: new text,") != std::string::npos) << line;
        }
        // A writing cut short leaves a mix only beside the backup that undoes it, or in a
        // folder that takes no backup.
        EXPECT_TRUE(after == before || after == saved ||
                    ((state.readOnlyFolder || backup) && after == mixed))
            << after;

        // The next save into the folder deals with what the killed one left, at once: a
        // writing cut short is undone from its backup, the hidden file goes.
        const std::string next = state.readOnlyFolder ? path : (here / "next.txt").string();
        EXPECT_EQ(RunProgram(SaveOnce(next)).output, "ok");
        hidden.clear();
        std::string cleaned = WithoutHidden(Held(listing), hidden);
        EXPECT_TRUE(hidden.empty()) << hidden.front();
        if (state.readOnlyFolder) {
            EXPECT_EQ(cleaned, saved);
            continue;
        }
        const std::size_t nextLine = cleaned.find("next.txt: new text");
        ASSERT_NE(nextLine, std::string::npos) << cleaned;
        cleaned.erase(nextLine, cleaned.find('\n', nextLine) + 1 - nextLine);
        EXPECT_TRUE(cleaned == before || cleaned == saved) << cleaned;
    }
}

INSTANTIATE_TEST_SUITE_P(EachState, SaveFaults, ::testing::ValuesIn(kStates), NameOf);

// Two saves of different texts to one file written in place, started at the same instant,
// many times: the file holds one of the texts whole every time, and each save either saved
// or found the other at work ("I/O error 11"), never both failing.
class SaveRace : public SaveFaults {};

TEST_P(SaveRace, TwoSavesAtOnceLeaveOneWholeText) {
    const State& state = GetParam();
    constexpr int kRounds = 150;
    const std::string texts[2] = {state.newText, kShort};
    int refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Listing listing(here, "", "");
        const std::string path = Prepare(listing);
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        int said[2][2];
        pid_t savers[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(::pipe(said[i]), 0);
            savers[i] = ::fork();
            if (savers[i] == 0) {
                ::close(start[1]);
                if (AsNobody() && (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 ||
                                   ::setuid(kNobody) != 0)) {
                    ::_exit(2);
                }
                report::IgnoreWriteSignals();
                char go;
                [[maybe_unused]] const ssize_t ended = ::read(start[0], &go, 1); // both at once
                const auto failure = TryWrite(path, texts[i]);
                const std::string out = failure ? std::to_string(failure->code) : "ok";
                ::_exit(::write(said[i][1], out.data(), out.size()) ==
                                static_cast<ssize_t>(out.size())
                            ? 0
                            : 3);
            }
            ::close(said[i][1]);
        }
        ::close(start[0]);
        ::close(start[1]); // the start for both
        std::string outcome[2];
        for (int i = 0; i < 2; ++i) {
            char buffer[64];
            for (ssize_t n; (n = ::read(said[i][0], buffer, sizeof buffer)) > 0;) {
                outcome[i].append(buffer, static_cast<std::size_t>(n));
            }
            ::close(said[i][0]);
            int status = 0;
            ::waitpid(savers[i], &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_TRUE(outcome[i] == "ok" || outcome[i] == "11") << outcome[i];
        }
        ASSERT_TRUE(outcome[0] == "ok" || outcome[1] == "ok") << "both saves failed";
        const std::string file = ReadBytes(path);
        EXPECT_TRUE((outcome[0] == "ok" && file == texts[0]) ||
                    (outcome[1] == "ok" && file == texts[1]))
            << file.size() << " bytes that no save that saved wrote whole";
        std::vector<std::string> hidden;
        WithoutHidden(Held(listing), hidden);
        EXPECT_TRUE(hidden.empty()) << hidden.front();
        refused += outcome[0] != "ok" || outcome[1] != "ok" ? 1 : 0;
        if (HasFailure()) {
            break;
        }
    }
    RecordProperty("refused", refused);
}

// Replaced or created, one step puts a whole file in place: the race is the in-place states'.
std::vector<State> InPlaceStates() {
    std::vector<State> states;
    for (const State& state : kStates) {
        if (state.inPlace) {
            states.push_back(state);
        }
    }
    return states;
}

INSTANTIATE_TEST_SUITE_P(EachInPlaceState, SaveRace, ::testing::ValuesIn(InPlaceStates()), NameOf);

} // namespace
