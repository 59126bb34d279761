// The decimal separator of the user's regional settings, as one 8-bit (code page 1251)
// character. Read at start and again whenever the application is told the locale changed.
#pragma once

#include <QObject>
#include <functional>

class QLocale;

namespace platform {

// The first character of the locale's decimal symbol in code page 1251, or '.' when the
// locale gives none that the code page can hold.
char DecimalSeparatorOf(const QLocale& locale);

// The separator currently in force (read from QLocale::system()).
char DecimalSeparator();

// Where the user's settings come from: QLocale::system() unless a test replaces it (nullptr
// restores it). Qt reads the system locale once per process, so a test cannot change it.
void SetLocaleSource(std::function<QLocale()> source);

// Reads the separator anew. Called by the watcher; tests call it after changing the locale.
void RefreshDecimalSeparator();

// Watches the application for QEvent::LocaleChange and refreshes the separator.
class LocaleWatcher : public QObject {
public:
    explicit LocaleWatcher(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform

class QTranslator;

namespace platform {

// Loads Qt's own translation (the save dialog's and the boxes' texts) for the locale from
// Qt's translations folder; false when there is none for its language.
bool LoadQtTranslation(QTranslator& translator, const QLocale& locale);

} // namespace platform
