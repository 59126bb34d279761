// The report writer on Windows, with real files: the bytes arrive unchanged, an old file is
// replaced whole and keeps its attributes, and each failure carries the system's code and the
// message of the program's table, leaving what was on disk as it was.
#include <windows.h>

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "report/InOutError.h"
#include "report/Report.h"
#include "report/win/WindowsErrors.h"

namespace {

namespace fs = std::filesystem;

// u8string() yields char8_t units, which do not convert to std::string, so they are copied one by
// one. Going through path.string() would use the code page instead and could lose characters that
// the page lacks.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The text is 79 bytes in UTF-8: two bytes for each Cyrillic letter, and the line ends already CR
// LF. A writer that re-encoded it or translated line ends, making CR CR LF, would fail the byte
// comparison.
const std::string kText = "Рост = 6,985 см\r\nОтношение размеров = 20,0429491768074\r\n";

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
        // CreateDirectoryW fails when the name exists, so success means the folder is new and this
        // object's own. If tick 5000 is taken, the next attempt tries at least 5001. When all 100
        // attempts fail, path_ stays empty and Valid() is false.
        for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = fs::path(std::wstring(base, length)) /
                                       (L"rescuers-" + std::to_wstring(::GetCurrentProcessId()) +
                                        L"-" + std::to_wstring(::GetTickCount64() + attempt));
            if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
                path_ = candidate;
            }
        }
    }
    ~TempFolder() {
        if (path_.empty()) {
            return;
        }
        // Read-only files would stay behind.
        std::error_code error;
        for (const auto& item : fs::recursive_directory_iterator(path_, error)) {
            ::SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // With the error argument a failed removal is recorded there instead of thrown; an
        // exception leaving a destructor would end the whole test program.
        fs::remove_all(path_, error);
    }
    // A copy would own the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Valid() const { return !path_.empty(); }
    fs::path operator/(const std::wstring& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

    // The names in the folder, sorted.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& item : fs::directory_iterator(path_)) {
            names.push_back(item.path().filename().wstring());
        }
        // The directory iterator promises no order, so the lists are comparable with each other
        // and with an expected list only after sorting.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Gives nothing when the file cannot be opened, which keeps a missing file apart from an empty one
// (""). Sharing only for reading makes the open fail while a handle with write access is still
// open, so a successful read also shows that the writer has closed its own.
std::optional<std::string> ReadBytes(const fs::path& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // At the end of a file ReadFile succeeds with zero bytes, so the count has to be tested as
    // well as the result.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    ::CloseHandle(file);
    return bytes;
}

// Returns void because the ASSERT macros leave the function with a plain return. They leave only
// this function: the calling test is marked as failed but goes on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(file);
}

// The error a save fails with: its code and its message.
struct Failure {
    int code = 0;
    std::string message;
};

// Gives nothing when the save succeeds, so callers check has_value() before they look inside. Only
// EInOutError is caught; another exception passes on to the test framework and fails the test.
std::optional<Failure> SaveFails(const fs::path& path, const std::string& text) {
    try {
        report::WriteReportFile(Utf8(path), text);
    } catch (const report::EInOutError& error) {
        return Failure{error.ErrorCode, error.what()};
    }
    return std::nullopt;
}

// The framework builds a new fixture for each test, so no test sees another's files. A fatal
// failure in SetUp keeps the test's body from running with an empty folder path.
class WindowsWriter : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Valid()); }
    TempFolder folder;
};

TEST(WindowsErrorMessages, FollowTheProgramsTable) {
    // Codes 2 to 5 have messages of their own; the other codes here, 0 among them, give "I/O
    // error" and the number.
    const struct {
        unsigned long code;
        const char* message;
    } cases[] = {
        {2, "File not found"},     {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"}, {32, "I/O error 32"},    {112, "I/O error 112"},
        {123, "I/O error 123"},    {0, "I/O error 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report::WindowsErrorMessage(c.code), c.message) << c.code;
    }
}

TEST_F(WindowsWriter, ANewFileGetsTheBytesUnchangedAndNothingElseStays) {
    const fs::path path = folder / L"15-12-2026_9-7-3.txt";
    report::WriteReportFile(Utf8(path), kText);
    EXPECT_EQ(ReadBytes(path), kText);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"15-12-2026_9-7-3.txt"});
}

