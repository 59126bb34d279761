// Saves once, as the program does, and says what came of it: the fault table's and the race's
// saving process. Usage: save_once [--as UID:GID] PATH TEXT-FILE
// Reads the text, becomes the given user, asks for the name "rescuers-save-begins" (so that a
// trace can tell the save's own calls from the start-up's), saves, asks for
// "rescuers-save-ends", and prints "ok" or "<code> <message>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <unistd.h>

#include "report/Report.h"

namespace {

std::string ReadAll(const char* path) {
    std::string bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path);
        std::exit(2);
    }
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (argc == 5 && std::strcmp(argv[1], "--as") == 0) {
        if (std::sscanf(argv[2], "%u:%u", &uid, &gid) != 2) {
            return 2;
        }
        first = 3;
    } else if (argc != 3) {
        std::fputs("usage: save_once [--as UID:GID] PATH TEXT-FILE\n", stderr);
        return 2;
    }
    const std::string text = ReadAll(argv[first + 1]);
    if (uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
        std::perror("setuid");
        return 2;
    }
    report::IgnoreWriteSignals();
    std::string said = "ok";
    // The mark in a trace: every call after it belongs to the save.
    [[maybe_unused]] const int mark = ::access("rescuers-save-begins", F_OK);
    try {
        report::WriteReportFile(argv[first], text);
    } catch (const report::EInOutError& error) {
        said = std::to_string(error.ErrorCode) + " " + error.what();
    }
    [[maybe_unused]] const int end = ::access("rescuers-save-ends", F_OK);
    std::printf("%s\n", said.c_str());
    return 0;
}
