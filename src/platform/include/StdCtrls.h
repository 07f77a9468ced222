// Standard controls: label, button, edit, memo and combo box.
#pragma once

#include <memory>
#include <string>

#include "Classes.h"
#include "Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* Owner);
  static TComponentClass ClassRef();

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Caption);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Alignment);
  // On: the label takes the size of its text whenever the text changes.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AutoSize);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool WordWrap);

  bool TabStop() const override { return false; }

 private:
  void FitText();

  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FWordWrap = false;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* Owner);
  static TComponentClass ClassRef();

  std::string Caption() const;
  void SetCaption(const std::string& Caption);

  // Raised when the button is pressed with the mouse or the keyboard.
  TNotifyEvent OnClick;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* Owner);
  static TComponentClass ClassRef();

  std::string Text() const;
  // Setting the text it already shows leaves the edit untouched.
  void SetText(const std::string& Text);

 protected:
  bool NamedByParent() const override { return true; }
};

// A multi-line edit whose line list keeps every character it is given; the
// display shows control characters as visible one-cell symbols.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* Owner);
  ~TMemo() override;
  static TComponentClass ClassRef();

  TStrings* Lines() const { return FLines; }
  // Removes the whole text, whatever the user typed included.
  void Clear();

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle ScrollBars);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool WordWrap);

 private:
  TStrings* FLines = nullptr;  // the driver's
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
};

// An editable drop-down list. The user chooses an item with the drop-down
// (mouse or Alt+Down / F4, then the arrows and Return) or with the arrow keys
// on the closed list; the wheel steps as the arrow keys do while the list has
// the focus and passes by otherwise. Typed or pasted text chooses nothing.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* Owner);
  ~TComboBox() override;
  static TComponentClass ClassRef();

  TStrings* Items() const { return FItems.get(); }

  // The chosen item, or -1: none, or the field shows other text than its.
  int ItemIndex() const;
  // Shows that item (-1: none); raises no OnClick.
  void SetItemIndex(int Index);

  std::string Text() const;
  void SetText(const std::string& Text);

  // Raised when the user chooses an item, by the drop-down or the keyboard;
  // ItemIndex then holds the chosen index.
  TNotifyEvent OnClick;

 private:
  friend class TComboItems;
  std::unique_ptr<TStrings> FItems;
};
