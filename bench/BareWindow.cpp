// The start-up baseline: a bare Qt window of the main window's size.
#include <QApplication>
#include <QWidget>

#include "FirstFrame.h"

int main(int Argc, char** Argv) {
  QApplication App(Argc, Argv);
  QWidget Window;
  Window.setWindowTitle(QStringLiteral("bare"));
  Window.move(235, 116);
  Window.resize(971, 559);
  ExitAtFirstFrame(&Window);
  Window.show();
  return QApplication::exec();
}
