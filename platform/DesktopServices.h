// The desktop's own services: Qt's message boxes and file dialog, the system beep and the
// desktop's default application for a document.
#pragma once

#include <QPointer>

#include "platform/QtSaveDialog.h"
#include "platform/Services.h"

namespace platform {

class DesktopServices final : public Services {
public:
    void Beep() override;
    void ShowErrorBox(QWidget* owner, const QString& title, const QString& text) override;
    void ShowMessageBox(QWidget* owner, const QString& title, const QString& text) override;
    std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request) override;
    bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override;
    void OpenDocument(const QString& path) override;

private:
    // Qt's save dialog, kept with its owner once made (on Windows where the system's dialog
    // cannot be shown).
    QPointer<QtSaveDialog> saveDialog_;
};

} // namespace platform
