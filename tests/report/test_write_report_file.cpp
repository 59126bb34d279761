// Writing the report file: the bytes go to disk unchanged, an old file is replaced whole, and
// a failure names its cause and leaves the folder as it was.
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "report/Report.h"
#include "tests/report/ReportTestFiles.h"

namespace {

using namespace reporttest;

// GoogleTest builds a new fixture for each test, so each starts in its own folder and the exact
// listings by Names are not disturbed by other tests.
class WriteReportFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
    // that was not created.
    void SetUp() override { ASSERT_TRUE(folder.Valid()); }

    TempFolder folder;
};

TEST_F(WriteReportFileTest, WritesTheSixLinesByteForByte) {
    const std::string text = SixResultLines();
    const std::string path = folder / "5-3-2024_9-7-3.txt";
    report::WriteReportFile(path, text);

    const std::string written = ReadBytes(path);
    EXPECT_EQ(written, text);
    // Six lines each closed by CR LF: the lines' own length plus 12, one byte per letter.
    std::size_t lineBytes = 0;
    std::size_t lines = 0;
    // Each round measures one line and steps over its two closing bytes. The loop ends when
    // `start` reaches the size exactly; a last line without CR LF stops the test at the assertion.
    for (std::size_t start = 0; start < written.size();) {
        const std::size_t end = written.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "the file does not end with CR LF";
        lineBytes += end - start;
        ++lines;
        start = end + 2;
    }
    EXPECT_EQ(lines, 6u);
    EXPECT_EQ(written.size(), lineBytes + 12);
    EXPECT_EQ(written.substr(0, 4), "\xD0\xEE\xF1\xF2") << "no byte-order mark, 1251 letters";
    // The exact listing also shows that no temporary file was left beside the report.
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
}

TEST_F(WriteReportFileTest, WritesAnyBytesUnchanged) {
    // Every byte value, lone CR and LF, NUL, and a text far longer than any buffer.
    std::string every;
    // The counter is an int because a char could not reach 256, and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        every.push_back(static_cast<char>(value));
    }
    std::string large;
    // 20000 copies of 256 bytes make 5,120,000 bytes.
    for (int i = 0; i < 20000; ++i) {
        large += every;
    }
    // The NUL text is built by count, since a string made from the literal "\0" would be empty.
    const std::string texts[] = {every, "\n\r\n\r", std::string(1, '\0'), large};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        // The texts share one path, so from the second on each save also replaces a file of
        // another length: 256 bytes, then 4, then 1, then the large one.
        report::WriteReportFile(folder / "bytes.txt", text);
        EXPECT_EQ(ReadBytes(folder / "bytes.txt"), text);
    }
}

TEST_F(WriteReportFileTest, EmptyTextGivesAnEmptyFile) {
    report::WriteReportFile(folder / "new.txt", "");
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "new.txt"));
    EXPECT_EQ(fs::file_size(folder.Path() / "new.txt"), 0u);

    // The second half covers replacement: an empty text must still empty an existing file rather
    // than count as nothing to write.
    WriteBytes(folder.Path() / "old.txt", "old content\r\n");
    report::WriteReportFile(folder / "old.txt", "");
    EXPECT_EQ(fs::file_size(folder.Path() / "old.txt"), 0u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

TEST_F(WriteReportFileTest, ReplacesALongerOldFileWithNothingOfItsTailLeft) {
    const std::string path = folder / "report.txt";
    // 5004 old bytes against 7 new ones: writing over the start without cutting the file would
    // leave "TAIL" at its end.
    WriteBytes(path, std::string(5000, 'x') + "TAIL");
    report::WriteReportFile(path, "short\r\n");
    EXPECT_EQ(ReadBytes(path), "short\r\n");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"report.txt"});
}

TEST_F(WriteReportFileTest, TwoSavesInTheSameSecondWriteTheSamePathAndTheSecondWins) {
    using namespace std::chrono;
    const auto instant = sys_days{2024y / 3 / 5} + 9h + 7min + 3s;

    const std::string first = folder / (report::TimeStampName(instant) + ".txt");
    // The first save is twice as long as the second, so leftovers of it would show in the
    // comparison below.
    report::WriteReportFile(first, SixResultLines() + SixResultLines());
    // 999 ms later is still second 3, so both stems are 5-3-2024_9-7-3.
    const std::string second = folder / (report::TimeStampName(instant + 999ms) + ".txt");
    report::WriteReportFile(second, SixResultLines());

    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadBytes(second), SixResultLines());
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"5-3-2024_9-7-3.txt"});
}

TEST_F(WriteReportFileTest, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
    const std::string old = folder / "old.txt";
    WriteBytes(old, "old");
    // The mode is set explicitly because the one the file was created with depends on the umask of
    // whoever runs the test.
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    report::WriteReportFile(old, "new");
    EXPECT_EQ(ModeOf(old) & 07777, 0640u);
    EXPECT_EQ(ReadBytes(old), "new");

    // The umask belongs to the whole process, so it is put back right after the save. Mode 0666
    // with 027 taken away leaves 0640.
    const mode_t saved = ::umask(027);
    report::WriteReportFile(folder / "new.txt", "new");
    ::umask(saved);
    EXPECT_EQ(ModeOf(folder / "new.txt") & 07777, 0640u);
}

