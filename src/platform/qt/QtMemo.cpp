// The memo on Linux: its lines in a packed store, shown by a widget of our
// own (TMemoWidget) that lays out only the rows in sight.
#include <memory>

#include "ControlsQt.h"
#include "MemoText.h"
#include "MemoWidget.h"
#include "QtBackend.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "SystemServices.h"

// Tests link a definition of this to make adding a line fail as memory
// running out would; the program itself has none.
extern "C" int SmtSeamMemoAddError() __attribute__((weak));

namespace Smt {

namespace {

// A list this large gives its memory back to the system once cleared.
constexpr std::size_t kLargeText = std::size_t{1} << 20;

// The list the core sees. Lines are kept here, so they outlive the widget.
class TQtMemoLines final : public TStrings {
 public:
  explicit TQtMemoLines(std::shared_ptr<TMemoText> Text)
      : FShared(std::move(Text)), FText(*FShared) {}

  void ShowIn(TMemoWidget* Widget) { FWidget = Widget; }

  void Add(const std::string& S) override {
    if (SmtSeamMemoAddError && SmtSeamMemoAddError() != 0) {
      throw Exception("Out of memory");
    }
    if (TMemoWidget* Widget = FWidget.data()) {
      Widget->BeforeAdd();
    }
    FText.Add(S);
  }
  void Clear() override {
    const bool Large = FText.BytesUsed() >= kLargeText;
    FText.Clear();
    if (TMemoWidget* Widget = FWidget.data()) {
      Widget->Cleared();
    }
    if (Large) {
      ReleaseFreedMemory();
    }
  }
  int Count() const override { return FText.Count(); }
  std::string Strings(int Index) const override {
    if (Index < 0 || Index >= Count()) {
      throw Exception("List index out of bounds (" + IntToStr(Index) + ")");
    }
    return FText.Strings(Index);
  }

 private:
  std::shared_ptr<TMemoText> FShared;
  TMemoText& FText;
  QPointer<TMemoWidget> FWidget;
};

class TQtMemoDriver final : public TQtControl<TMemoDriver> {
 public:
  TQtMemoDriver() : TQtMemoDriver(std::make_shared<TMemoText>()) {}
  explicit TQtMemoDriver(const std::shared_ptr<TMemoText>& Text)
      : TQtControl(new TMemoWidget(Text)), FLines(Text) {
    FLines.ShowIn(static_cast<TMemoWidget*>(Widget()));
  }

  TStrings& Lines() override { return FLines; }

  void SetScrollBars(bool Vertical, bool Horizontal) override {
    if (auto* Widget = Memo()) {
      Widget->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      Widget->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
    }
  }

  void SetWordWrap(bool WordWrap) override {
    if (auto* Widget = Memo()) {
      Widget->SetWordWrap(WordWrap);
    }
  }

 private:
  TMemoWidget* Memo() const { return static_cast<TMemoWidget*>(Widget()); }

  TQtMemoLines FLines;
};

}  // namespace

std::unique_ptr<TMemoDriver> NewQtMemo(TMemo& /*Memo*/) {
  return std::make_unique<TQtMemoDriver>();
}

}  // namespace Smt
