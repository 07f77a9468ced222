// The memo on Windows: its lines in a packed store, shown by a window of our
// own (TMemoView) that the driver holds.
#include <memory>

#include "Classes.h"
#include "MemoText.h"
#include "MemoView.h"
#include "SysUtils.h"
#include "Win32Backend.h"
#include "Win32Control.h"

// Tests link a definition of this to make adding a line fail as memory
// running out would; the program itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace Smt {

namespace {

// The list the core sees. Lines are kept here, so they outlive the window.
class TWin32MemoLines final : public TStrings {
 public:
  TWin32MemoLines(TMemoText& Text, TMemoView& View) : FText(Text), FView(View) {}

  void Add(const std::string& S) override {
    if (SmtSeamMemoAddError && SmtSeamMemoAddError() != 0) {
      throw Exception("Out of memory");
    }
    FView.BeforeAdd();
    FText.Add(S);
  }
  void Clear() override {
    FText.Clear();
    FView.Cleared();
  }
  int Count() const override { return FText.Count(); }
  std::string Strings(int Index) const override { return FText.Strings(Index); }

 private:
  TMemoText& FText;
  TMemoView& FView;
};

class TWin32MemoDriver final : public TWin32Control<TMemoDriver> {
 public:
  TWin32MemoDriver()
      : TWin32Control(
            NewChildWindow(TMemoView::ClassName(), WS_TABSTOP | WS_VSCROLL, WS_EX_CLIENTEDGE)) {
    FView.Attach(Window());
    FView.AccessibleName = [this] { return AccessibleName(); };
  }

  TStrings& Lines() override { return FLines; }
  void SetScrollBars(bool Vertical, bool Horizontal) override {
    FView.SetScrollBars(Vertical, Horizontal);
  }
  void SetWordWrap(bool WordWrap) override { FView.SetWordWrap(WordWrap); }
  bool AnswersScreenReadersItself() const override { return true; }

 private:
  TMemoText FText;
  TMemoView FView{FText};
  TWin32MemoLines FLines{FText, FView};
};

}  // namespace

std::unique_ptr<TMemoDriver> NewWin32Memo(TMemo& /*Memo*/) {
  return std::make_unique<TWin32MemoDriver>();
}

}  // namespace Smt
