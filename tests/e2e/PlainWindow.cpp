// A plain Qt program with one window, for start-up to be measured against:
// whatever it meets on the way to the display, the application should meet
// no worse.
#include <QApplication>
#include <QWidget>

int main(int Argc, char** Argv) {
  QApplication App(Argc, Argv);
  QWidget Window;
  Window.setWindowTitle(QStringLiteral("plain Qt window"));
  Window.resize(971, 559);
  Window.show();
  return QApplication::exec();
}
