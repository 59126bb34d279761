#include "platform/DesktopServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "platform/WindowFrame.h"

namespace platform {
namespace {

// The window that stands for the program while a box is open: the outermost window above
// `owner` (the main window, also for a question asked by the save dialog it owns).
QWindow* OutermostWindow(QWidget* owner) {
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    while (window != nullptr && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return window != nullptr ? window->windowHandle() : nullptr;
}

// While a box of the program is open, the stay-on-top main window leaves the topmost band so
// that the box shows above it; it returns there when the box closes. Then the window that was
// active before the box (the main window, or the save dialog that asked a question) is
// activated again with its focus where it was, so that it takes the keys at once even where
// the window manager gives the activation elsewhere.
class BoxScope {
public:
    explicit BoxScope(QWidget* owner)
        : window_(OutermostWindow(owner))
        , active_(QApplication::activeWindow())
        , focus_(QApplication::focusWidget()) {
        if (window_ != nullptr && window_->flags().testFlag(Qt::WindowStaysOnTopHint)) {
            window_->setFlag(Qt::WindowStaysOnTopHint, false);
            paused_ = true;
        }
    }
    ~BoxScope() {
        if (paused_ && window_ != nullptr) {
            window_->setFlag(Qt::WindowStaysOnTopHint, true);
        }
        QWidget* active = active_.data();
        if (active == nullptr || !active->isVisible() || !active->isEnabled()) {
            return;
        }
        active->activateWindow();
        QWidget* focus = focus_.data();
        if (focus != nullptr && focus->window() == active && focus->isVisible() &&
            active->focusWidget() != focus) {
            focus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

private:
    QPointer<QWindow> window_;
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
    bool paused_ = false;
};

// A box is at least wide enough for the window manager to show its whole title beside the
// frame's icon and buttons: a short message alone would make it so narrow that the title is
// cut. The frame's buttons are not known here, so room is kept for an icon and three buttons.
void LeaveRoomForTitle(QMessageBox& box) {
    constexpr int kFrameControls = 160;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    int width = title + title / 4 + kFrameControls;
    if (const QScreen* screen = box.screen()) {
        width = std::min(width, screen->availableGeometry().width() * 3 / 4);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// A message box that stands in the centre of the screen, frame included, not over its owner.
// It knows its size only once it is shown, so it is placed then, before it is mapped, and
// again when the window manager states its frame.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // takes its size here
        const QSize client = size();
        PlaceCentred(this, [client](QMargins frame) { return client.grownBy(frame); });
    }
};

} // namespace

void DesktopServices::Beep() {
    QApplication::beep();
}

void DesktopServices::ShowErrorBox(QWidget* owner, const QString& title, const QString& text) {
    const BoxScope scope(owner);
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // The stop icon says "error" to the eye; the box's name says it to a screen reader, which
    // otherwise hears an error box just as it hears a confirmation. The caption stays the title.
    const QString error = QString::fromUtf8("Ошибка");
    box.setAccessibleName(title + QStringLiteral(": ") + error);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            label->setAccessibleName(error);
        }
    }
    LeaveRoomForTitle(box);
    box.exec();
}

void DesktopServices::ShowMessageBox(QWidget* owner, const QString& title, const QString& text) {
    const BoxScope scope(owner);
    CentredMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    LeaveRoomForTitle(box);
    box.exec();
}

std::optional<QString> DesktopServices::AskSaveFileName(QWidget* owner,
                                                        const SaveFileRequest& request) {
    QtSaveDialog& dialog = PreparedDialog(saveDialog_, *this, owner, request);
    const BoxScope scope(owner);
    return dialog.Ask();
}

bool DesktopServices::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
    const BoxScope scope(owner);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    LeaveRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

void DesktopServices::OpenDocument(const QString& path) {
    QDesktopServices::openUrl(DocumentUrl(path));
}

} // namespace platform
