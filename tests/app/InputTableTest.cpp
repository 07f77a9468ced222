// Every kind of input a person gives each control of the window that a user
// can reach, as real events: which handler runs and how often, and what the
// interval lists and the timers become. Typing never chooses an interval, and
// the wheel changes an interval list only while that list has the focus, one
// item per notch, as the arrow keys do.
#include <map>
#include <tuple>
#include <variant>

#include "MemoWidget.h"
#include "support/MainWindow.h"
#include "support/RealInput.h"
#include "support/WindowInput.h"

using Smt::FromQt;
using Smt::WidgetAs;
using Smt::WidgetOf;

using namespace Qt::StringLiterals;

namespace {

struct TListState {
  int ItemIndex;
  std::string Text;
  bool Enabled;
  unsigned Interval;
  bool operator==(const TListState&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TListState& S) {
  return Out << "item " << S.ItemIndex << " \"" << S.Text << "\", timer "
             << (S.Enabled ? "on" : "off") << " at " << S.Interval << " ms";
}

// The windows's OnClick handlers by the control that raises them.
const std::pair<const char*, const char*> kHandlers[] = {
    {"Button1", "Button1Click"},     {"Button2", "Button2Click"},     {"Button4", "Button4Click"},
    {"Button5", "Button5Click"},     {"Button6", "Button6Click"},     {"Button7", "Button7Click"},
    {"Button8", "Button8Click"},     {"Button9", "Button9Click"},     {"Button3", "Button3Click"},
    {"Button10", "Button10Click"},   {"Button11", "Button11Click"},   {"Button12", "Button12Click"},
    {"ComboBox1", "ComboBox1Click"}, {"ComboBox2", "ComboBox2Click"},
};

class InputTable : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*Form1)));
    ASSERT_TRUE(ActivateMainWindow());
    // The real handler still runs; the wrapper only counts its runs.
    for (const auto& [Control, Handler] : kHandlers) {
      TNotifyEvent* Event = OnClickOf(Control);
      *Event = [this, Name = std::string(Handler), Real = *Event](TObject* Sender) {
        ++FRuns[Name];
        Real(Sender);
      };
    }
  }

  static TControl* Control(const std::string& Name) {
    return dynamic_cast<TControl*>(Form1->FindComponent(Name));
  }

  static TNotifyEvent* OnClickOf(const std::string& Name) {
    TControl* C = Control(Name);
    if (auto* Button = dynamic_cast<TButton*>(C)) {
      return &Button->OnClick;
    }
    return &dynamic_cast<TComboBox*>(C)->OnClick;
  }

  static TListState State(int Number) {
    const TGroupView G = Group(Number);
    return {G.Intervals->ItemIndex(), G.Intervals->Text(), G.Timer->Enabled(), G.Timer->Interval()};
  }

  // The list on an item with its timer as the interval command left it.
  static void Start(int Number, int ItemIndex, bool Enabled) {
    const unsigned kIntervals[] = {0, 100, 500, 1000, 1500, 2000};
    const TGroupView G = Group(Number);
    G.Intervals->SetItemIndex(ItemIndex);
    G.Timer->SetInterval(kIntervals[ItemIndex]);
    G.Timer->SetEnabled(Enabled);
  }

  static void FocusOn(TControl* Control) {
    WidgetOf(*Control)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(LoopUntil([&] { return WidgetOf(*Control)->hasFocus(); }));
  }

  // Handlers that ran other than Expected, which must have run Runs times.
  std::string RunsBesides(const std::string& Expected, int Runs) const {
    std::string Wrong;
    for (const auto& [Name, Count] : FRuns) {
      if (Name != Expected && Count != 0) {
        Wrong += " " + Name + " ran " + std::to_string(Count) + " times;";
      }
    }
    const auto Found = FRuns.find(Expected);
    const int Seen = Found == FRuns.end() ? 0 : Found->second;
    if (Seen != Runs) {
      Wrong += " " + Expected + " ran " + std::to_string(Seen) + " times, not " +
               std::to_string(Runs) + ";";
    }
    return Wrong;
  }

  std::map<std::string, int> FRuns;
};

// ---------------------------------------------------------------------------
// The interval lists. Each case starts with the list on "500", chosen, its
// timer on at 500 ms, and the focus in the shared list.

