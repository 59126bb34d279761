// Looks at the program's windows from another process of the same Wine desktop, and changes
// the user's regional settings as the control panel does, for the end-to-end test:
//   wine_probe window CAPTION SECONDS   waits for a visible window with this caption and prints
//                                       its outer rectangle: "x y width height"
//   wine_probe client CAPTION SECONDS   the same for its client area, on the screen, and the
//                                       window's dots per inch: "x y width height dpi"
//   wine_probe box TITLE SECONDS        waits for a message box with this title and prints
//                                       where its icon is ("icon X Y W H" or "none") and
//                                       its text
//   wine_probe press TITLE BUTTON       presses a button of that box (1 OK, 6 Yes, 7 No)
//   wine_probe gone TITLE SECONDS       waits until no message box with this title is left
//   wine_probe decimal SYMBOL           sets the user's decimal symbol and tells every window
//                                       (WM_SETTINGCHANGE with "intl")
//   wine_probe text CAPTION SECONDS     waits for a visible window with this caption and prints
//                                       the text of its first edit control (a text editor's)
//   wine_probe control CAPTION TEXT SECONDS
//                                       waits for a visible control with this text (its access
//                                       key's "&" left out) in the window with this caption and
//                                       prints "checked" or "unchecked" for a check box, else
//                                       "shown"
//   wine_probe shortcut PATH            prints a shortcut's target, then its working folder
//                                       ("Start in"), one a line
//   wine_probe start PATH               starts a shortcut's target in its working folder, as
//                                       Explorer does when the shortcut is double-clicked
// Texts are UTF-8 on standard output; the status is 0 when it found what it waited for.
// Every place and size is in the screen's pixels, at any scale of the desktop: the probe is
// aware of each monitor's dots per inch, and so the system does not scale what it reads.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <shellapi.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring TextOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct Search {
    std::wstring title;
    bool box = false; // a dialog of the system's message-box class
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (::IsWindowVisible(window) && TextOf(window) == search->title &&
        (!search->box || ClassOf(window) == L"#32770")) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND Find(const std::wstring& title, bool box) {
    Search search{title, box, nullptr};
    ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitFor(const std::wstring& title, bool box, double seconds) {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        if (HWND window = Find(title, box)) {
            return window;
        }
        if (::GetTickCount64() > deadline) {
            return nullptr;
        }
        ::Sleep(50);
    }
}

// The box's icon and its text: "icon X Y WIDTH HEIGHT" (where it shows on the screen: another
// process cannot read the icon itself, the test looks at its pixels) or "none", then the text
// of the static control that is not an icon.
void DescribeBox(HWND box) {
    std::string icon = "none";
    std::wstring text;
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != L"Static" || !::IsWindowVisible(child)) {
            continue;
        }
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON) {
            if (::SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                RECT rect{};
                ::GetWindowRect(child, &rect);
                icon = "icon " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                       std::to_string(rect.right - rect.left) + " " +
                       std::to_string(rect.bottom - rect.top);
            }
        } else if (text.empty()) {
            text = TextOf(child);
        }
    }
    std::printf("%s\n%s\n", icon.c_str(), Utf8(text).c_str());
}

// The text of the window's first edit control, asked for across processes as another program
// would (WM_GETTEXT is carried between processes by the system).
bool PrintEditText(HWND window) {
    HWND edit = ::FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (edit == nullptr) {
        return false;
    }
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
        return false;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR got = 0;
    if (!::SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                               SMTO_ABORTIFHUNG, 5000, &got)) {
        return false;
    }
    text.resize(static_cast<std::size_t>(got));
    std::fputs(Utf8(text).c_str(), stdout);
    return true;
}

