// The desktop's own services: Qt's message boxes and file dialog, the system beep and the
// desktop's default application for a document.
#pragma once

#include "platform/Services.h"

namespace platform {

class DesktopServices final : public Services {
public:
    void Beep() override;
    void ShowErrorBox(QWidget* owner, const QString& title, const QString& text) override;
    void ShowMessageBox(QWidget* owner, const QString& title, const QString& text) override;
    bool ExecSaveDialog(QFileDialog& dialog) override;
    bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override;
    void OpenDocument(const QString& path) override;
};

} // namespace platform
