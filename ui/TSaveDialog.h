// The save dialog of the report commands: Qt's own file dialog that, like the desktop's save
// dialog with a creation prompt, asks before a file that does not exist yet is created.
#pragma once

#include <QFileDialog>

namespace platform {
class Services;
} // namespace platform

namespace ui {

class TSaveDialog : public QFileDialog {
public:
    // The creation question goes through `services`.
    TSaveDialog(platform::Services& services, QWidget* parent);

    // Confirms the chosen file; a file that does not exist yet is confirmed only when the
    // user agrees to create it, otherwise the dialog stays open.
    void accept() override;
    // Closes the dialog, and with it the completion list of its name box if that is open:
    // the list is a window of its own and would stay on screen taking the keys.
    void done(int result) override;

private:
    platform::Services& services_;
};

} // namespace ui
