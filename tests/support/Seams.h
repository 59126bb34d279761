// Guards that put one seam of the program in a test's hands for the guard's lifetime: the
// desktop services, the clock of the report names, the user's regional settings, the current
// directory and HOME. Each puts the program's own back when it ends, also when the test fails
// half-way, so no test leaves a seam set for the next one.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/Locale.h"
#include "platform/Services.h"
#include "report/Report.h"

namespace testsupport {

// The services in force are `replacement` (not owned); then the desktop's own again.
class ScopedServices {
public:
    explicit ScopedServices(platform::Services& replacement) {
        platform::SetServices(&replacement);
    }
    ~ScopedServices() { platform::SetServices(nullptr); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
};

// The report names read `clock`; then the system clock again.
class ScopedClock {
public:
    explicit ScopedClock(report::Clock clock) { report::SetClock(std::move(clock)); }
    ~ScopedClock() { report::SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// The user's regional settings are `settings`, read at once; Change() alters them without
// telling the program, as the desktop does before it broadcasts a change. At the end the
// system's settings are read again.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& settings)
        : settings_(settings) {
        platform::SetLocaleSource([this] { return settings_; });
        platform::RefreshDecimalSeparator();
    }
    ~ScopedLocale() {
        platform::SetLocaleSource(nullptr);
        platform::RefreshDecimalSeparator();
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    void Change(const QLocale& settings) { settings_ = settings; }

private:
    QLocale settings_;
};

// The process's current directory is put back where it was when the guard was made.
class ScopedCurrentDirectory {
public:
    ScopedCurrentDirectory()
        : saved_(std::filesystem::current_path()) {}
    ~ScopedCurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

// HOME names `folder` (bytes, as the system keeps them); then it is as before, unset if it
// was unset.
class ScopedHome {
public:
    explicit ScopedHome(const QByteArray& folder) {
        if (qEnvironmentVariableIsSet("HOME")) {
            saved_ = qgetenv("HOME");
        }
        qputenv("HOME", folder);
    }
    explicit ScopedHome(const QString& folder)
        : ScopedHome(folder.toLocal8Bit()) {}
    ~ScopedHome() {
        if (saved_) {
            qputenv("HOME", *saved_);
        } else {
            qunsetenv("HOME");
        }
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    std::optional<QByteArray> saved_;
};

} // namespace testsupport
