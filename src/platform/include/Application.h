// The application object: the program's one loop and its forms.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "Form.h"
#include "SysUtils.h"

namespace Smt {
class TApplicationDriver;
}  // namespace Smt

class TApplication : public TComponent {
 public:
  // Starts the desktop's side of the program. Without a display the process
  // prints one line per problem to stderr and exits with code 1.
  TApplication();
  ~TApplication() override;

  void Initialize() {}

  // The first form created becomes the main form. The application owns it.
  template <class T>
  void CreateForm(T*& Ref) {
    T* Form = new T(this);
    Ref = Form;
    if (FMainForm == nullptr) {
      FMainForm = Form;
    }
  }
  TForm* MainForm() const { return FMainForm; }

  // Shows the main form and handles messages until told to terminate.
  void Run();
  // Posts a quit request; messages already waiting are still handled.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages waiting now, without sleeping.
  void ProcessMessages();

  // The executable's file name without its directory.
  const std::string& Title() const { return FTitle; }

  // The modal error box: error icon, one OK button, Title as its caption.
  void ShowException(const Exception& E);

 protected:
  void ComponentRemoved(TComponent* Component) override;

 private:
  std::unique_ptr<Smt::TApplicationDriver> FDriver;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  std::string FTitle;
};

extern TApplication* Application;

// Ends the process at once with ExitCode: worker threads are not waited for
// and nothing they may still touch is destroyed.
[[noreturn]] void Halt(int ExitCode);
