// The two save commands of the menu.
#include "ui/Ug1_1.h"

namespace ui {

void TForm1::N1Click(QObject* /*Sender*/) {}

void TForm1::N3Click(QObject* /*Sender*/) {}

} // namespace ui