namespace act {
struct Focus {};  // Tab from the control before the list
struct Key {
  Qt::Key Code;
  Qt::KeyboardModifiers Modifiers = {};
};
struct Held {
  Qt::Key Code;
  int Repeats;
  const char* Text = "";
};
struct Open {  // the drop-down by a key
  Qt::Key Code;
  Qt::KeyboardModifiers Modifiers = {};
};
struct Close {  // the open drop-down by a key
  Qt::Key Code;
};
struct Type {
  const char* Text;
};
struct Paste {
  const char* Text;
};
struct PasteNothing {};  // Ctrl+V and Shift+Insert with nothing on the clipboard
struct Wheel {
  int Delta;
};
struct ClickField {};
struct DoubleClickField {};
struct ClickArrow {};  // opens the drop-down
struct ClickItem {
  int Index;
};
struct ClickAway {};  // a click on the shared list
using TAction = std::variant<Focus, Key, Held, Open, Close, Type, Paste, PasteNothing, Wheel,
                             ClickField, DoubleClickField, ClickArrow, ClickItem, ClickAway>;
}  // namespace act

struct TListCase {
  const char* Name;
  std::vector<act::TAction> Input;
  int Runs;  // of the group's interval command
  TListState After;
};

using namespace act;
const TListState kUntouched{2, "500", true, 500};

