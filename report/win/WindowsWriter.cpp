// The report writer on Windows: how it takes the stat of an entry through the wide calls and
// how it carries out each answer of Decide(); the loop that takes the stat, decides and acts is
// SaveLoop.h. A new file is written beside the target, flushed to the disk, and put in place in one
// step: over an old file with ReplaceFileW, which gives it the old file's attributes, ACL and
// streams, under a new name with MoveFileExW and write-through. Until then nothing of it is seen
// under the target's name, and a failure removes it again.
//
// Windows keeps no owners that the decision weighs and has no sticky folders: every entry is
// taken as the saver's own. A file marked read-only is refused by the decision, "File access
// denied"; what the system refuses it refuses with its own code: a file another program holds
// without sharing it for writing "I/O error 32", a full disk "I/O error 112".
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "report/InOutError.h"
#include "report/Report.h"
#include "report/SaveDecision.h"
#include "report/SaveLoop.h"
#include "report/win/WindowsErrors.h"

namespace report {
namespace {

[[noreturn]] void FailWithLastError() {
    FailWithWindowsError(::GetLastError());
}

EInOutError ErrorOf(DWORD code) {
    return {static_cast<int>(code), WindowsErrorMessage(code)};
}

// A handle of the system, closed when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle)
        : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // False when the system reports a failure on closing (a write it had deferred).
    bool Close() {
        if (!Valid()) {
            return true;
        }
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

// Where the report goes: the full path, its folder (with its closing separator) and the name.
struct Place {
    std::wstring path;
    std::wstring folder;
    std::wstring name;
};

Place PlaceOf(const std::wstring& path) {
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        FailWithLastError();
    }
    std::wstring full(size, L'\0');
    wchar_t* name = nullptr;
    size = ::GetFullPathNameW(path.c_str(), size, full.data(), &name);
    if (size == 0 || size >= full.size()) {
        FailWithLastError();
    }
    const std::size_t at = name != nullptr ? static_cast<std::size_t>(name - full.data()) : size;
    full.resize(size);
    return {full, full.substr(0, at), full.substr(at)};
}

// A handle that only reads attributes, for a stat, following a link; opens folders too.
Handle OpenForStat(const std::wstring& path) {
    return Handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

Entry EntryOf(HANDLE handle) {
    Entry entry;
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info)) {
            FailWithLastError();
        }
        entry.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder
                                                                             : EntryKind::Regular;
        entry.links = info.nNumberOfLinks;
        break;
    }
    case FILE_TYPE_CHAR:
        entry.kind = EntryKind::Device;
        break;
    case FILE_TYPE_PIPE:
        entry.kind = EntryKind::Pipe;
        break;
    default:
        entry.kind = EntryKind::Other;
        break;
    }
    return entry;
}

void WriteAll(HANDLE file, std::string_view text) {
    constexpr std::size_t kChunk = 1 << 20;
    while (!text.empty()) {
        const auto chunk = static_cast<DWORD>(std::min(text.size(), kChunk));
        DWORD written = 0;
        if (!::WriteFile(file, text.data(), chunk, &written, nullptr)) {
            FailWithLastError();
        }
        if (written == 0) {
            FailWithWindowsError(ERROR_WRITE_FAULT);
        }
        text.remove_prefix(written);
    }
}

void SetLength(HANDLE file, std::int64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = length;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
        FailWithLastError();
    }
}