TEST_F(WriteReportFileTest, WritesThroughASymbolicLinkAndKeepsTheLink) {
    ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
    WriteBytes(folder / "real/old.txt", "old content");
    // Both targets are relative, so they are resolved from the folder that holds the link, not
    // from the working directory. The second names a file that does not exist yet, which symlink
    // allows.
    ASSERT_EQ(::symlink("real/old.txt", (folder / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("real/later.txt", (folder / "dangling.txt").c_str()), 0);

    report::WriteReportFile(folder / "link.txt", "through the link");
    report::WriteReportFile(folder / "dangling.txt", "created");

    // These checks need ModeOf to report the link itself; following it would show a regular file.
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / "link.txt")));
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / "dangling.txt")));
    EXPECT_EQ(ReadBytes(folder / "real/old.txt"), "through the link");
    EXPECT_EQ(ReadBytes(folder / "real/later.txt"), "created");
    // The target folder must hold just the two files, with no temporary file left where the
    // writing took place.
    EXPECT_EQ(Names(folder.Path() / "real"), (std::vector<std::string>{"later.txt", "old.txt"}));
}

TEST_F(WriteReportFileTest, WritesIntoAPipeWithoutReplacingIt) {
    const std::string pipePath = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0600), 0);
    // The reader is there first; the text fits into the pipe, so it arrives without a wait.
    const int reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK lets the reading end open without waiting for a writer. Without a reader, the
    // save could block in its own open.
    ASSERT_GE(reader, 0);
    // Writing and reading happen on one thread, one after the other, so nothing empties the pipe
    // during the save. TryWrite returns a failure as a value, so the reader is closed before the
    // checks.
    const auto failure = TryWrite(pipePath, SixResultLines());
    std::string arrived;
    char buffer[4096];
    // read gives 0 once the pipe is empty and no writer has it open; an error gives -1 and ends
    // the loop too.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
        arrived.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);

    EXPECT_FALSE(failure) << failure->message;
    EXPECT_EQ(arrived, SixResultLines());
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipePath)));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"pipe"});
}

TEST(InOutErrorMessage, NamesTheFourKnownFailuresAndNumbersTheRest) {
    struct Case {
        int errnoValue;
        const char* message;
    };
    // The numbers spelled out in the messages are the Linux values of these constants.
    const Case cases[] = {
        {ENOENT, "Invalid filename"},
        {ENOTDIR, "Invalid filename"},
        {ENAMETOOLONG, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "I/O error 28"},
        {EIO, "I/O error 5"},
        {EEXIST, "I/O error 17"},
        {EDQUOT, "I/O error 122"},
        {ELOOP, "I/O error 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(report::InOutErrorMessage(c.errnoValue), c.message);
        // The code and the message are passed separately, and both must come back unchanged.
        const report::EInOutError error(c.errnoValue, report::InOutErrorMessage(c.errnoValue));
        EXPECT_EQ(error.ErrorCode, c.errnoValue);
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST_F(WriteReportFileTest, ABadPathFailsWithItsCauseAndChangesNothing) {
    WriteBytes(folder / "old.txt", "old content");
    // A folder bearing a report's name stands where the file would go; the save must fail and not
    // replace it or put anything inside.
    ASSERT_EQ(::mkdir((folder / "5-3-2024_9-7-3.txt").c_str(), 0755), 0);
    struct Case {
        std::string path;
        int code;
        const char* message;
    };
    // The name of NAME_MAX + 1 letters is one byte over the limit for a single path component.
    // "new.txt/" is expected to fail as a folder because of its closing slash, though nothing of
    // that name exists.
    const Case cases[] = {
        {folder / "missing/report.txt", ENOENT, "Invalid filename"},
        {folder / "old.txt/report.txt", ENOTDIR, "Invalid filename"},
        {folder / std::string(NAME_MAX + 1, 'n'), ENAMETOOLONG, "Invalid filename"},
        {"", ENOENT, "Invalid filename"},
        {folder / "5-3-2024_9-7-3.txt", EISDIR, "File access denied"},
        {folder / "", EISDIR, "File access denied"},
        {folder / "new.txt/", EISDIR, "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto failure = TryWrite(c.path, SixResultLines());
        // Fatal, because the next lines dereference the result.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, c.code);
        EXPECT_EQ(failure->message, c.message);
    }
    EXPECT_EQ(ReadBytes(folder / "old.txt"), "old content");
    // The listing shows that neither the missing folder nor "new.txt" was created on the way to
    // the failure.
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"5-3-2024_9-7-3.txt", "old.txt"}));
    EXPECT_TRUE(Names(folder.Path() / "5-3-2024_9-7-3.txt").empty());
}

} // namespace
