// The peer's start-up, as its main routine would make it, ending at the
// window's first painted frame.
#include <QApplication>

#include "FirstFrame.h"
#include "PeerWindow.h"

int main(int Argc, char** Argv) {
  QApplication App(Argc, Argv);
  UsePeerFont();
  TPeerWindow Window;
  ExitAtFirstFrame(&Window);
  Window.show();
  return QApplication::exec();
}
