// The menu commands that touch no results: edge snapping and the readme.
#include "ui/Ug1_1.h"

#include <QMoveEvent>

namespace ui {

void TForm1::Snap1Click(QObject* /*Sender*/) {}

void TForm1::about1Click(QObject* /*Sender*/) {}

void TForm1::moveEvent(QMoveEvent* event) { QMainWindow::moveEvent(event); }

} // namespace ui