const TListCase kListCases[] = {
    // Pointing without choosing.
    {"ClickInField", {ClickField{}}, 0, kUntouched},
    {"DoubleClickInField", {DoubleClickField{}}, 0, kUntouched},
    {"ArrowThenClickAway", {ClickArrow{}, ClickAway{}}, 0, kUntouched},
    {"TabInAndOut", {Focus{}, Key{Qt::Key_Tab}}, 0, kUntouched},
    {"TabInAndBackOut", {Focus{}, Key{Qt::Key_Backtab, Qt::ShiftModifier}}, 0, kUntouched},
    // The wheel over the list without the focus passes by.
    {"WheelDownWithoutFocus", {Wheel{-input::kNotch}}, 0, kUntouched},
    {"WheelUpWithoutFocus", {Wheel{input::kNotch}}, 0, kUntouched},
    {"WheelAfterFocusLeft", {Focus{}, Key{Qt::Key_Tab}, Wheel{-input::kNotch}}, 0, kUntouched},
    // With the focus one notch is one arrow key.
    {"WheelDownWithFocus", {Focus{}, Wheel{-input::kNotch}}, 1, {3, "1000", true, 1000}},
    {"WheelUpWithFocus", {Focus{}, Wheel{input::kNotch}}, 1, {1, "100", true, 100}},
    {"TwoNotchesDown",
     {Focus{}, Wheel{-input::kNotch}, Wheel{-input::kNotch}},
     2,
     {4, "1500", true, 1500}},
    {"HalfNotch", {Focus{}, Wheel{-input::kNotch / 2}}, 0, kUntouched},
    // A fine wheel's turn that falls short of a notch by the least amount.
    {"AlmostANotch", {Focus{}, Wheel{-(input::kNotch - 1)}}, 0, kUntouched},
    {"TwoHalfNotches",
     {Focus{}, Wheel{-input::kNotch / 2}, Wheel{-input::kNotch / 2}},
     1,
     {3, "1000", true, 1000}},
    {"WheelPastTheFirstItem",
     {Focus{}, Wheel{input::kNotch}, Wheel{input::kNotch}, Wheel{input::kNotch}},
     2,
     {0, "Стоп", false, 0}},
    // The arrow keys on the closed list choose the next item at once.
    {"DownKey", {Focus{}, Key{Qt::Key_Down}}, 1, {3, "1000", true, 1000}},
    {"UpKey", {Focus{}, Key{Qt::Key_Up}}, 1, {1, "100", true, 100}},
    {"PageUpKey", {Focus{}, Key{Qt::Key_PageUp}}, 1, {1, "100", true, 100}},
    {"DownHeldPastTheLastItem", {Focus{}, Held{Qt::Key_Down, 4}}, 3, {5, "2000", true, 2000}},
    // The drop-down by the keyboard.
    {"AltDownEscape",
     {Focus{}, Open{Qt::Key_Down, Qt::AltModifier}, Close{Qt::Key_Escape}},
     0,
     kUntouched},
    {"F4Escape", {Focus{}, Open{Qt::Key_F4}, Close{Qt::Key_Escape}}, 0, kUntouched},
    {"AltDownDownReturn",
     {Focus{}, Open{Qt::Key_Down, Qt::AltModifier}, Key{Qt::Key_Down}, Close{Qt::Key_Return}},
     1,
     {3, "1000", true, 1000}},
    {"F4UpEnter",
     {Focus{}, Open{Qt::Key_F4}, Key{Qt::Key_Up}, Close{Qt::Key_Enter}},
     1,
     {1, "100", true, 100}},
    {"AltDownReturnTakesTheSameItemAgain",
     {Focus{}, Open{Qt::Key_Down, Qt::AltModifier}, Close{Qt::Key_Return}},
     1,
     kUntouched},
    // The drop-down by the mouse.
    {"ArrowThenItem", {ClickArrow{}, ClickItem{4}}, 1, {4, "1500", true, 1500}},
    {"ArrowThenFirstItem", {ClickArrow{}, ClickItem{0}}, 1, {0, "Стоп", false, 0}},
    // Typing never chooses: a prefix, a whole item, other text, each ended by
    // Return, Tab or a click elsewhere.
    {"PrefixReturn", {Focus{}, Type{"1"}, Key{Qt::Key_Return}}, 0, {-1, "1", true, 500}},
    {"PrefixTab", {Focus{}, Type{"5"}, Key{Qt::Key_Tab}}, 0, {-1, "5", true, 500}},
    {"PrefixClickAway", {Focus{}, Type{"2"}, ClickAway{}}, 0, {-1, "2", true, 500}},
    {"PrefixEnter",
     {Focus{}, Type{"15"}, Key{Qt::Key_Enter, Qt::KeypadModifier}},
     0,
     {-1, "15", true, 500}},
    {"ItemReturn", {Focus{}, Type{"1000"}, Key{Qt::Key_Return}}, 0, {-1, "1000", true, 500}},
    {"ItemTab", {Focus{}, Type{"1500"}, Key{Qt::Key_Tab}}, 0, {-1, "1500", true, 500}},
    {"ItemClickAway", {Focus{}, Type{"2000"}, ClickAway{}}, 0, {-1, "2000", true, 500}},
    {"ItemInOtherCaseReturn",
     {Focus{}, Type{"стоп"}, Key{Qt::Key_Return}},
     0,
     {-1, "стоп", true, 500}},
    {"OtherTextReturn", {Focus{}, Type{"7"}, Key{Qt::Key_Return}}, 0, {-1, "7", true, 500}},
    {"OtherTextTab", {Focus{}, Type{"abc"}, Key{Qt::Key_Tab}}, 0, {-1, "abc", true, 500}},
    {"OtherTextClickAway", {Focus{}, Type{"x"}, ClickAway{}}, 0, {-1, "x", true, 500}},
    {"HeldDigit",
     {Focus{}, Held{Qt::Key_1, 2, "1"}, Key{Qt::Key_Return}},
     0,
     {-1, "111", true, 500}},
    // The chosen item's own text typed again shows that item: it stays chosen.
    {"ChosenItemRetyped", {Focus{}, Type{"500"}, Key{Qt::Key_Return}}, 0, kUntouched},
    {"PastedItemReturn", {Focus{}, Paste{"1000"}, Key{Qt::Key_Return}}, 0, {-1, "1000", true, 500}},
    {"PasteNothing", {Focus{}, PasteNothing{}, Key{Qt::Key_Return}}, 0, kUntouched},
    {"PastedItemTab", {Focus{}, Paste{"100"}, Key{Qt::Key_Tab}}, 0, {-1, "100", true, 500}},
    // After typing, the list still chooses by its drop-down and its arrows;
    // the arrows step from the item last chosen.
    {"TypedThenDropDown",
     {Focus{}, Type{"1"}, Open{Qt::Key_Down, Qt::AltModifier}, Key{Qt::Key_Down},
      Close{Qt::Key_Return}},
     1,
     {3, "1000", true, 1000}},
    {"TypedThenDropDownEscape",
     {Focus{}, Type{"1"}, Open{Qt::Key_F4}, Close{Qt::Key_Escape}},
     0,
     {-1, "1", true, 500}},
    {"TypedThenDown", {Focus{}, Type{"9"}, Key{Qt::Key_Down}}, 1, {3, "1000", true, 1000}},
    {"TypedThenWheelUp", {Focus{}, Type{"9"}, Wheel{input::kNotch}}, 1, {1, "100", true, 100}},
};

