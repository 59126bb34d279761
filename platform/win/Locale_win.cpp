// The decimal separator on Windows: the user's regional settings, read at start and again whenever
// Windows broadcasts that they changed (WM_SETTINGCHANGE with "intl"), while the program runs.
#include <windows.h>

#include <QObject>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>

#include "platform/Locale.h"
#include "platform/NativeEventFilter.h"
#include "windowrules/DecimalSeparator.h"

namespace platform {
namespace {

// The user's decimal symbol: the value of the regional settings in the registry, which a
// change writes before it is broadcast, else the system's answer for the user's locale. (The
// registry is read first because an emulation may keep its first answer for the process.)
std::wstring UserDecimalSymbol() {
    wchar_t symbol[8] = {};
    DWORD size = sizeof symbol;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal",
                       RRF_RT_REG_SZ, nullptr, symbol, &size) == ERROR_SUCCESS &&
        symbol[0] != L'\0') {
        return symbol;
    }
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) > 1) {
        return symbol;
    }
    return {};
}

// The first character of the user's decimal symbol, or '.' when there is none that code page
// 1251 holds.
char UserDecimalSeparator() {
    const std::wstring symbol = UserDecimalSymbol();
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return windowrules::DecimalSeparatorOf(
        {reinterpret_cast<const char16_t*>(symbol.data()), symbol.size()});
}

// Hears the system's broadcast of changed settings in the messages of the program's windows.
class SettingChangeFilter final : public QObject, public InstalledNativeEventFilter {
public:
    SettingChangeFilter(QObject* parent, std::function<void()> changed)
        : QObject(parent)
        , changed_(std::move(changed)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "windows_generic_MSG" || message == nullptr) {
            return false;
        }
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
            std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0) {
            changed_();
        }
        return false; // Qt hears of it as well
    }

private:
    std::function<void()> changed_;
};

} // namespace

char LocaleWatcher::SystemDecimalSeparator() {
    return UserDecimalSeparator();
}

void LocaleWatcher::WatchSystemBroadcast() {
    new SettingChangeFilter(this, [this] { separator_ = Read(); });
}

} // namespace platform