TEST_F(WindowsWriter, ANameOutsideTheCodePageIsWrittenUnderItsOwnName) {
    // Code page 1251 has the Cyrillic letters but not the check mark, so a name passed through it
    // could not arrive intact.
    const fs::path path = folder / L"отчёт ✓.txt";
    report::WriteReportFile(Utf8(path), kText);
    EXPECT_EQ(ReadBytes(path), kText);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"отчёт ✓.txt"});
}

TEST_F(WindowsWriter, AnOldFileIsReplacedWholeAndKeepsItsAttributes) {
    const fs::path path = folder / L"report.txt";
    // Far longer than the 79 bytes of kText, so a write that did not cut the old file short would
    // leave x's at the end.
    WriteBytes(path, std::string(10000, 'x'));
    // Windows refuses CREATE_ALWAYS with plain normal attributes on a hidden file, so this also
    // catches a writer that simply recreates the file.
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    report::WriteReportFile(Utf8(path), kText);
    EXPECT_EQ(ReadBytes(path), kText);
    EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0U);
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"report.txt"});
}

TEST_F(WindowsWriter, AnEmptyTextEmptiesTheFile) {
    const fs::path path = folder / L"report.txt";
    WriteBytes(path, "old");
    report::WriteReportFile(Utf8(path), "");
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(WindowsWriter, AFileWithASecondNameIsWrittenWhereItIs) {
    const fs::path path = folder / L"report.txt";
    const fs::path other = folder / L"other name.txt";
    WriteBytes(path, std::string(100, 'x'));
    if (!::CreateHardLinkW(other.c_str(), path.c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here (error " << ::GetLastError() << ")";
    }
    report::WriteReportFile(Utf8(path), kText);
    EXPECT_EQ(ReadBytes(path), kText);
    // Had the writer put a new file in place of the old one, only the first name would lead to it
    // and this one would still show 100 x's.
    EXPECT_EQ(ReadBytes(other), kText); // still one file under two names
}

// Each refusal: the system's code, the table's message, and the folder as it was.
TEST_F(WindowsWriter, RefusalsCarryTheSystemsCodeAndLeaveTheFolderAsItWas) {
    const fs::path readOnly = folder / L"read-only.txt";
    WriteBytes(readOnly, "old bytes");
    // Set after WriteBytes, because a read-only file cannot be opened for writing.
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(::CreateDirectoryW((folder / L"a folder").c_str(), nullptr));
    const std::vector<std::wstring> before = folder.Names();

    // The last two cases share code 3: a parent folder that does not exist, and a line break,
    // which a Windows file name cannot hold.
    const struct {
        fs::path path;
        int code;
        const char* message;
    } cases[] = {
        {readOnly, 5, "File access denied"},
        {folder / L"a folder", 5, "File access denied"},
        {folder / L"no such folder" / L"report.txt", 3, "Invalid filename"},
        {folder / L"line\nbreak.txt", 3, "Invalid filename"},
    };
    for (const auto& c : cases) {
        const std::optional<Failure> failure = SaveFails(c.path, kText);
        ASSERT_TRUE(failure.has_value()) << Utf8(c.path);
        EXPECT_EQ(failure->code, c.code) << Utf8(c.path);
        EXPECT_EQ(failure->message, c.message) << Utf8(c.path);
    }
    EXPECT_EQ(ReadBytes(readOnly), "old bytes");
    EXPECT_EQ(folder.Names(), before);
}

// Another program holding a file open (hold_file.exe beside this test), until this ends.
class HeldFile {
public:
    // `sharing`: the holder writes and lets others read and write too, as a second writer
    // would; else it shares the file with nobody.
    HeldFile(const fs::path& path, bool sharing) {
        wchar_t self[MAX_PATH + 1];
        const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
        const fs::path holder =
            fs::path(std::wstring(self, length)).parent_path() / L"hold_file.exe";
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!::CreatePipe(&childIn, &toChild_, &inherit, 0) ||
            !::CreatePipe(&fromChild_, &childOut, &inherit, 0)) {
            return;
        }
        ::SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = childIn;
        start.hStdOutput = childOut;
        start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = L"\"" + holder.wstring() + L"\" \"" + path.wstring() + L"\"" +
                               (sharing ? L" sharing" : L"");
        started_ = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &start, &child_) != 0;
        ::CloseHandle(childIn);
        ::CloseHandle(childOut);
        // The holder says when it has the file.
        char said[8] = {};
        DWORD read = 0;
        held_ = started_ && ::ReadFile(fromChild_, said, 4, &read, nullptr) &&
                std::string(said, read) == "held";
    }
    ~HeldFile() {
        ::CloseHandle(toChild_); // the holder lets go
        if (started_) {
            ::WaitForSingleObject(child_.hProcess, INFINITE);
            ::CloseHandle(child_.hProcess);
            ::CloseHandle(child_.hThread);
        }
        ::CloseHandle(fromChild_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return held_; }

private:
    HANDLE toChild_ = nullptr;
    HANDLE fromChild_ = nullptr;
    PROCESS_INFORMATION child_{};
    bool started_ = false;
    bool held_ = false;
};

// Another program holds the file open and shares it with nobody.
TEST_F(WindowsWriter, AFileAnotherProgramHoldsIsIoError32AndKeepsItsBytes) {
    const fs::path path = folder / L"held.txt";
    WriteBytes(path, "old bytes");
    std::optional<Failure> failure;
    {
        const HeldFile held(path, false);
        ASSERT_TRUE(held.Held());
        failure = SaveFails(path, kText);
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, 32);
    EXPECT_EQ(failure->message, "I/O error 32");
    EXPECT_EQ(ReadBytes(path), "old bytes");
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"held.txt"});
}

