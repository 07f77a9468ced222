// The application object: the forms it owns, the loop it runs through its
// driver, and where a handler's escaped exception is shown.
#include <cstdio>
#include <cstdlib>

#include "Dispatch.h"
#include "Drivers.h"
#include "Forms.h"
#include "SystemServices.h"

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr), FTitle(Smt::ExecutableName()) {
  FDriver = Smt::Backend().CreateApplication(*this, FTitle);
  Smt::SetErrorSink([this](const Exception& E) { ShowException(E); });
  Application = this;
}

TApplication::~TApplication() {
  // Forms and controls go while the desktop's side still stands; the queue
  // and whatever a waiting worker may touch are left alone.
  DestroyComponents();
  Smt::SetErrorSink(nullptr);
  FDriver.reset();
  if (Application == this) {
    Application = nullptr;
  }
}

void TApplication::ComponentRemoved(TComponent* Component) {
  if (Component == FMainForm) {
    FMainForm = nullptr;
  }
}

void TApplication::Run() {
  if (FMainForm != nullptr) {
    FMainForm->Show();
  }
  FDriver->Run();
}

void TApplication::Terminate() {
  FTerminated = true;
  FDriver->Quit();
}

void TApplication::ProcessMessages() {
  FDriver->ProcessMessages();
}

void TApplication::ShowException(const Exception& E) {
  FDriver->ShowError(FTitle, Smt::ErrorBoxText(E.Message()), FMainForm);
}

void Smt::EndRequested(TApplication& App) {
  if (App.MainForm() != nullptr) {
    App.MainForm()->Close();
  } else {
    App.Terminate();
  }
}

void Halt(int ExitCode) {
  std::fflush(nullptr);
  std::_Exit(ExitCode);
}
