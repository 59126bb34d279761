#include "platform/Services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/Application.h"
#include <QUrl>

namespace platform {
namespace {

Services& RealServices() {
    static Services real;
    return real;
}

Services* current = nullptr;

// While a box of the program is open, the stay-on-top main window leaves the topmost band so
// that the box shows above it; it returns there when the box closes.
class TopmostPause {
public:
    TopmostPause()
        : window_(MainWindow() != nullptr ? MainWindow()->windowHandle() : nullptr) {
        if (window_ != nullptr && window_->flags().testFlag(Qt::WindowStaysOnTopHint)) {
            window_->setFlag(Qt::WindowStaysOnTopHint, false);
            paused_ = true;
        }
    }
    ~TopmostPause() {
        if (paused_ && window_ != nullptr) {
            window_->setFlag(Qt::WindowStaysOnTopHint, true);
        }
    }
    TopmostPause(const TopmostPause&) = delete;
    TopmostPause& operator=(const TopmostPause&) = delete;

private:
    QPointer<QWindow> window_;
    bool paused_ = false;
};

} // namespace

void Services::Beep() {
    QApplication::beep();
}

void Services::ShowErrorBox(QWidget* owner, const QString& title, const QString& text) {
    const TopmostPause pause;
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void Services::ShowMessageBox(QWidget* owner, const QString& title, const QString& text) {
    const TopmostPause pause;
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // The box stands in the centre of the screen, not over its owner: placed once it has its
    // size, which it takes only when shown.
    QTimer::singleShot(0, &box, [&box] {
        if (const QScreen* screen = box.screen()) {
            QRect frame = box.frameGeometry();
            frame.moveCenter(screen->geometry().center());
            box.move(frame.topLeft());
        }
    });
    box.exec();
}

bool Services::ExecSaveDialog(QFileDialog& dialog) {
    const TopmostPause pause;
    return dialog.exec() == QDialog::Accepted;
}

bool Services::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
    const TopmostPause pause;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

void Services::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(DocumentUrl(path));
}

QUrl DocumentUrl(const QString& path) {
    QString local = path;
#ifndef Q_OS_WIN
    while (local.contains(QStringLiteral("//"))) {
        local.replace(QStringLiteral("//"), QStringLiteral("/"));
    }
#endif
    return QUrl::fromLocalFile(local);
}

Services& services() {
    return current != nullptr ? *current : RealServices();
}

void SetServices(Services* replacement) {
    current = replacement;
}

} // namespace platform
