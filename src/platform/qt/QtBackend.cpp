// The Qt backend's factory: the one place that says which driver each kind
// of control gets on this desktop.
#include "QtBackend.h"

namespace Smt {

namespace {

// Holds no state: each call passes the control on to the factory function for its kind and hands
// the caller sole ownership of the new driver.
class TQtBackend final : public TBackend {
 public:
  std::unique_ptr<TApplicationDriver> CreateApplication(TApplication& App,
                                                        const std::string& Title) override {
    return NewQtApplication(App, Title);
  }
  std::unique_ptr<TFormDriver> CreateForm(TForm& Form) override { return NewQtForm(Form); }
  std::unique_ptr<TLabelDriver> CreateLabel(TLabel& Label) override { return NewQtLabel(Label); }
  // Buttons and panels both come back as a caption driver, so callers handle the two through one
  // interface.
  std::unique_ptr<TCaptionDriver> CreateButton(TButton& Button) override {
    return NewQtButton(Button);
  }
  std::unique_ptr<TEditDriver> CreateEdit(TEdit& Edit) override { return NewQtEdit(Edit); }
  std::unique_ptr<TMemoDriver> CreateMemo(TMemo& Memo) override { return NewQtMemo(Memo); }
  std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& Combo) override {
    return NewQtComboBox(Combo);
  }
  std::unique_ptr<TCaptionDriver> CreatePanel(TPanel& Panel) override { return NewQtPanel(Panel); }
  std::unique_ptr<TTimerDriver> CreateTimer(TTimer& Timer) override { return NewQtTimer(Timer); }
};

}  // namespace

// Built on the first call and shared by later ones; it lives until the program exits, so callers
// must not delete it.
TBackend& Backend() {
  static TQtBackend Instance;
  return Instance;
}

}  // namespace Smt
