// Real files in a temporary folder for the report writer's tests.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "report/Report.h"

namespace reporttest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "<cannot open: " + path.string() + ">";
    }
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The names in a folder, sorted; a temporary file left behind shows up here.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// What a failed WriteReportFile threw, or nothing when it succeeded.
struct Failure {
    int code;
    std::string message;
};

inline std::optional<Failure> TryWrite(const std::string& path, std::string_view text) {
    try {
        report::WriteReportFile(path, text);
    } catch (const report::EInOutError& error) {
        return Failure{error.ErrorCode, error.what()};
    }
    return std::nullopt;
}

// What a forked child wrote to its end of a pipe, and how it ended (waitpid's status); an
// error text when no child could be started.
struct ChildRun {
    std::string output;
    int status = 0;
    std::string error;
};

// Runs body in a forked child and collects the text it returns. An exception that leaves
// body is reported as text, so that the child always ends through _exit.
inline ChildRun RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return {{}, 0, std::string("pipe: ") + std::strerror(errno)};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const std::string error = std::string("fork: ") + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return {{}, 0, error};
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& error) {
            out = std::string("unexpected exception: ") + error.what();
        }
        const char* data = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(channel[1], data, left);
            if (n <= 0) {
                ::_exit(2);
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    ::waitpid(child, &run.status, 0);
    return run;
}

// The six result lines after start-up with "," as the separator, in code page 1251.
inline std::string SixResultLines() {
    return "\xD0\xEE\xF1\xF2 = 6,985 \xF1\xEC\r\n"
           "\xCE\xF2\xED\xEE\xF8\xE5\xED\xE8\xE5 \xF0\xE0\xE7\xEC\xE5\xF0\xEE\xE2 = "
           "21,4745884037223\r\n"
           "\xCC\xE0\xF1\xF1\xE0 = 6,05866171777778 \xE3\xF0\r\n"
           "\xCC\xE0\xF1\xF1\xE0 \xE3\xF0\xF3\xE7\xE0 (\xF1\xE8\xEB\xE0) = "
           "54,2113611111111 \xE3\xF0\r\n"
           "\xCE\xF2\xED\xEE\xF8. \xEA \xEC\xE0\xF1\xF1\xE5 \xE3\xF0\xF3\xE7\xE0 = "
           "11,176 %\r\n"
           "(\xF2\xEE \xE5\xF1\xF2\xFC \xE2 8,94774516821761 \xF0\xE0\xE7)\r\n";
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "rescuers-report-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (path_.empty()) {
            return;
        }
        std::error_code ignored;
        // Folders a test made read-only must be opened again before they can be emptied.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Valid() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

} // namespace reporttest
