// The same window made the plainest way with stock Qt widgets, for startup.sh to time beside
// the real program: three QSpinBox, a QComboBox, a QPlainTextEdit, a QPushButton with an SVG
// picture and a menu bar of four items, kept on top. What the real program costs beyond this
// is the cost of its own pieces.
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "calc/Presets.h"

int main(int /*argc*/, char* argv[]) {
    // The same start-up setting as the real program.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Q_INIT_RESOURCE(plain_window);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("plain_window"));
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (const char* item : {"Snap X", "Сохранить в файл", "Быстрое сохранение", "about"}) {
        window.menuBar()->addAction(QString::fromUtf8(item));
    }
    auto* area = new QWidget(&window);
    window.setCentralWidget(area);
    // The fields' ranges and the characters are the program's own (calc/Presets.h).
    const calc::TRescuerPreset& first = calc::RescuerPresets.front();
    const struct {
        const char* label;
        int y;
        calc::TFieldRange range;
        int value;
    } fields[] = {
        {"Рост чела", 4, calc::HumanHeightCmRange, first.HumanHeightCm},
        {"Масса чела", 32, calc::HumanMassKgRange, first.HumanMassKg},
        {"Max груз чела", 60, calc::HumanLoadKgRange, 25},
    };
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), area);
        label->move(8, field.y + 8);
        auto* spin = new QSpinBox(area);
        spin->setGeometry(108, field.y, 45, 26);
        spin->setRange(field.range.MinValue, field.range.MaxValue);
        spin->setValue(field.value);
    }
    auto* list = new QComboBox(area);
    list->setGeometry(196, 12, 173, 24);
    for (const calc::TRescuerPreset& preset : calc::RescuerPresets) {
        list->addItem(QString::fromLatin1(preset.ListText.data(),
                                          static_cast<qsizetype>(preset.ListText.size())));
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), area);
    ok->setGeometry(248, 48, 81, 33);
    ok->setIcon(QIcon(QStringLiteral(":/plain_window/check.svg")));
    auto* box = new QPlainTextEdit(area);
    box->setGeometry(4, 92, 433, 121);
    box->setReadOnly(true);
    window.setFixedSize(448, 254);
    window.show();
    return QApplication::exec();
}
