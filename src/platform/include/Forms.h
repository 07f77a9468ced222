// The form, its design, and the application object, as one unit.
//
// A form class declares its design as data. Each row of the design names its
// control by the form's field and binds its events to the form's handlers,
// so a control is declared once in the class and once in the design:
//
//   class TForm1 : public TForm {
//    public:
//     explicit TForm1(TComponent* Owner) : TForm(Owner) { LoadDesign(Form1Design()); }
//     TButton* Button1 = nullptr;
//     TTimer* Timer1 = nullptr;
//     void Button1Click(TObject* Sender);
//     void Timer1Timer(TObject* Sender);
//   };
//
//   const TFormDesign& Form1Design() {
//     static const TFormDesign Design{
//         "Form1",
//         {{"Left", 235}, {"Top", 116}, {"Width", 971}, {"Height", 559},
//          {"Caption", "Title"}, {"Color", "clBtnFace"}},
//         {SMT_ROW(TForm1, Button1)
//              .On(&TButton::OnClick, &TForm1::Button1Click)
//              .In("", {{"Left", 8}, {"Caption", "Go"}, {"TabOrder", 0}}),
//          SMT_ROW(TForm1, Timer1)
//              .On(&TTimer::OnTimer, &TForm1::Timer1Timer)
//              .In("", {{"Enabled", false}, {"Interval", 0}})}};
//     return Design;
//   }
//
// A design may also be plain data, its rows bound by name: a kind name per
// row, the form's Fields() and Handlers() tables (SMT_FIELD, SMT_HANDLER) and
// the design's event list, {"Button1", "OnClick", "Button1Click"}.
//
// An empty parent name means the form itself. A property's value is written
// as what it is: a number, true or false, text (a caption, or a word such as
// clBtnFace), or for a list property (TMemo "Lines", TComboBox "Items") its
// lines in braces, so {"Lines", {""}} is one empty line. A value of the wrong
// sort fails the load, naming it. Every design control needs a
// field and every field a design control. A name that cannot be resolved
// fails the form's creation with an Exception that names it.
#pragma once

#include "Application.h"
#include "Form.h"
#include "FormDesign.h"
