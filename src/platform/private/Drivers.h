// The seam between the portable core and a desktop. A control keeps its
// portable state and rules and hands the desktop's part to its driver, which
// the backend chosen at build time makes. Only the platform's own files (and,
// on purpose, some tests) include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TApplication;
class TButton;
class TComboBox;
class TEdit;
class TForm;
class TLabel;
class TMemo;
class TPanel;
class TStrings;
class TTimer;

namespace Smt {

// The desktop's part of any control: one window or widget, which the desktop
// may destroy with its parent before the control goes, so each call copes
// with a driver whose widget is gone.
class TControlDriver {
 public:
  virtual ~TControlDriver() = default;

  // In the parent's client area; for a form, its outer frame on the screen.
  virtual void SetBounds(int Left, int Top, int Width, int Height) = 0;
  virtual void SetVisible(bool Visible) = 0;
  // Puts the widget inside Parent's, or takes it out and hides it (nullptr).
  // Returns whether the widget now stands in the parent's.
  virtual bool SetParent(TControlDriver* Parent) = 0;

  virtual std::string AccessibleName() const = 0;
  virtual void SetAccessibleName(const std::string& Name) = 0;

  // Whether Tab can bring the focus here; the core asks before it places the
  // control in the window's focus chain, right after Previous.
  virtual bool TakesTabFocus() const = 0;
  virtual void FollowInTabOrder(TControlDriver& Previous) = 0;
};

struct TTextSize {
  int Width = 0;
  int Height = 0;
};

class TLabelDriver : public TControlDriver {
 public:
  enum class TAlign { Left, Right, Center };
  virtual void SetCaption(const std::string& Caption) = 0;
  virtual void SetAlign(TAlign Align) = 0;
  virtual void SetWordWrap(bool WordWrap) = 0;
  // The size its text needs: on one line, or wrapped at WrapWidth (>= 0);
  // nothing once the widget is gone.
  virtual std::optional<TTextSize> TextSize(int WrapWidth) const = 0;
};

// Captioned controls whose caption the desktop holds (the user never edits it).
class TCaptionDriver : public TControlDriver {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& Caption) = 0;
};

class TEditDriver : public TControlDriver {
 public:
  virtual std::string Text() const = 0;
  // Leaves the field untouched (caret, selection) where it shows Text already.
  virtual void SetText(const std::string& Text) = 0;
};

// The list's items, the item the desktop shows as current and the field's
// text; which of them counts as chosen is the core's rule.
class TComboBoxDriver : public TEditDriver {
 public:
  // Adding to an empty list chooses nothing.
  virtual void AddItem(const std::string& Item) = 0;
  virtual void ClearItems() = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int Index) const = 0;
  virtual int CurrentIndex() const = 0;
  virtual void SetCurrentIndex(int Index) = 0;
};

// Where a memo's text lives is the backend's choice; the line list it offers
// keeps every character, one Add is one line, and it follows the user's
// edits.
class TMemoDriver : public TControlDriver {
 public:
  virtual TStrings& Lines() = 0;
  virtual void SetScrollBars(bool Vertical, bool Horizontal) = 0;
  virtual void SetWordWrap(bool WordWrap) = 0;
};

class TFormDriver : public TCaptionDriver {
 public:
  // False when the data holds no image the desktop can read.
  virtual bool SetIcon(const std::uint8_t* Data, std::size_t Size) = 0;
  // As the close box: the desktop then calls FormClosed.
  virtual void Close() = 0;
};

class TTimerDriver {
 public:
  virtual ~TTimerDriver() = default;
  // Ticks every Ms milliseconds from now on; false when the system has no
  // timer left.
  virtual bool Start(int Ms) = 0;
  virtual void Stop() = 0;
};

class TApplicationDriver {
 public:
  virtual ~TApplicationDriver() = default;
  virtual void Run() = 0;
  // Ends Run once the messages already waiting are handled.
  virtual void Quit() = 0;
  virtual void ProcessMessages() = 0;
  // The modal error box: error icon, one OK button, Title as its caption,
  // over Owner's window where there is one.
  virtual void ShowError(const std::string& Title, const std::string& Text, TForm* Owner) = 0;
};

// One per backend: makes each control's driver. The driver calls the
// control's handlers through the dispatch function.
class TBackend {
 public:
  virtual ~TBackend() = default;
  // Starts the desktop's side of the program, or ends the process with code
  // 1 and one line per problem on stderr when no window can be opened.
  virtual std::unique_ptr<TApplicationDriver> CreateApplication(TApplication& App,
                                                                const std::string& Title) = 0;
  virtual std::unique_ptr<TFormDriver> CreateForm(TForm& Form) = 0;
  virtual std::unique_ptr<TLabelDriver> CreateLabel(TLabel& Label) = 0;
  virtual std::unique_ptr<TCaptionDriver> CreateButton(TButton& Button) = 0;
  virtual std::unique_ptr<TEditDriver> CreateEdit(TEdit& Edit) = 0;
  virtual std::unique_ptr<TMemoDriver> CreateMemo(TMemo& Memo) = 0;
  virtual std::unique_ptr<TComboBoxDriver> CreateComboBox(TComboBox& Combo) = 0;
  virtual std::unique_ptr<TCaptionDriver> CreatePanel(TPanel& Panel) = 0;
  virtual std::unique_ptr<TTimerDriver> CreateTimer(TTimer& Timer) = 0;
};

// The backend this build was made with (SMT_BACKEND); defined in its folder.
TBackend& Backend();

// What a backend reports to the core.
// The user (or the system) closed Form: closing the main form ends the loop.
void FormClosed(TForm& Form);
// The system asked the program to end: as the main form's close box.
void EndRequested(TApplication& App);

}  // namespace Smt