struct ControlSearch {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK VisitControl(HWND control, LPARAM data) {
    auto* search = reinterpret_cast<ControlSearch*>(data);
    std::wstring text = TextOf(control);
    std::erase(text, L'&');
    if (::IsWindowVisible(control) && text == search->text) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

// Waits for a visible control with this text among the window's descendants (an installer's
// pages are dialogs inside its window) and prints what it is.
bool DescribeControl(const std::wstring& caption, const std::wstring& text, double seconds) {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        if (HWND window = Find(caption, false)) {
            ControlSearch search{text, nullptr};
            ::EnumChildWindows(window, &VisitControl, reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) {
                const LONG_PTR type = ::GetWindowLongPtrW(search.found, GWL_STYLE) & BS_TYPEMASK;
                const bool checkBox = ClassOf(search.found) == L"Button" &&
                                      (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
                const LRESULT state = ::SendMessageW(search.found, BM_GETCHECK, 0, 0);
                std::puts(!checkBox ? "shown" : state == BST_CHECKED ? "checked" : "unchecked");
                return true;
            }
        }
        if (::GetTickCount64() > deadline) {
            return false;
        }
        ::Sleep(50);
    }
}

// A shortcut as the shell's own link object reads it: its target, arguments and working folder.
struct Shortcut {
    wchar_t target[MAX_PATH] = {};
    wchar_t arguments[MAX_PATH] = {};
    wchar_t folder[MAX_PATH] = {};
};

bool ReadShortcut(const std::wstring& path, Shortcut& shortcut) {
    bool read = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            read = SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
                   SUCCEEDED(link->GetPath(shortcut.target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
                   SUCCEEDED(link->GetArguments(shortcut.arguments, MAX_PATH)) &&
                   SUCCEEDED(link->GetWorkingDirectory(shortcut.folder, MAX_PATH));
            file->Release();
        }
        link->Release();
    }
    return read;
}

// "shortcut": the target and the working folder, one a line. "start": the target started in
// the working folder, as Explorer does when the shortcut is double-clicked (Wine's shell runs
// no shortcut itself).
bool UseShortcut(const std::wstring& path, bool start) {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return false;
    }
    Shortcut shortcut;
    bool done = ReadShortcut(path, shortcut);
    if (done && start) {
        const auto result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, nullptr, shortcut.target, shortcut.arguments,
                            shortcut.folder[0] != 0 ? shortcut.folder : nullptr, SW_SHOWNORMAL));
        done = result > 32;
    } else if (done) {
        std::printf("%s\n%s\n", Utf8(shortcut.target).c_str(), Utf8(shortcut.folder).c_str());
    }
    ::CoUninitialize();
    return done;
}

} // namespace

int main() {
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3) {
        std::fputs("usage: wine_probe "
                   "window|client|box|press|gone|decimal|text|control|shortcut|start ...\n",
                   stderr);
        return 2;
    }
    const std::wstring command = arguments[1];
    const std::wstring subject = arguments[2];
    const double seconds = count > 3 ? std::wcstod(arguments[3], nullptr) : 10;

    if (command == L"window") {
        HWND window = WaitFor(subject, false, seconds);
        if (window == nullptr) {
            return 1;
        }
        RECT rect{};
        ::GetWindowRect(window, &rect);
        std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top);
        return 0;
    }
    if (command == L"client") {
        HWND window = WaitFor(subject, false, seconds);
        if (window == nullptr) {
            return 1;
        }
        RECT rect{};
        ::GetClientRect(window, &rect);
        POINT corner{0, 0};
        ::ClientToScreen(window, &corner);
        std::printf("%ld %ld %ld %ld %u\n", corner.x, corner.y, rect.right - rect.left,
                    rect.bottom - rect.top, ::GetDpiForWindow(window));
        return 0;
    }
    if (command == L"box") {
        HWND box = WaitFor(subject, true, seconds);
        if (box == nullptr) {
            return 1;
        }
        DescribeBox(box);
        return 0;
    }
    if (command == L"press" && count > 3) {
        HWND box = Find(subject, true);
        const int button = static_cast<int>(std::wcstol(arguments[3], nullptr, 10));
        if (box == nullptr) {
            return 1;
        }
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
        return 0;
    }
    if (command == L"gone") {
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
        while (Find(subject, true) != nullptr) {
            if (::GetTickCount64() > deadline) {
                return 1;
            }
            ::Sleep(50);
        }
        return 0;
    }
    if (command == L"decimal") {
        if (!::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, subject.c_str())) {
            std::fprintf(stderr, "wine_probe: SetLocaleInfoW failed (%lu)\n", ::GetLastError());
            return 1;
        }
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                              reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG, 5000, &result);
        return 0;
    }
    if (command == L"text") {
        HWND window = WaitFor(subject, false, seconds);
        return window != nullptr && PrintEditText(window) ? 0 : 1;
    }
    if (command == L"control" && count > 3) {
        const double wait = count > 4 ? std::wcstod(arguments[4], nullptr) : 10;
        return DescribeControl(subject, arguments[3], wait) ? 0 : 1;
    }
    if (command == L"shortcut") {
        return UseShortcut(subject, false) ? 0 : 1;
    }
    if (command == L"start") {
        return UseShortcut(subject, true) ? 0 : 1;
    }
    std::fputs("wine_probe: unknown command\n", stderr);
    return 2;
}
