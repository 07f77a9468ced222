// The main window: two worker groups, the shared list and the information panel.
#pragma once

#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "SmThreadUnit.h"
#include "StdCtrls.h"

// The constructor loads Form1Design, whose rows name these fields and handlers, so renaming or
// removing one here means changing its row too.
class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);

  // Both groups pass this one memo to their workers, so clearing it removes the lines of both.
  TMemo* Memo1 = nullptr;
  TPanel* Panel3 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button4 = nullptr;
  TButton* Button5 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label3 = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel* Label4 = nullptr;
  TButton* Button6 = nullptr;
  TButton* Button7 = nullptr;
  TButton* Button8 = nullptr;
  TButton* Button9 = nullptr;
  TPanel* Panel4 = nullptr;
  TPanel* Panel5 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit4 = nullptr;
  TEdit* Edit5 = nullptr;
  TButton* Button3 = nullptr;
  TMemo* Memo2 = nullptr;
  // The position of an item, not its text, selects the interval, so the item order must match
  // kIntervals.
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TButton* Button10 = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TButton* Button11 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TButton* Button12 = nullptr;

  // Buttons 1, 2, 4 and 5 drive group 1, and 6 to 9 drive group 2.
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void ComboBox1Click(TObject* Sender);
  void ComboBox2Click(TObject* Sender);
  void Button10Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void Button11Click(TObject* Sender);
  void Button12Click(TObject* Sender);
};

// The window's design: settings, controls in creation order, event bindings.
const TFormDesign& Form1Design();

extern TForm1* Form1;
// Null while the group has no worker. Delete resets it, and the form has no destructor of its own
// that would do so.
extern TSmThread* Worker1;
extern TSmThread* Worker2;