void PrintTo(const TListCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ListInput : public InputTable,
                  public ::testing::WithParamInterface<std::tuple<int, TListCase>> {
 protected:
  void Do(const TGroupView& G, const TAction& Action) {
    TComboBox* List = G.Intervals;
    // The control before the list in the focus order: its group's Resume button
    // (the identity panel is empty).
    std::visit(
        [&](const auto& A) {
          using T = std::decay_t<decltype(A)>;
          if constexpr (std::is_same_v<T, Focus>) {
            FocusOn(G.ResumeButton);
            input::Key(Qt::Key_Tab);
            ASSERT_TRUE(WidgetOf(*List)->hasFocus() || input::Field(List)->hasFocus());
          } else if constexpr (std::is_same_v<T, Key>) {
            input::Key(A.Code, A.Modifiers);
          } else if constexpr (std::is_same_v<T, Held>) {
            input::HeldKey(A.Code, A.Repeats, A.Text);
          } else if constexpr (std::is_same_v<T, Open>) {
            input::Key(A.Code, A.Modifiers);
            ASSERT_TRUE(input::AwaitDropDown(List, true));
          } else if constexpr (std::is_same_v<T, Close>) {
            input::Key(A.Code);
            ASSERT_TRUE(input::AwaitDropDown(List, false));
          } else if constexpr (std::is_same_v<T, Type>) {
            input::Type(QString::fromUtf8(A.Text));
          } else if constexpr (std::is_same_v<T, Paste>) {
            input::Paste(QString::fromUtf8(A.Text));
          } else if constexpr (std::is_same_v<T, PasteNothing>) {
            QGuiApplication::clipboard()->clear();
            input::Key(Qt::Key_V, Qt::ControlModifier);
            input::Key(Qt::Key_Insert, Qt::ShiftModifier);
          } else if constexpr (std::is_same_v<T, Wheel>) {
            input::Wheel(WidgetOf(*List), A.Delta);
          } else if constexpr (std::is_same_v<T, ClickField>) {
            input::Click(input::Field(List));
          } else if constexpr (std::is_same_v<T, DoubleClickField>) {
            input::DoubleClick(input::Field(List));
          } else if constexpr (std::is_same_v<T, ClickArrow>) {
            input::Click(WidgetOf(*List), input::ArrowCentre(List));
            ASSERT_TRUE(input::AwaitDropDown(List, true));
          } else if constexpr (std::is_same_v<T, ClickItem>) {
            input::ClickItem(List, A.Index);
            ASSERT_TRUE(input::AwaitDropDown(List, false));
          } else if constexpr (std::is_same_v<T, ClickAway>) {
            input::Click(WidgetOf(*Form1->Memo1));
            ASSERT_TRUE(input::AwaitDropDown(List, false));
          }
        },
        Action);
  }
};

TEST_P(ListInput, ChoosesOnlyByTheDropDownTheArrowsOrTheWheelWithFocus) {
  const auto& [Number, Case] = GetParam();
  const TGroupView G = Group(Number);
  Start(Number, 2, true);
  const TListState Other = State(3 - Number);
  FocusOn(Form1->Memo1);
  for (const TAction& Action : Case.Input) {
    ASSERT_NO_FATAL_FAILURE(Do(G, Action));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(RunsBesides("ComboBox" + std::to_string(Number) + "Click", Case.Runs), "");
  EXPECT_EQ(State(Number), Case.After);
  EXPECT_EQ(State(3 - Number), Other);
  EXPECT_FALSE(input::DropDownOpen(G.Intervals));
}

INSTANTIATE_TEST_SUITE_P(BothLists, ListInput,
                         ::testing::Combine(::testing::Values(1, 2),
                                            ::testing::ValuesIn(kListCases)),
                         [](const auto& Info) {
                           return "List" + std::to_string(std::get<0>(Info.param)) + "_" +
                                  std::get<1>(Info.param).Name;
                         });

// ---------------------------------------------------------------------------
// The buttons and the text fields, under every kind of input. Each case starts
// with list 1 on "500" and its timer on, list 2 on "1000" and its timer off.

enum class TInput {
  Click,
  DoubleClick,
  RightClick,
  Space,
  Return,
  Enter,
  HeldSpace,
  HeldReturn,
  Escape,
  WheelWithFocus,
  WheelWithoutFocus,
  TabInAndOut,
  TypeThenReturn,
  TypeThenTab,
  TypeThenClickAway,
  HeldLetter,
  Paste,
};

const char* Name(TInput I) {
  const char* Names[] = {"Click",          "DoubleClick",    "RightClick",        "Space",
                         "Return",         "Enter",          "HeldSpace",         "HeldReturn",
                         "Escape",         "WheelWithFocus", "WheelWithoutFocus", "TabInAndOut",
                         "TypeThenReturn", "TypeThenTab",    "TypeThenClickAway", "HeldLetter",
                         "Paste"};
  return Names[static_cast<int>(I)];
}

constexpr int kRepeats = 5;  // automatic repeats of a held key

// How often a button's handler runs for each input. A held Space presses the
// button once, on its release; a held Return presses it at every press,
// repeats included.
int ButtonRuns(TInput I) {
  switch (I) {
    case TInput::Click:
    case TInput::Space:
    case TInput::Return:
    case TInput::Enter:
    case TInput::HeldSpace:
      return 1;
    case TInput::DoubleClick:
      return 2;
    case TInput::HeldReturn:
      return 1 + kRepeats;
    default:
      return 0;
  }
}

const TInput kButtonInputs[] = {
    TInput::Click,  TInput::DoubleClick,    TInput::RightClick,        TInput::Space,
    TInput::Return, TInput::Enter,          TInput::HeldSpace,         TInput::HeldReturn,
    TInput::Escape, TInput::WheelWithFocus, TInput::WheelWithoutFocus, TInput::TabInAndOut,
};

const TInput kFieldInputs[] = {
    TInput::Click,       TInput::DoubleClick,    TInput::WheelWithFocus, TInput::WheelWithoutFocus,
    TInput::TabInAndOut, TInput::TypeThenReturn, TInput::TypeThenTab,    TInput::TypeThenClickAway,
    TInput::HeldLetter,  TInput::Paste,          TInput::Space,          TInput::Escape,
};

struct TBothLists {
  TListState List1, List2;
};

const TBothLists kStart{{2, "500", true, 500}, {3, "1000", false, 1000}};

struct TButtonCase {
  const char* Button;
  TBothLists After;  // once its handler has run, once or more
};

const TButtonCase kButtonCases[] = {
    {"Button1", {{0, "Стоп", false, 500}, kStart.List2}},
    {"Button2", {{2, "500", false, 500}, kStart.List2}},
    {"Button4", kStart},  // no worker: nothing to delete
    {"Button5", kStart},  // list 1's timer is on already
    {"Button6", {kStart.List1, {0, "Стоп", false, 1000}}},
    {"Button7", kStart},
    {"Button8", kStart},
    {"Button9", {kStart.List1, {3, "1000", true, 1000}}},
    {"Button11", {{2, "500", false, 500}, kStart.List2}},
    {"Button12", {kStart.List1, {3, "1000", true, 1000}}},
    {"Button10", kStart},
    {"Button3", kStart},
};

class ControlInput : public InputTable {
 protected:
  void SetUp() override {
    InputTable::SetUp();
    Start(1, 2, true);
    Start(2, 3, false);
  }

  // The input, aimed at the control; a click away lands on Label5's place.
  void Give(TInput I, TControl* Target) {
    QWidget* W = WidgetOf(*Target);
    auto Focus = [&] { FocusOn(Target); };
    switch (I) {
      case TInput::Click:
        input::Click(W);
        break;
      case TInput::DoubleClick:
        input::DoubleClick(W);
        break;
      case TInput::RightClick:
        input::Click(W, W->rect().center(), Qt::RightButton);
        // A text field opens its context menu; a person closes it again.
        if (QApplication::activePopupWidget() != nullptr) {
          input::Key(Qt::Key_Escape);
          ASSERT_TRUE(LoopUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        }
        break;
      case TInput::Space:
        Focus();
        input::Key(Qt::Key_Space);
        break;
      case TInput::Return:
        Focus();
        input::Key(Qt::Key_Return);
        break;
      case TInput::Enter:
        Focus();
        input::Key(Qt::Key_Enter, Qt::KeypadModifier);
        break;
      case TInput::HeldSpace:
        Focus();
        input::HeldKey(Qt::Key_Space, kRepeats, " ");
        break;
      case TInput::HeldReturn:
        Focus();
        input::HeldKey(Qt::Key_Return, kRepeats, "\r");
        break;
      case TInput::Escape:
        Focus();
        input::Key(Qt::Key_Escape);
        break;
      case TInput::WheelWithFocus:
        Focus();
        input::Wheel(W, -input::kNotch);
        break;
      case TInput::WheelWithoutFocus:
        FocusOn(Form1->Edit4 == Target ? Form1->Edit5 : Form1->Edit4);
        input::Wheel(W, -input::kNotch);
        break;
      case TInput::TabInAndOut: {
        // From the field before it, whatever that is, into it and on.
        Focus();
        input::Key(Qt::Key_Backtab, Qt::ShiftModifier);
        input::Key(Qt::Key_Tab);
        EXPECT_TRUE(W->hasFocus());
        input::Key(Qt::Key_Tab);
        break;
      }
      case TInput::TypeThenReturn:
        Focus();
        input::Type("1000");
        input::Key(Qt::Key_Return);
        break;
      case TInput::TypeThenTab:
        Focus();
        input::Type("500");
        input::Key(Qt::Key_Tab);
        break;
      case TInput::TypeThenClickAway:
        Focus();
        input::Type("2");
        input::Click(WidgetOf(*Form1->Label5));
        break;
      case TInput::HeldLetter:
        Focus();
        input::HeldKey(Qt::Key_A, kRepeats, "a");
        break;
      case TInput::Paste:
        Focus();
        input::Paste("1500");
        break;
    }
  }

  static TBothLists Lists() { return {State(1), State(2)}; }
};

void PrintTo(const TButtonCase& Case, std::ostream* Out) {
  *Out << Case.Button;
}
void PrintTo(TInput Input, std::ostream* Out) {
  *Out << Name(Input);
}

class ButtonInput : public ControlInput,
                    public ::testing::WithParamInterface<std::tuple<TButtonCase, TInput>> {};

TEST_P(ButtonInput, RunsTheButtonsHandlerAsOftenAsItIsPressed) {
  const auto& [Case, Input] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Give(Input, Control(Case.Button)));
  QCoreApplication::processEvents();
  const std::string Handler = std::string(Case.Button) + "Click";
  const int Runs = ButtonRuns(Input);
  EXPECT_EQ(RunsBesides(Handler, Runs), "");
  const TBothLists Expected = Runs > 0 ? Case.After : kStart;
  const TBothLists Seen = Lists();
  EXPECT_EQ(Seen.List1, Expected.List1);
  EXPECT_EQ(Seen.List2, Expected.List2);
}

INSTANTIATE_TEST_SUITE_P(AllButtons, ButtonInput,
                         ::testing::Combine(::testing::ValuesIn(kButtonCases),
                                            ::testing::ValuesIn(kButtonInputs)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param).Button) + "_" +
                                  Name(std::get<1>(Info.param));
                         });

