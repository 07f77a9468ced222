// The main window's real Win32 controls under real input (SendInput): the
// focus order, keys that press buttons, how the interval lists may and may
// not be chosen from, a stopped timer, the close box and the error box.
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "support/MainWindow.h"

using Smt::WindowOf;

namespace {

// The window's tab order, first to last.
const char* const kFocusOrder[] = {"Memo1",     "Button1",  "Button2", "Button4", "Button5",
                                   "ComboBox1", "Button6",  "Button7", "Button8", "Button9",
                                   "ComboBox2", "Edit4",    "Edit5",   "Button3", "Memo2",
                                   "Button10",  "Button11", "Button12"};

const char* const kClickable[] = {"Button1",  "Button2",  "Button3",   "Button4",  "Button5",
                                  "Button6",  "Button7",  "Button8",   "Button9",  "Button10",
                                  "Button11", "Button12", "ComboBox1", "ComboBox2"};

class Win32Input : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(AwaitShown(Form1)) << "the main window never became the active one";
    // The real handler still runs; the wrapper only counts its runs.
    for (const char* Name : kClickable) {
      TNotifyEvent* Event = OnClickOf(Name);
      *Event = [this, Name = std::string(Name), Real = *Event](TObject* Sender) {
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

  // The innermost control whose window holds the keyboard focus (a list's
  // field is its list's).
  static std::string FocusName() {
    for (HWND Window = ::GetFocus(); Window != nullptr; Window = ::GetParent(Window)) {
      for (int I = 0; I < Form1->ComponentCount(); ++I) {
        auto* C = dynamic_cast<TControl*>(Form1->Components(I));
        if (C != nullptr && WindowOf(*C) == Window) {
          return C->Name();
        }
      }
    }
    return ::GetFocus() == nullptr ? "(none)" : "(another window)";
  }

  // Puts the focus on a control the program's way: the start of a case,
  // not what it checks.
  static bool FocusOn(const std::string& Name) {
    ::SetFocus(WindowOf(*Control(Name)));
    const bool Focused = LoopUntil([&] { return FocusName() == Name; });
    EXPECT_TRUE(Focused) << "the focus is on " << FocusName() << ", not " << Name;
    return Focused;
  }

  int Runs(const std::string& Name) const {
    const auto Found = FRuns.find(Name);
    return Found == FRuns.end() ? 0 : Found->second;
  }
  // Handlers that ran other than Expected, which must have run Times times.
  std::string RunsBesides(const std::string& Expected, int Times) const {
    std::string Wrong;
    for (const auto& [Name, Count] : FRuns) {
      if (Name != Expected && Count != 0) {
        Wrong += " " + Name + " ran " + std::to_string(Count) + " times;";
      }
    }
    if (Runs(Expected) != Times) {
      Wrong += " " + Expected + " ran " + std::to_string(Runs(Expected)) + " times, not " +
               std::to_string(Times) + ";";
    }
    return Wrong;
  }

  std::map<std::string, int> FRuns;
};

// ---------------------------------------------------------------------------
// Tab and Shift+Tab.

struct TWalk {
  const char* Name;
  bool Backward;
};

class FocusWalk : public Win32Input, public ::testing::WithParamInterface<TWalk> {};

TEST_P(FocusWalk, VisitsEveryControlInTheTabOrderAndWrapsAround) {
  std::vector<std::string> Order(std::begin(kFocusOrder), std::end(kFocusOrder));
  if (GetParam().Backward) {
    std::reverse(Order.begin(), Order.end());
  }
  ASSERT_TRUE(FocusOn(Order.front()));
  // Once round, back to the start.
  std::vector<std::string> Walked = {FocusName()};
  for (std::size_t Step = 1; Step <= Order.size(); ++Step) {
    ASSERT_TRUE(GetParam().Backward ? win_input::Key(VK_TAB, {VK_SHIFT}) : win_input::Key(VK_TAB));
    ASSERT_TRUE(win_input::AwaitInputHandled());
    Walked.push_back(FocusName());
  }
  Order.push_back(Order.front());
  EXPECT_EQ(Walked, Order);
  EXPECT_EQ(RunsBesides("", 0), "");
}

INSTANTIATE_TEST_SUITE_P(Directions, FocusWalk,
                         ::testing::Values(TWalk{"Tab", false}, TWalk{"ShiftTab", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Keys on a focused button. The buttons chosen act on no worker, so that
// the press itself is all that happens.

struct TPress {
  const char* Button;
  WORD Key;
  const char* KeyName;
};

class ButtonKey : public Win32Input, public ::testing::WithParamInterface<TPress> {};

TEST_P(ButtonKey, PressesTheFocusedButtonOnce) {
  const TPress& P = GetParam();
  ASSERT_TRUE(FocusOn(P.Button));
  ASSERT_TRUE(win_input::Key(P.Key));
  ASSERT_TRUE(win_input::AwaitInputHandled());
  EXPECT_EQ(RunsBesides(P.Button, 1), "");
  EXPECT_EQ(FocusName(), P.Button);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonKey,
    ::testing::Values(TPress{"Button2", VK_SPACE, "Space"}, TPress{"Button2", VK_RETURN, "Enter"},
                      TPress{"Button9", VK_SPACE, "Space"}, TPress{"Button9", VK_RETURN, "Enter"}),
    [](const auto& Info) { return std::string(Info.param.Button) + Info.param.KeyName; });

// ---------------------------------------------------------------------------
// The interval lists. Each case starts with the list on "500" and the focus
// where the case puts it.

constexpr int kStartItem = 2;

class IntervalInput : public Win32Input, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Win32Input::SetUp();
    List()->SetItemIndex(kStartItem);
    ASSERT_EQ(List()->Text(), "500");
  }
  TComboBox* List() const { return Group(GetParam()).Intervals; }
  std::string ListName() const { return List()->Name(); }
  HWND ListWindow() const { return WindowOf(*List()); }
  COMBOBOXINFO Info() const {
    COMBOBOXINFO I = {};
    I.cbSize = sizeof(I);
    ::GetComboBoxInfo(ListWindow(), &I);
    return I;
  }
  bool DroppedDown() const { return ::SendMessageW(ListWindow(), CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_P(IntervalInput, ChoosingAnItemByMouseFiresTheChoiceOnce) {
  const COMBOBOXINFO I = Info();
  POINT Arrow = {(I.rcButton.left + I.rcButton.right) / 2,
                 (I.rcButton.top + I.rcButton.bottom) / 2};
  ::ClientToScreen(ListWindow(), &Arrow);
  ASSERT_TRUE(win_input::ClickAt(Arrow));
  ASSERT_TRUE(LoopUntil([&] { return DroppedDown(); })) << "the drop-down never opened";
  constexpr int kChosen = 4;
  RECT Item = {};
  ASSERT_NE(::SendMessageW(I.hwndList, LB_GETITEMRECT, kChosen, reinterpret_cast<LPARAM>(&Item)),
            LB_ERR);
  POINT At = {(Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2};
  ::ClientToScreen(I.hwndList, &At);
  ASSERT_TRUE(win_input::ClickAt(At));
  ASSERT_TRUE(LoopUntil([&] { return !DroppedDown(); })) << "the drop-down stayed open";
  ASSERT_TRUE(win_input::AwaitInputHandled());
  EXPECT_EQ(List()->ItemIndex(), kChosen);
  EXPECT_EQ(List()->Text(), "1500");
  EXPECT_EQ(RunsBesides(ListName(), 1), "");
}

struct TArrow {
  const char* Name;
  WORD Key;
  int Step;
};

TEST_P(IntervalInput, ArrowKeysOnTheClosedListChooseTheNeighbourEachTime) {
  const TArrow kArrows[] = {{"Down", VK_DOWN, +1}, {"Up", VK_UP, -1}};
  ASSERT_TRUE(FocusOn(ListName()));
  int Expected = kStartItem;
  int Choices = 0;
  for (const TArrow& A : kArrows) {
    for (int Press = 0; Press < 2; ++Press) {
      ASSERT_TRUE(win_input::Key(A.Key));
      ASSERT_TRUE(win_input::AwaitInputHandled());
      Expected += A.Step;
      ++Choices;
      EXPECT_EQ(List()->ItemIndex(), Expected) << A.Name << " press " << Press + 1;
      EXPECT_EQ(RunsBesides(ListName(), Choices), "") << A.Name << " press " << Press + 1;
    }
  }
}

struct TTyping {
  const char* Name;
  const char* Typed;
  WORD Key;
  int Index;  // the item chosen afterwards; -1: none
  int Choices;
};

// Typed text chooses nothing, whatever ends it: no item counts as chosen
// while the field shows other text, and the list's own item stays, so the
// arrows step on from it; the chosen item's own text typed again keeps it.
TEST_P(IntervalInput, TypedTextChoosesNoIntervalWhateverEndsIt) {
  const TTyping kTypings[] = {
      {"an item's text, Enter", "100", VK_RETURN, -1, 0},
      {"an item's text, Tab", "100", VK_TAB, -1, 0},
      {"other text, Enter", "7", VK_RETURN, -1, 0},
      {"the chosen item's own text, Enter", "500", VK_RETURN, kStartItem, 0},
      {"other text, then Down", "9", VK_DOWN, kStartItem + 1, 1},
      {"other text, then Up", "9", VK_UP, kStartItem - 1, 1}};
  int Choices = 0;
  for (const TTyping& T : kTypings) {
    SCOPED_TRACE(T.Name);
    ASSERT_TRUE(FocusOn(ListName()));
    // The field's whole text selected, as a user does: typing replaces it.
    ASSERT_TRUE(win_input::Key(VK_HOME));
    ASSERT_TRUE(win_input::Key(VK_END, {VK_SHIFT}));
    ASSERT_TRUE(win_input::Type(T.Typed));
    ASSERT_TRUE(win_input::AwaitInputHandled());
    EXPECT_EQ(List()->Text(), T.Typed);
    ASSERT_TRUE(win_input::Key(T.Key));
    ASSERT_TRUE(win_input::AwaitInputHandled());
    EXPECT_EQ(List()->ItemIndex(), T.Index);
    EXPECT_EQ(List()->Text(), T.Index >= 0 ? List()->Items()->Strings(T.Index) : T.Typed);
    Choices += T.Choices;
    EXPECT_EQ(RunsBesides(ListName(), Choices), "");
    List()->SetItemIndex(kStartItem);
  }
}

struct TPaste {
  const char* Name;
  const wchar_t* Clipboard;  // null: an empty clipboard
  const char* Text;          // the field's text after the paste
  int Index;                 // the item chosen afterwards; -1: none
};

TEST_P(IntervalInput, PastedTextChoosesNoInterval) {
  const TPaste kPastes[] = {{"an interval's text", L"100", "100", -1},
                            {"an empty clipboard", nullptr, "500", kStartItem}};
  for (const TPaste& P : kPastes) {
    SCOPED_TRACE(P.Name);
    ASSERT_TRUE(win_input::SetClipboard(P.Clipboard));
    ASSERT_TRUE(FocusOn(ListName()));
    ASSERT_TRUE(win_input::Key('V', {VK_CONTROL}));
    ASSERT_TRUE(win_input::AwaitInputHandled());
    EXPECT_EQ(List()->Text(), P.Text);
    EXPECT_EQ(List()->ItemIndex(), P.Index);
    EXPECT_EQ(RunsBesides(ListName(), 0), "");
    List()->SetItemIndex(kStartItem);
  }
}

struct TWheel {
  const char* Name;
  bool Focused;
  int Delta;
  int Step;
};

TEST_P(IntervalInput, TheWheelMovesOneItemPerNotchOnlyWithTheFocus) {
  const TWheel kTurns[] = {{"unfocused, towards the user", false, -win_input::kNotch, 0},
                           {"unfocused, away", false, win_input::kNotch, 0},
                           {"focused, towards the user", true, -win_input::kNotch, +1},
                           {"focused, away", true, win_input::kNotch, -1}};
  int Choices = 0;
  for (const TWheel& T : kTurns) {
    SCOPED_TRACE(T.Name);
    List()->SetItemIndex(kStartItem);
    // Without the focus the list has a neighbour's text field beside it.
    ASSERT_TRUE(FocusOn(T.Focused ? ListName() : "Edit4"));
    ASSERT_TRUE(win_input::Wheel(ListWindow(), T.Delta));
    ASSERT_TRUE(win_input::AwaitInputHandled());
    EXPECT_EQ(List()->ItemIndex(), kStartItem + T.Step);
    Choices += T.Step != 0 ? 1 : 0;
    EXPECT_EQ(RunsBesides(ListName(), Choices), "");
  }
}

INSTANTIATE_TEST_SUITE_P(BothGroups, IntervalInput, ::testing::Values(1, 2),
                         [](const auto& Info) { return "Group" + std::to_string(Info.param); });

// ---------------------------------------------------------------------------
// Timers.

struct TStop {
  const char* Name;
  void (*Stop)(TTimer*);
  bool TickWaiting;  // a tick of the timer waits in the queue as it stops
};

class StoppedTimer : public Win32Input, public ::testing::WithParamInterface<TStop> {};

TEST_P(StoppedTimer, GetsNoTickWhileAnotherTimerTicks) {
  TTimer* Stopped = Form1->Timer1;
  TTimer* Ticking = Form1->Timer2;
  int StoppedTicks = 0;
  int Ticks = 0;
  Stopped->OnTimer = [&](TObject*) { ++StoppedTicks; };
  Ticking->OnTimer = [&](TObject*) { ++Ticks; };
  Stopped->SetInterval(1);
  Stopped->SetEnabled(true);
  if (GetParam().TickWaiting) {
    // The loop does not run here, so the tick stays in the queue.
    ASSERT_TRUE(LoopFreeWait([] { return (HIWORD(::GetQueueStatus(QS_TIMER)) & QS_TIMER) != 0; }));
  }
  GetParam().Stop(Stopped);
  Ticking->SetInterval(20);
  Ticking->SetEnabled(true);
  ASSERT_TRUE(LoopUntil([&] { return Ticks >= 10; }));
  EXPECT_EQ(StoppedTicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppedTimer,
    ::testing::Values(
        TStop{"Disabled", [](TTimer* T) { T->SetEnabled(false); }, false},
        TStop{"IntervalZero", [](TTimer* T) { T->SetInterval(0); }, false},
        TStop{"DisabledWithATickWaiting", [](TTimer* T) { T->SetEnabled(false); }, true},
        TStop{"IntervalZeroWithATickWaiting", [](TTimer* T) { T->SetInterval(0); }, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The error box.

struct TRaise {
  const char* Name;
  void (*Raise)();
  const char* Shown;
};

class ErrorBox : public Win32Input, public ::testing::WithParamInterface<TRaise> {};

TEST_P(ErrorBox, ShowsTheTextWithTheTitleAnErrorIconAndOk) {
  Form1->Button2->OnClick = [](TObject*) { GetParam().Raise(); };
  TModalCloser Closer;
  ASSERT_TRUE(win_input::Click(WindowOf(*Form1->Button2)));
  ASSERT_TRUE(LoopUntil([&] { return Closer.Count() == 1 && TModalCloser::FindBox() == nullptr; }))
      << "no error box came and went";
  EXPECT_EQ(Closer.Box().Text, GetParam().Shown);
  EXPECT_EQ(Closer.Box().Caption, Application->Title());
  EXPECT_EQ(Closer.Box().Icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(Closer.Box().ButtonCount, 1);
  // The window takes input again once the box is answered.
  ASSERT_TRUE(win_input::AwaitInputHandled());
  EXPECT_EQ(Closer.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Raised, ErrorBox,
    ::testing::Values(TRaise{"Exception", [] { throw Exception("Thread Error"); }, "Thread Error."},
                      TRaise{"Cyrillic", [] { throw Exception("Ошибка"); }, "Ошибка."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Closing the main form. Last in the program: Run leaves the application
// terminated.

struct TClose {
  const char* Name;
  UINT Message;
  WPARAM W;
};

HWND GCloseTarget = nullptr;
const TClose* GClose = nullptr;
bool GGaveUp = false;

// Sends the close once Run has shown the form; gives up after a while so
// that a loop that does not end fails the test instead of hanging it.
void CALLBACK CloseWhenShown(HWND, UINT, UINT_PTR Id, DWORD) {
  if (GClose != nullptr && ::IsWindowVisible(GCloseTarget)) {
    ::PostMessageW(GCloseTarget, GClose->Message, GClose->W, 0);
    GClose = nullptr;
    ::KillTimer(nullptr, Id);
  }
}
void CALLBACK GiveUp(HWND, UINT, UINT_PTR Id, DWORD) {
  ::KillTimer(nullptr, Id);
  GGaveUp = true;
  Application->Terminate();
}

class MainFormClose : public ::testing::TestWithParam<TClose> {};

TEST_P(MainFormClose, EndsTheLoop) {
  TForm1* Main = nullptr;
  Application->CreateForm(Main);
  ASSERT_EQ(Application->MainForm(), Main);
  GCloseTarget = WindowOf(*Main);
  GClose = &GetParam();
  GGaveUp = false;
  const UINT_PTR Closing = ::SetTimer(nullptr, 0, 10, CloseWhenShown);
  const UINT_PTR Limit = ::SetTimer(nullptr, 0, 20000, GiveUp);
  Application->Run();
  ::KillTimer(nullptr, Closing);
  ::KillTimer(nullptr, Limit);
  EXPECT_FALSE(GGaveUp) << "the loop ran on after the close";
  EXPECT_EQ(GClose, nullptr) << "the form was never shown";
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(::IsWindowVisible(GCloseTarget));
  Main->Destroy();
  FlushDeferredDeletes();
}

INSTANTIATE_TEST_SUITE_P(Ways, MainFormClose,
                         ::testing::Values(TClose{"CloseMessage", WM_CLOSE, 0},
                                           TClose{"CloseBoxCommand", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// What a screen reader is told: the accessible object of each window, asked
// for as a screen reader asks (AccessibleObjectFromWindow, which sends the
// window WM_GETOBJECT).

// The name and role the accessible object of Window gives; empty when it
// gives none.
std::pair<std::string, long> Announced(HWND Window) {
  IAccessible* Object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(Window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&Object))) ||
      Object == nullptr) {
    return {"<no accessible object>", 0};
  }
  VARIANT Self;
  ::VariantInit(&Self);
  Self.vt = VT_I4;
  Self.lVal = CHILDID_SELF;
  BSTR Name = nullptr;
  std::string Text = "<no name>";
  if (SUCCEEDED(Object->get_accName(Self, &Name)) && Name != nullptr) {
    Text = Smt::FromWide(std::wstring_view(Name, ::SysStringLen(Name)));
    ::SysFreeString(Name);
  }
  VARIANT Role;
  ::VariantInit(&Role);
  long RoleId = 0;
  if (SUCCEEDED(Object->get_accRole(Self, &Role)) && Role.vt == VT_I4) {
    RoleId = Role.lVal;
  }
  Object->Release();
  return {Text, RoleId};
}

// Whether the system gives accessible objects at all: a label's, which the
// program leaves to the system, is the plainest there is.
bool SystemGivesAccessibleObjects() {
  return Announced(WindowOf(*Form1->Label1)).first != "<no accessible object>";
}

constexpr const char* kNoAccessibility =
    "the system gives no accessible object for any window, not even a plain label's "
    "(wine answers AccessibleObjectFromWindow with E_NOINTERFACE)";

TEST_F(Win32Input, EveryFocusStopIsAnnouncedByItsNameInFocusOrder) {
  if (!SystemGivesAccessibleObjects()) {
    GTEST_SKIP() << kNoAccessibility;
  }
  // As on Linux: the name, not the caption alone, and the lists by their
  // purpose. A list's focus is in its text field, which is announced.
  const std::vector<std::string> Expected{"Shared list",
                                          "Создать нить 1, group 1",
                                          "Suspend, group 1",
                                          "Удалить нить 1, group 1",
                                          "Resume, group 1",
                                          "Interval, group 1",
                                          "Создать нить 2, group 2",
                                          "Suspend, group 2",
                                          "Удалить нить 2, group 2",
                                          "Resume, group 2",
                                          "Interval, group 2",
                                          "Process id",
                                          "Main thread id",
                                          "Info, information",
                                          "Report list",
                                          "Очистить, shared list",
                                          "Suspend ALL, both groups",
                                          "Resume ALL, both groups"};
  std::vector<std::string> Heard;
  for (const char* Name : kFocusOrder) {
    ASSERT_TRUE(FocusOn(Name));
    Heard.push_back(Announced(::GetFocus()).first);
  }
  EXPECT_EQ(Heard, Expected);
}

TEST_F(Win32Input, APanelIsAnnouncedAsANamedGroup) {
  if (!SystemGivesAccessibleObjects()) {
    GTEST_SKIP() << kNoAccessibility;
  }
  for (const char* Name : {"Panel3", "Panel2", "Panel5"}) {
    SCOPED_TRACE(Name);
    const TControl* Panel = Control(Name);
    const auto [Heard, Role] = Announced(WindowOf(*Panel));
    EXPECT_EQ(Heard, Panel->AccessibleName());
    EXPECT_FALSE(Heard.empty());
    EXPECT_EQ(Role, ROLE_SYSTEM_GROUPING);
  }
}

}  // namespace