// A new file beside the target, under a name of this program's temporary files, removed again
// unless it was put in place.
class NewFile {
public:
    explicit NewFile(const std::wstring& folder) {
        std::random_device random;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::uint64_t number = (static_cast<std::uint64_t>(random()) << 32) ^ random();
            const std::string name = TemporaryName(number);
            path_ = folder + std::wstring(name.begin(), name.end());
            file_ =
                std::make_unique<Handle>(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file_->Valid()) {
                return;
            }
            error_ = ::GetLastError();
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) {
                break;
            }
        }
        path_.clear();
    }
    ~NewFile() {
        if (file_) {
            file_->Close();
        }
        if (!path_.empty() && !placed_) {
            ::DeleteFileW(path_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool Made() const { return !path_.empty(); }
    DWORD Error() const { return error_; }
    const std::wstring& Path() const { return path_; }

    // Writes the text, flushes it to the disk and closes the file.
    void Write(std::string_view text) {
        WriteAll(file_->Get(), text);
        if (!::FlushFileBuffers(file_->Get()) || !file_->Close()) {
            FailWithLastError();
        }
    }
    void Placed() { placed_ = true; }

private:
    std::wstring path_;
    std::unique_ptr<Handle> file_;
    DWORD error_ = ERROR_SUCCESS;
    bool placed_ = false;
};

// Windows's ways of taking the stat of an entry and of carrying out each answer (SaveLoop.h).
class WindowsFiles {
public:
    using Place = report::Place;

    // What a stat of the place found: the facts the decision weighs, the entry's attributes,
    // and for a link the path of what it names.
    struct EntryStat {
        SaveFacts facts;
        DWORD attributes = 0;
        std::wstring linkTarget;
    };

    static constexpr int kMostLinks = 31; // as the system follows at most

    static std::string NameOf(const Place& place) { return Utf8(place.name); }

    EntryStat StatEntry(const Place& place) const {
        EntryStat found;
        SaveFacts& facts = found.facts;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW(place.path.c_str(), GetFileExInfoStandard, &data)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                return found; // missing; a missing folder tells when the file is made
            }
            Handle device = OpenForStat(place.path); // a device name (NUL, CON) has no attributes
            if (!device.Valid()) {
                FailWithWindowsError(error);
            }
            facts.entry = EntryOf(device.Get());
            return found;
        }
        found.attributes = data.dwFileAttributes;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            facts.entry.kind = EntryKind::Folder;
            return found;
        }
        Handle target = OpenForStat(place.path);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            facts.entry.kind = EntryKind::Link;
            if (target.Valid()) {
                facts.linkTarget = EntryOf(target.Get());
                const DWORD size = ::GetFinalPathNameByHandleW(target.Get(), nullptr, 0, 0);
                std::wstring named(size, L'\0');
                const DWORD length =
                    size == 0 ? 0
                              : ::GetFinalPathNameByHandleW(target.Get(), named.data(), size, 0);
                if (length == 0 || length >= size) {
                    FailWithLastError();
                }
                named.resize(length);
                found.linkTarget = named;
            } else {
                FailWithWindowsError(
                    ERROR_FILE_NOT_FOUND); // the link names nothing that can be written
            }
            return found;
        }
        if (!target.Valid()) {
            FailWithLastError();
        }
        facts.entry = EntryOf(target.Get());
        // Refused by the decision, also where the system would let it be written (an
        // administrator under an emulation).
        facts.entry.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        return found;
    }

    static Place Follow(const Place&, const EntryStat& found) { return PlaceOf(found.linkTarget); }

    // Its temporary files have no owner the decision could weigh: they are left.
    static void RemoveStaleTemporaries(const Place&) {}

    // Writes a new file under a free name: Changed when the name was taken in the meantime.
    static Outcome Create(const Place& place, std::string_view text) {
        NewFile file(place.folder);
        if (!file.Made()) {
            FailWithWindowsError(file.Error()); // a missing folder is "Invalid filename"
        }
        file.Write(text);
        if (!::MoveFileExW(file.Path().c_str(), place.path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
                return Outcome::Changed;
            }
            FailWithWindowsError(error);
        }
        file.Placed();
        return Outcome::Saved;
    }

    // Puts a new file in the old one's place; when that cannot be done, says why, with the old file
    // unchanged. The old file must be one this program may write: one another program holds
    // without sharing is refused as the system refuses it.
    static Outcome Replace(const Place& place, EntryStat& found, std::string_view text) {
        const DWORD attributes = found.attributes;
        {
            const Handle old(::CreateFileW(place.path.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!old.Valid()) {
                FailWithLastError();
            }
        }
        NewFile file(place.folder);
        if (!file.Made()) {
            if (file.Error() == ERROR_ACCESS_DENIED) {
                return Outcome::NewFileRefused;
            }
            FailWithWindowsError(file.Error());
        }
        file.Write(text);
        // ReplaceFileW gives the new file the old one's attributes; they are set beforehand too,
        // so that they hold where it would not.
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        ::SetFileAttributesW(file.Path().c_str(), (attributes & kKept) != 0
                                                      ? attributes & kKept
                                                      : FILE_ATTRIBUTE_NORMAL);
        if (!::ReplaceFileW(place.path.c_str(), file.Path().c_str(), nullptr, 0, nullptr,
                            nullptr)) {
            // The old file keeps its name and its bytes (no backup was asked for).
            return Outcome::NotKept;
        }
        file.Placed();
        return Outcome::Saved;
    }

    // Writes into the existing file. On a disk file the new length is reserved first, so that a
    // full disk fails before any old byte is overwritten.
    static Outcome WriteInPlace(const Place& place, EntryStat&, std::string_view text) {
        Handle file(::CreateFileW(place.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            FailWithLastError();
        }
        if (::GetFileType(file.Get()) == FILE_TYPE_DISK) {
            LARGE_INTEGER size{};
            if (!::GetFileSizeEx(file.Get(), &size)) {
                FailWithLastError();
            }
            const auto length = static_cast<std::int64_t>(text.size());
            if (length > size.QuadPart) {
                SetLength(file.Get(), length);
            }
            LARGE_INTEGER start{};
            if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) {
                FailWithLastError();
            }
            WriteAll(file.Get(), text);
            SetLength(file.Get(), length);
            if (!::FlushFileBuffers(file.Get())) {
                FailWithLastError();
            }
        } else {
            WriteAll(file.Get(), text);
        }
        if (!file.Close()) {
            FailWithLastError();
        }
        return Outcome::Saved;
    }

    static EInOutError RefusalError(Refusal why) {
        return ErrorOf(why == Refusal::InvalidName ? ERROR_PATH_NOT_FOUND // "Invalid filename"
                                                   : ERROR_ACCESS_DENIED);
    }

    // A chain of links too long, or an entry that keeps changing.
    static EInOutError GiveUpError() { return ErrorOf(ERROR_CANT_RESOLVE_FILENAME); }
};

} // namespace

void WriteReportFile(const std::string& path, std::string_view text) {
    if (path.empty()) {
        FailWithWindowsError(ERROR_PATH_NOT_FOUND);
    }
    WindowsFiles files;
    RunSaveLoop(files, PlaceOf(WidePath(path)), text);
}

} // namespace report
