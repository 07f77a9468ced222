// The form: a top-level window holding the design's controls.
#include "Drivers.h"
#include "Forms.h"

using Smt::TFormDriver;

TForm::TForm(TComponent* Owner) : TWinControl(Owner) {
  AttachDriver(Smt::Backend().CreateForm(*this));
  SetVisible(false);
}

TForm::~TForm() {
  // The controls go first, while the form they stand in is whole.
  DestroyComponents();
}

std::string TForm::Caption() const {
  return DriverAs<TFormDriver>()->Caption();
}

void TForm::SetCaption(const std::string& Caption) {
  DriverAs<TFormDriver>()->SetCaption(Caption);
}

void TForm::SetIcon(const std::uint8_t* Data, std::size_t Size) {
  if (!DriverAs<TFormDriver>()->SetIcon(Data, Size)) {
    throw Exception("The icon data cannot be read");
  }
}

void TForm::Show() {
  SetVisible(true);
}

void TForm::Close() {
  DriverAs<TFormDriver>()->Close();
}

void TForm::ApplyVisible() {
  // A form is a window of its own: it has no parent to be shown in.
  DriverAs<TFormDriver>()->SetVisible(Visible());
}

void Smt::FormClosed(TForm& Form) {
  if (Application != nullptr && Application->MainForm() == &Form) {
    Application->Terminate();
  }
}
