// The application's own start-up, as its main routine makes it, ending at
// the main window's first painted frame.
#include "ControlsQt.h"
#include "FirstFrame.h"
#include "Forms.h"
#include "Unit1.h"

int main() {
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  ExitAtFirstFrame(Smt::WidgetOf(*Form1));
  Application->Run();
  Halt(0);
}
