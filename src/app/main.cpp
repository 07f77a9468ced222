// Start-up: initialize the application, create the main window from its
// design, run the loop, and end without waiting for worker threads.
#include "Forms.h"
#include "Unit1.h"

int main() {
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  // Workers still alive are abandoned: nothing of theirs runs after the loop.
  Application->Destroy();
  Halt(0);
}
