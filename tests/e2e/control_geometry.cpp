// Prints where the main window's controls lie in its client area, computed by the window
// itself with the fonts of the display it runs on, so that the end-to-end scripts click a
// control wherever the fonts put it. One line per control: "NAME X Y", the centre of the
// control relative to the client area's top-left corner.
//
// Run on the same display and under the same locale as the program under test. The window is
// built and laid out as when shown, but never put on the screen.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTextStream>
#include <QWidget>
#include <chrono>
#include <utility>

#include "platform/DesktopServices.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "ui/TSpinEdit.h"
#include "ui/Ug1_1.h"

namespace {

void Print(QTextStream& out, const char* name, QPoint centre) {
    out << name << ' ' << centre.x() << ' ' << centre.y() << '\n';
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    // The window as the program makes it (main.cpp).
    const QFont font = ui::WindowFont();
    QApplication::setFont(font);
    platform::DesktopServices services;
    platform::SystemFolders folders;
    platform::LocaleWatcher settings(&application);
    ui::TForm1 form(ui::Context{
        services,
        folders,
        [] { return std::chrono::system_clock::now(); },
        [&settings] { return settings.DecimalSeparator(); },
        font,
    });
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show(); // lays out the controls' insides, which a hidden window leaves for later

    QTextStream out(stdout);
    QMenuBar* bar = form.MainMenu1;
    for (const auto& [name, item] : {std::pair{"Snap1", form.Snap1}, std::pair{"N1", form.N1},
                                     std::pair{"N3", form.N3}, std::pair{"about1", form.about1}}) {
        Print(out, name, bar->mapTo(&form, bar->actionGeometry(item).center()));
    }
    for (const auto& [name, field] :
         {std::pair{"SpinEdit1", form.SpinEdit1}, std::pair{"SpinEdit2", form.SpinEdit2},
          std::pair{"SpinEdit3", form.SpinEdit3}}) {
        // The text part, left of the arrows.
        const QLineEdit* edit = field->Edit();
        const QRect text = edit->rect().marginsRemoved(edit->textMargins());
        Print(out, name, edit->mapTo(&form, text.center()));
    }
    Print(out, "BitBtn1", form.BitBtn1->mapTo(&form, form.BitBtn1->rect().center()));
    return 0;
}