// A file written in place shares it for reading only: a writer is refused while the writing
// lasts. The system weighs share modes both ways, so a writer already there that shares
// everything (as a second save would) refuses the writing in place just the same: I/O error
// 32, the bytes kept.
TEST_F(WindowsWriter, AFileWrittenInPlaceAdmitsNoSecondWriter) {
    const fs::path path = folder / L"report.txt";
    const fs::path other = folder / L"other name.txt";
    WriteBytes(path, "old bytes");
    if (!::CreateHardLinkW(other.c_str(), path.c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here (error " << ::GetLastError() << ")";
    }
    std::optional<Failure> failure;
    {
        const HeldFile writer(path, true);
        ASSERT_TRUE(writer.Held());
        failure = SaveFails(path, kText);
    }
    ASSERT_TRUE(failure.has_value()) << "written in place beside another writer";
    EXPECT_EQ(failure->code, 32);
    EXPECT_EQ(ReadBytes(path), "old bytes");
    EXPECT_EQ(ReadBytes(other), "old bytes");
}

// Two saves of different texts to one file written in place, started at the same instant,
// many times: the file holds one of the texts whole every time; a save that found the other
// at work says I/O error 32.
TEST_F(WindowsWriter, TwoSavesInPlaceAtOnceLeaveOneWholeText) {
    const fs::path path = folder / L"report.txt";
    const fs::path other = folder / L"other name.txt";
    WriteBytes(path, std::string(300, 'o'));
    if (!::CreateHardLinkW(other.c_str(), path.c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links here (error " << ::GetLastError() << ")";
    }
    const std::string texts[2] = {kText + kText + kText, "short\r\n"};
    int refused = 0;
    for (int round = 0; round < 100 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(path, std::string(300, 'o'));
        std::promise<void> go;
        const std::shared_future<void> start = go.get_future().share();
        std::optional<Failure> outcome[2];
        std::thread savers[2];
        for (int i = 0; i < 2; ++i) {
            savers[i] = std::thread([&, i] {
                start.wait();
                outcome[i] = SaveFails(path, texts[i]);
            });
        }
        go.set_value(); // both at once
        for (std::thread& saver : savers) {
            saver.join();
        }
        for (const std::optional<Failure>& failure : outcome) {
            EXPECT_TRUE(!failure || failure->code == 32) << failure->message;
        }
        ASSERT_TRUE(!outcome[0] || !outcome[1]) << "both saves failed";
        const std::optional<std::string> file = ReadBytes(path);
        EXPECT_TRUE((!outcome[0] && file == texts[0]) || (!outcome[1] && file == texts[1]))
            << (file ? file->size() : 0) << " bytes that no save that saved wrote whole";
        EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"other name.txt", L"report.txt"}));
        refused += outcome[0] || outcome[1] ? 1 : 0;
    }
    RecordProperty("refused", refused);
}

