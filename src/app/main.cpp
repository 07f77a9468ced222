// Start-up: initialize the application, create the main window from its
// design, run the loop, and end without waiting for worker threads.
#include "Forms.h"
#include "StdCtrls.h"

namespace {

class TPlaceholderForm : public TForm {
 public:
  explicit TPlaceholderForm(TComponent* Owner) : TForm(Owner) { LoadDesign(Design()); }

  TLabel* Label1 = nullptr;

 protected:
  TFieldTable Fields() override { return {Field("Label1", Label1)}; }

 private:
  static const TFormDesign& Design() {
    static const TFormDesign Value{
        "Form1",
        {{"Left", {"235"}},
         {"Top", {"116"}},
         {"Width", {"320"}},
         {"Height", {"120"}},
         {"Caption", {"smthreads"}},
         {"Color", {"clBtnFace"}}},
        {{"TLabel", "Label1", "", {{"Left", {"16"}}, {"Top", {"16"}}, {"Caption", {"smthreads"}}}}},
        {}};
    return Value;
  }
};

TPlaceholderForm* Form1 = nullptr;

}  // namespace

int main() {
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  Application->Destroy();
  Halt(0);
}
