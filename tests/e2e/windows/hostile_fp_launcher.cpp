// Starts a program with hostile_fp_state.dll hooked into its main thread:
//     hostile_fp_launcher.exe HOOK.dll PROGRAM.exe [ARGUMENTS]
// The program is started suspended, the DLL's WH_GETMESSAGE hook is set on its main thread (the
// system loads the DLL into the program when the thread first takes a message), the thread's
// id is said on standard error, and the thread then runs. The launcher waits for the program's end,
// keeping the hook, and returns its exit code. The program inherits the launcher's standard handles
// and environment (RESCUERS_TEST_FP_STATE names the state).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE Inheritable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return handle;
    }
    return copy;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hostile_fp_launcher HOOK.dll PROGRAM.exe [ARGUMENTS]\n");
        return 2;
    }
    // Mapped only: its entry point runs in the program, not here.
    HMODULE hook = LoadLibraryExW(argv[1], nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // FARPROC stands for any function: the address becomes the hook's type through void*.
    FARPROC address = hook != nullptr ? GetProcAddress(hook, "BeforeEachMessage") : nullptr;
    auto* procedure = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(address));
    if (procedure == nullptr) {
        std::fprintf(stderr, "hostile_fp_launcher: %ls has no hook (error %lu)\n", argv[1],
                     GetLastError());
        return 1;
    }

    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i) {
        commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = Inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "hostile_fp_launcher: %ls could not be started (error %lu)\n", argv[2],
                     GetLastError());
        return 1;
    }
    HHOOK hooked = SetWindowsHookExW(WH_GETMESSAGE, procedure, hook, process.dwThreadId);
    if (hooked == nullptr) {
        std::fprintf(stderr, "hostile_fp_launcher: the hook could not be set (error %lu)\n",
                     GetLastError());
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    std::fprintf(stderr, "hostile_fp_launcher: hooked the main thread %lu\n", process.dwThreadId);
    std::fflush(stderr);
    if (ResumeThread(process.hThread) == static_cast<DWORD>(-1)) {
        std::fprintf(stderr, "hostile_fp_launcher: the program could not be resumed\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    UnhookWindowsHookEx(hooked);
    return static_cast<int>(code);
}
