// The user's regional settings as the program uses them: the decimal separator, one 8-bit
// (code page 1251) character, read at start and again whenever the application is told that
// the settings changed; and Qt's own translation for the user's language.
#pragma once

#include <QObject>
#include <functional>

class QCoreApplication;
class QLocale;
class QTranslator;

namespace platform {

// The first character of the locale's decimal symbol in code page 1251, or '.' when the
// locale gives none that the code page can hold.
char DecimalSeparatorOf(const QLocale& locale);

// Holds the decimal separator in force: read from the user's settings when it is made, and
// again each time the application hears of a change (QEvent::LocaleChange).
class LocaleWatcher : public QObject {
public:
    // `settings` gives the user's settings: QLocale::system() unless a test gives its own (Qt
    // reads the system locale once per process, so a test cannot change that one).
    explicit LocaleWatcher(QCoreApplication* application, std::function<QLocale()> settings = {});

    char DecimalSeparator() const { return separator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    char Read() const;
    // The user's separator as the system gives it, and the system's own news of a change of
    // settings where it has one: one of each per system.
    static char SystemDecimalSeparator();
    void WatchSystemBroadcast();

    QObject* application_;
    std::function<QLocale()> settings_;
    char separator_;
};

// Loads Qt's own translation (the save dialog's and the boxes' texts) for the locale from
// Qt's translations folder; false when there is none for its language.
bool LoadQtTranslation(QTranslator& translator, const QLocale& locale);

} // namespace platform
