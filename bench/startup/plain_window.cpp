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
    const struct {
        const char* label;
        int y, min, max, value;
    } fields[] = {
        {"Рост чела", 4, 140, 230, 150},
        {"Масса чела", 32, 30, 170, 60},
        {"Max груз чела", 60, 20, 200, 25},
    };
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), area);
        label->move(8, field.y + 8);
        auto* spin = new QSpinBox(area);
        spin->setGeometry(108, field.y, 45, 26);
        spin->setRange(field.min, field.max);
        spin->setValue(field.value);
    }
    auto* list = new QComboBox(area);
    list->setGeometry(196, 12, 173, 24);
    list->addItems({QStringLiteral("Chip"), QStringLiteral("Gadget Hackwrench"),
                    QStringLiteral("Monterey Jack"), QStringLiteral("Dale")});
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