// What each input leaves in a text field that was empty.
std::string FieldText(TInput I) {
  switch (I) {
    case TInput::TypeThenReturn:
      return "1000";
    case TInput::TypeThenTab:
      return "500";
    case TInput::TypeThenClickAway:
      return "2";
    case TInput::HeldLetter:
      return std::string(1 + kRepeats, 'a');
    case TInput::Paste:
      return "1500";
    case TInput::Space:
      return " ";
    default:
      return "";
  }
}

class FieldInput : public ControlInput,
                   public ::testing::WithParamInterface<std::tuple<const char*, TInput>> {};

TEST_P(FieldInput, RunsNoHandlerAndTakesTheText) {
  const auto& [Field, Input] = GetParam();
  TControl* Target = Control(Field);
  ASSERT_NO_FATAL_FAILURE(Give(Input, Target));
  QCoreApplication::processEvents();
  EXPECT_EQ(RunsBesides("", 0), "");
  const TBothLists Seen = Lists();
  EXPECT_EQ(Seen.List1, kStart.List1);
  EXPECT_EQ(Seen.List2, kStart.List2);
  const std::string Text = FieldText(Input);
  if (auto* Edit = dynamic_cast<TEdit*>(Target)) {
    EXPECT_EQ(Edit->Text(), Text);
  } else {
    // A memo also takes the Return; what it makes of it is the memo's own.
    auto* Memo = WidgetAs<Smt::TMemoWidget>(*Target);
    std::string Held;
    for (int Row = 0; Row < Memo->Text().Rows(); ++Row) {
      Held += (Row > 0 ? "\n" : "") + std::string(Memo->Text().Row(Row));
    }
    EXPECT_EQ(Held.substr(0, Text.size()), Text);
    EXPECT_LE(Held.size(), Text.size() + 1) << Held;
    // All of it is in sight, as typed.
    std::string Shown;
    for (const QString& Row : Memo->ShownRows()) {
      Shown += FromQt(Row);
    }
    EXPECT_EQ(Shown.substr(0, Text.size()), Text);
    EXPECT_LE(Shown.size(), Text.size()) << Shown;
  }
}