// A full disk: RESCUERS_FULL_DISK names a folder on a small file system (a tmpfs that CTest
// mounts), where a text larger than what is free cannot be written.
TEST(WindowsWriterFullDisk, IsIoError112AndLeavesTheOldFileAndNoNewOne) {
    wchar_t value[MAX_PATH + 1];
    const DWORD length = ::GetEnvironmentVariableW(L"RESCUERS_FULL_DISK", value, MAX_PATH + 1);
    // Zero means unset or empty. A value that does not fit returns the size it needs, which is
    // above MAX_PATH, and the buffer is then not usable.
    if (length == 0 || length > MAX_PATH) {
        GTEST_SKIP() << "no small file system to fill (RESCUERS_FULL_DISK is not set)";
    }
    const fs::path disk(std::wstring(value, length));
    ULARGE_INTEGER free{};
    ASSERT_TRUE(::GetDiskFreeSpaceExW(disk.c_str(), &free, nullptr, nullptr)) << Utf8(disk);
    // The limit of 16 MiB keeps the test from filling a real disk, and bounds the text built below
    // to 17 MiB.
    if (free.QuadPart > (16U << 20)) {
        GTEST_SKIP() << Utf8(disk) << " is no small file system (no tmpfs was mounted there)";
    }
    // With 4 MiB free the text is 5 MiB; the extra 1 MiB keeps it too large even if the free space
    // shifts a little.
    const std::string large(static_cast<std::size_t>(free.QuadPart) + (1 << 20), 'x');

    // This folder is not a TempFolder and outlives the test, so files left by an earlier run are
    // deleted first; the deletions may fail because there is nothing to delete.
    const fs::path old = disk / L"old report.txt";
    const fs::path fresh = disk / L"new report.txt";
    ::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(old.c_str());
    ::DeleteFileW(fresh.c_str());
    WriteBytes(old, "old bytes");

    // Covers both ways a save can run out of space: over an existing file and under a new name.
    for (const fs::path& path : {old, fresh}) {
        const std::optional<Failure> failure = SaveFails(path, large);
        ASSERT_TRUE(failure.has_value()) << Utf8(path);
        EXPECT_EQ(failure->code, 112) << Utf8(path);
        EXPECT_EQ(failure->message, "I/O error 112") << Utf8(path);
    }
    EXPECT_EQ(ReadBytes(old), "old bytes");
    EXPECT_FALSE(ReadBytes(fresh).has_value());
    // Listing the whole folder also reveals a partial file left under some other name, which the
    // two checks above would miss.
    std::vector<std::wstring> names;
    for (const auto& item : fs::directory_iterator(disk)) {
        names.push_back(item.path().filename().wstring());
    }
    EXPECT_EQ(names, std::vector<std::wstring>{L"old report.txt"});
    ::DeleteFileW(old.c_str());
}

} // namespace
