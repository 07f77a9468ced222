// The main window's real Win32 controls under real input (SendInput): the
// focus order, keys that press buttons, how the interval lists may and may
// not be chosen from, a stopped timer, the close box and the error box; and
// what screen readers are told and the window shows.
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AppIcon.h"
#include "Dispatch.h"
#include "Seen.h"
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

// Emptying a list leaves no item chosen, also once its items are back; the
// arrows then start at the first item.
TEST_P(IntervalInput, AnEmptiedListChoosesNothingAndTheArrowsStartAtTheTop) {
  std::vector<std::string> Items;
  for (int Index = 0; Index < List()->Items()->Count(); ++Index) {
    Items.push_back(List()->Items()->Strings(Index));
  }
  List()->Items()->Clear();
  EXPECT_EQ(List()->ItemIndex(), -1);
  EXPECT_EQ(List()->Text(), "");
  for (const std::string& Item : Items) {
    List()->Items()->Add(Item);
  }
  EXPECT_EQ(List()->ItemIndex(), -1);
  ASSERT_TRUE(FocusOn(ListName()));
  ASSERT_TRUE(win_input::Key(VK_DOWN));
  ASSERT_TRUE(win_input::AwaitInputHandled());
  EXPECT_EQ(List()->ItemIndex(), 0);
  EXPECT_EQ(List()->Text(), Items.front());
  EXPECT_EQ(RunsBesides(ListName(), 1), "");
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

// A button destroyed by its own click, alone or with the panel it stands
// in, keeps its window until the click is handled: the system's button may
// still read its state after telling of the click. Then the window goes.
class DeferredButton : public Win32Input, public ::testing::WithParamInterface<bool /* panel */> {};

TEST_P(DeferredButton, KeepsItsWindowUntilItsOwnClickIsHandled) {
  // Left of the groups, where the window has no control.
  auto* Panel = new TPanel(Form1);
  Panel->SetParent(Form1);
  Panel->SetBounds(0, 80, 30, 60);
  auto* Button = new TButton(Panel);
  Button->SetParent(Panel);
  Button->SetBounds(3, 10, 24, 24);
  TComponent* Victim = GetParam() ? static_cast<TComponent*>(Panel) : Button;
  const HWND Window = WindowOf(*Button);
  ASSERT_TRUE(LoopUntil([&] { return ::IsWindowVisible(Window) != FALSE; }));
  int Clicks = 0;
  bool Kept = false;
  Button->OnClick = [&](TObject*) {
    ++Clicks;
    Victim->Destroy();
    Kept = ::IsWindow(Window) != FALSE;
  };
  ASSERT_TRUE(win_input::Click(Window));
  ASSERT_TRUE(LoopUntil([&] { return Clicks == 1; })) << "the click never came";
  EXPECT_TRUE(Kept) << "the window went at once, inside its own click";
  FlushDeferredDeletes();
  EXPECT_FALSE(::IsWindow(Window));
  EXPECT_EQ(Clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Victims, DeferredButton, ::testing::Bool(),
                         [](const auto& Info) { return Info.param ? "Panel" : "Button"; });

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

TEST_F(Win32Input, EveryFocusStopIsAnnouncedByItsNameInFocusOrder) {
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

// A focus stop with no role of its own is announced in the role the system's
// own object gives its window.
TEST_F(Win32Input, EveryButtonListAndEditIsAnnouncedInItsSystemRole) {
  for (const char* Name : kFocusOrder) {
    if (std::string_view(Name).substr(0, 4) == "Memo") {
      continue;
    }
    SCOPED_TRACE(Name);
    ASSERT_TRUE(FocusOn(Name));
    const HWND Window = ::GetFocus();
    IAccessible* System = nullptr;
    ASSERT_EQ(::CreateStdAccessibleObject(Window, OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&System)),
              S_OK);
    VARIANT Self;
    ::VariantInit(&Self);
    Self.vt = VT_I4;
    Self.lVal = CHILDID_SELF;
    VARIANT Role;
    ::VariantInit(&Role);
    ASSERT_EQ(System->get_accRole(Self, &Role), S_OK);
    System->Release();
    ASSERT_EQ(Role.vt, VT_I4);
    EXPECT_EQ(Announced(Window).second, Role.lVal);
  }
}

TEST_F(Win32Input, EachMemoIsAnnouncedAsTextByItsName) {
  const std::pair<const char*, const char*> Memos[] = {{"Memo1", "Shared list"},
                                                       {"Memo2", "Report list"}};
  for (const auto& [Name, Expected] : Memos) {
    SCOPED_TRACE(Name);
    const auto [Heard, Role] = Announced(WindowOf(*Control(Name)));
    EXPECT_EQ(Heard, Expected);
    EXPECT_EQ(Role, ROLE_SYSTEM_TEXT);
  }
}

TEST_F(Win32Input, APanelIsAnnouncedAsANamedGroup) {
  for (const char* Name : {"Panel3", "Panel2", "Panel5"}) {
    SCOPED_TRACE(Name);
    const TControl* Panel = Control(Name);
    const auto [Heard, Role] = Announced(WindowOf(*Panel));
    EXPECT_EQ(Heard, Panel->AccessibleName());
    EXPECT_FALSE(Heard.empty());
    EXPECT_EQ(Role, ROLE_SYSTEM_GROUPING);
  }
}

// ---------------------------------------------------------------------------
// What the window shows: a panel's caption, a label's size, the form's face,
// the memos' scroll bars, the icons; and a form shown again after its close
// box hid it.

// A panel paints its caption at its centre, here against the caption drawn
// apart at the centre its extent gives, with the font the panel holds; its
// bevel aside.
TEST_F(Win32Input, APanelPaintsItsCaptionAtItsCentre) {
  TPanel* Panel = Form1->Panel1;
  const std::string Caption = "Caption";
  Panel->SetCaption(Caption);
  const HWND Window = WindowOf(*Panel);
  RECT Client = {};
  ::GetClientRect(Window, &Client);
  const std::vector<DWORD> Painted = PictureOf(Window);
  const std::wstring Text(L"Caption");
  const std::vector<DWORD> Expected = PictureOf(Client.right, Client.bottom, [&](HDC Dc) {
    ::FillRect(Dc, &Client, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SelectObject(Dc, reinterpret_cast<HFONT>(::SendMessageW(Window, WM_GETFONT, 0, 0)));
    SIZE Size = {};
    ::GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &Size);
    ::SetBkMode(Dc, TRANSPARENT);
    ::SetTextColor(Dc, ::GetSysColor(COLOR_BTNTEXT));
    ::TextOutW(Dc, (Client.right - Size.cx) / 2, (Client.bottom - Size.cy) / 2, Text.c_str(),
               static_cast<int>(Text.size()));
  });
  int Wrong = 0;
  for (int Y = 1; Y + 1 < Client.bottom; ++Y) {
    for (int X = 1; X + 1 < Client.right; ++X) {
      const std::size_t At = static_cast<std::size_t>(Y) * Client.right + X;
      Wrong += Painted[At] != Expected[At] ? 1 : 0;
    }
  }
  EXPECT_EQ(Wrong, 0) << "pixels inside the bevel painted otherwise";
}

// An auto-sized label takes its caption's size in the font it shows it in:
// the caption's extent wide, one line of that font high.
TEST_F(Win32Input, AnAutoSizedLabelTakesItsCaptionsSizeInItsFont) {
  int Labels = 0;
  for (int Index = 0; Index < Form1->ComponentCount(); ++Index) {
    auto* Label = dynamic_cast<TLabel*>(Form1->Components(Index));
    if (Label == nullptr || !Label->AutoSize()) {
      continue;
    }
    SCOPED_TRACE(Label->Name());
    ++Labels;
    const HWND Window = WindowOf(*Label);
    HDC Dc = ::GetDC(Window);
    ::SelectObject(Dc, reinterpret_cast<HFONT>(::SendMessageW(Window, WM_GETFONT, 0, 0)));
    const std::wstring Text = Smt::ToWide(Label->Caption());
    SIZE Size = {};
    ::GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &Size);
    TEXTMETRICW Metrics = {};
    ::GetTextMetricsW(Dc, &Metrics);
    ::ReleaseDC(Window, Dc);
    const int Dpi = static_cast<int>(::GetDpiForWindow(Window));
    EXPECT_EQ(Label->Width(), ::MulDiv(Size.cx, USER_DEFAULT_SCREEN_DPI, Dpi));
    EXPECT_EQ(Label->Height(), ::MulDiv(Metrics.tmHeight, USER_DEFAULT_SCREEN_DPI, Dpi));
  }
  EXPECT_GT(Labels, 0);
}

// Where no control lies, the form shows the face colour of buttons and
// dialog boxes.
TEST_F(Win32Input, TheFormShowsTheButtonFaceWhereNoControlLies) {
  const HWND Window = WindowOf(*Form1);
  ::UpdateWindow(Window);
  // Left of the description and above the first group.
  const RECT Free = {4, 4, 24, 64};
  HDC Dc = ::GetDC(Window);
  int Other = 0;
  for (int Y = Free.top; Y < Free.bottom; ++Y) {
    for (int X = Free.left; X < Free.right; ++X) {
      Other += ::GetPixel(Dc, X, Y) != ::GetSysColor(COLOR_BTNFACE) ? 1 : 0;
    }
  }
  ::ReleaseDC(Window, Dc);
  EXPECT_EQ(Other, 0);
}

// Each memo shows the scroll bars its design gives it: the shared list a
// vertical one, the report both.
TEST_F(Win32Input, EachMemoShowsTheScrollBarsOfItsDesign) {
  struct TBars {
    const char* Memo;
    bool Vertical;
    bool Horizontal;
  };
  for (const TBars& Bars : {TBars{"Memo1", true, false}, TBars{"Memo2", true, true}}) {
    SCOPED_TRACE(Bars.Memo);
    const HWND Window = WindowOf(*Control(Bars.Memo));
    EXPECT_EQ(ScrollBarShown(Window, OBJID_VSCROLL), Bars.Vertical);
    EXPECT_EQ(ScrollBarShown(Window, OBJID_HSCROLL), Bars.Horizontal);
  }
}

// The title bar's small icon is the icon file's own 16 x 16 image, not the
// large one scaled down; the large icon is the 32 x 32 image.
TEST_F(Win32Input, TheFormShowsTheIconFilesImageOfEachSize) {
  const auto Word = [](std::size_t At) { return kAppIcon[At] | (kAppIcon[At + 1] << 8); };
  const auto DoubleWord = [&Word](std::size_t At) {
    return static_cast<std::size_t>(Word(At)) | (static_cast<std::size_t>(Word(At + 2)) << 16);
  };
  // Icon drawn Size pixels wide on white.
  const auto Drawn = [](HICON Icon, int Size) {
    return PictureOf(Size, Size, [&](HDC Dc) {
      const RECT All = {0, 0, Size, Size};
      ::FillRect(Dc, &All, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      ::DrawIconEx(Dc, 0, 0, Icon, Size, Size, 0, nullptr, DI_NORMAL);
    });
  };
  const HWND Window = WindowOf(*Form1);
  for (const auto& [Kind, Size] : {std::pair{ICON_BIG, 32}, std::pair{ICON_SMALL, 16}}) {
    SCOPED_TRACE(Size);
    const auto Shown = reinterpret_cast<HICON>(::SendMessageW(Window, WM_GETICON, Kind, 0));
    ASSERT_NE(Shown, nullptr);
    HICON Own = nullptr;
    for (int Entry = 0; Entry < Word(4); ++Entry) {
      const std::size_t At = 6 + 16 * static_cast<std::size_t>(Entry);
      if (kAppIcon[At] == Size) {
        Own = ::CreateIconFromResourceEx(const_cast<PBYTE>(kAppIcon + DoubleWord(At + 12)),
                                         static_cast<DWORD>(DoubleWord(At + 8)), TRUE, 0x00030000,
                                         Size, Size, LR_DEFAULTCOLOR);
      }
    }
    ASSERT_NE(Own, nullptr) << "the icon file has no image of this size";
    EXPECT_EQ(Drawn(Shown, Size), Drawn(Own, Size));
    ::DestroyIcon(Own);
  }
}

// A form closed by its close box is hidden, not destroyed: shown again, it
// is the same window, its memo's lines kept.
TEST_F(Win32Input, AFormClosedByItsCloseBoxShowsAgainAsItWas) {
  Form1->Memo1->Lines()->Add("kept");
  const int Lines = Form1->Memo1->Lines()->Count();
  const HWND Window = WindowOf(*Form1);
  // The close box, where the frame's own hit test finds it.
  RECT Frame = {};
  ::GetWindowRect(Window, &Frame);
  POINT Close = {-1, -1};
  for (int Y = Frame.top; Y < Frame.top + 48 && Close.x < 0; ++Y) {
    for (int X = Frame.right - 1; X > Frame.right - 96; --X) {
      if (::SendMessageW(Window, WM_NCHITTEST, 0, MAKELPARAM(X, Y)) == HTCLOSE) {
        Close = {X - 4, Y + 4};
        break;
      }
    }
  }
  ASSERT_EQ(::SendMessageW(Window, WM_NCHITTEST, 0, MAKELPARAM(Close.x, Close.y)), HTCLOSE);
  ASSERT_TRUE(win_input::ClickAt(Close));
  ASSERT_TRUE(LoopUntil([&] { return !::IsWindowVisible(Window); })) << "the form stayed shown";
  Form1->Show();
  ASSERT_TRUE(AwaitShown(Form1));
  EXPECT_EQ(WindowOf(*Form1), Window);
  EXPECT_EQ(Form1->Memo1->Lines()->Count(), Lines);
  EXPECT_EQ(Form1->Memo1->Lines()->Strings(Lines - 1), "kept");
}

}  // namespace