INSTANTIATE_TEST_SUITE_P(EditsAndMemos, FieldInput,
                         ::testing::Combine(::testing::Values("Edit4", "Edit5", "Memo1", "Memo2"),
                                            ::testing::ValuesIn(kFieldInputs)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param)) + "_" +
                                  Name(std::get<1>(Info.param));
                         });

// ---------------------------------------------------------------------------
// The memos: text pasted by Ctrl+V or Shift+Insert is what the list holds and
// what Ctrl+A, Ctrl+C copies back, character for character; NUL, which no
// text on a clipboard can carry, is copied as the picture the screen shows.

struct TMemoCopyCase {
  const char* Name;
  std::u16string Pasted;
  std::u16string Copied;
};

void PrintTo(const TMemoCopyCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

const TMemoCopyCase kMemoCopyCases[] = {
    {"Tab", u"1\t500\t", u"1\t500\t"},
    {"SoftHyphen", u"\u00AD1\u00AD", u"\u00AD1\u00AD"},
    {"Unassigned", u"x\u0098y", u"x\u0098y"},
    {"BellEscapeDelete", u"\a\x1B\x7F", u"\a\x1B\x7F"},
    {"C1", u"\u0080\u0085\u009B\u009F", u"\u0080\u0085\u009B\u009F"},
    {"Pictures", u"\u2409\u2027\u2426\u2407", u"\u2409\u2027\u2426\u2407"},
    {"Lines", u"a\tb\n\u00AD\n\x1B[1m", u"a\tb\n\u00AD\n\x1B[1m"},
    {"Nul", std::u16string(u"n\0l", 3), u"n\u2400l"},
};

class MemoCopy : public InputTable,
                 public ::testing::WithParamInterface<std::tuple<const char*, TMemoCopyCase>> {
 protected:
  static std::vector<std::string> Lines(TMemo* Memo) {
    std::vector<std::string> Result;
    for (int I = 0; I < Memo->Lines()->Count(); ++I) {
      Result.push_back(Memo->Lines()->Strings(I));
    }
    return Result;
  }
};

TEST_P(MemoCopy, CopiesBackWhatWasPasted) {
  const auto& [Name, Case] = GetParam();
  auto* Memo = dynamic_cast<TMemo*>(Control(Name));
  ASSERT_NE(Memo, nullptr);
  const QString Pasted = QString::fromStdU16String(Case.Pasted);
  std::vector<std::string> Held;
  for (const QString& Line : Pasted.split(u'\n')) {
    Held.push_back(Line.toStdString());
  }
  for (const auto& [Code, Modifiers] :
       {std::pair(Qt::Key_V, Qt::ControlModifier), std::pair(Qt::Key_Insert, Qt::ShiftModifier)}) {
    SCOPED_TRACE(Code == Qt::Key_V ? "Ctrl+V" : "Shift+Insert");
    Memo->Clear();
    FocusOn(Memo);
    QGuiApplication::clipboard()->setText(Pasted);
    input::Key(Code, Modifiers);
    EXPECT_EQ(Lines(Memo), Held);
    input::Key(Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(u"<not copied>"_s);
    input::Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdU16String(Case.Copied));
  }
  EXPECT_EQ(RunsBesides("", 0), "");
}

INSTANTIATE_TEST_SUITE_P(BothMemos, MemoCopy,
                         ::testing::Combine(::testing::Values("Memo1", "Memo2"),
                                            ::testing::ValuesIn(kMemoCopyCases)),
                         [](const auto& Info) {
                           return std::string(std::get<0>(Info.param)) + "_" +
                                  std::get<1>(Info.param).Name;
                         });

}  // namespace
