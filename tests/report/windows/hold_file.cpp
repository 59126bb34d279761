// Holds a file open for reading and writing, as another program may: hold_file <path>
// [sharing]. Without "sharing" it shares the file with nobody; with it, it lets others read,
// write and delete it too, as a second writer would. Writes "held" on standard output once the
// file is open, and keeps it open until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2 || count > 3 ||
        (count == 3 && std::wcscmp(arguments[2], L"sharing") != 0)) {
        std::fputs("usage: hold_file <path> [sharing]\n", stderr);
        return 2;
    }
    const DWORD share = count == 3 ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    const HANDLE file = ::CreateFileW(arguments[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: error %lu\n", ::GetLastError());
        return 1;
    }
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held", 4, &written, nullptr);
    char buffer[64];
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    ::CloseHandle(file);
    return 0;
}
