// Seeded random use of the real window, each outcome compared with the
// reference model. Most steps are user input as the window receives it:
// clicks, double clicks and keys on the buttons, drop-down choices by mouse
// and keyboard, arrow keys and the wheel on the interval lists, typing into
// them; the timer ticks and a choice with no item chosen are issued by the
// driver itself. A failing run prints its seed and its steps; set
// SMT_FUZZ_SEED to replay it and SMT_FUZZ_STEPS for a longer run.
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "reliability/WorkerModel.h"
#include "support/MainWindow.h"
#include "support/RealInput.h"
#include "support/WindowInput.h"

using Smt::WidgetOf;

namespace {

enum class TAfter { Settle, NoSpin, PumpOnce };

struct TStep {
  std::string Text;
  TAfter After;
};

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const char* Text = std::getenv(Name);
  return Text ? std::strtoull(Text, nullptr, 10) : Default;
}

// A worker that will do nothing more until the main thread acts: finished,
// or suspended, asleep in its own wait, and nothing queued (Pending).
bool Resting(TSmThread* Worker, std::size_t Pending) {
  return Worker->Finished() || (Worker->Suspended() && Pending == 0 && SleepsInItsOwnWait(Worker));
}

enum class TCommand { Create, Suspend, Resume, Delete, Tick };

class CommandFuzz : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*Form1)));
    ASSERT_TRUE(ActivateMainWindow());
    // Ticks are commands the driver issues itself, so the model sees each one.
    Form1->Timer1->OnTimer = [](TObject*) {};
    Form1->Timer2->OnTimer = [](TObject*) {};
  }

  // Checks the lines added to the list since the last look: each a pass
  // line of its group, each worker's counts running on from 0.
  void ReadNewLines() {
    static const std::regex Pass(R"(^( {10})?ID:(\d+)  count=(\d+)  d\(ms\)=(\d+)$)");
    TStrings* List = Form1->Memo1->Lines();
    for (; FLinesRead < List->Count(); ++FLinesRead) {
      const std::string Line = List->Strings(FLinesRead);
      std::smatch M;
      ASSERT_TRUE(std::regex_match(Line, M, Pass)) << Line;
      const int Number = M[1].matched ? 2 : 1;
      const auto Id = static_cast<std::uint32_t>(std::stoul(M[2].str()));
      EXPECT_EQ(Id, FCurrent[Number]) << "a line of a worker that is not the group's: " << Line;
      EXPECT_EQ(std::stoi(M[3].str()), FLinesOf[Number]++) << "out of order: " << Line;
    }
  }

  std::string Describe() const {
    std::ostringstream Out;
    Out << "seed " << FSeed << ", steps:";
    for (std::size_t I = 0; I < FSteps.size(); ++I) {
      Out << "\n  " << I << ": " << FSteps[I].Text
          << (FSteps[I].After == TAfter::Settle   ? ""
              : FSteps[I].After == TAfter::NoSpin ? " (no wait)"
                                                  : " (one queue run)");
    }
    return Out.str();
  }

  // The main thread may run queued requests while input is delivered.
  void WidenForInput() {
    for (int Number : {1, 2}) {
      FModel[Number] = model::WithQueueRuns(FModel[Number]);
    }
  }

  // Applies Change to every state the group may be in, each change giving
  // one or more outcomes.
  template <class F>
  void ModelGroup(int Number, F Change) {
    std::set<model::TGroup> Next;
    for (const model::TGroup& M : model::WithOwnProgress(FModel[Number])) {
      for (const model::TGroup& Outcome : Change(M)) {
        Next.insert(Outcome);
      }
    }
    FModel[Number] = Next;
  }

  void ModelCommand(int Number, TCommand Command) {
    ModelGroup(Number, [Command](model::TGroup M) {
      switch (Command) {
        case TCommand::Create:
          M.Create();
          break;
        case TCommand::Suspend:
          M.Suspend();
          break;
        case TCommand::Resume:
          M.Resume();
          break;
        case TCommand::Delete:
          M.Delete();
          break;
        case TCommand::Tick:
          M.Tick();
          break;
      }
      return std::vector<model::TGroup>{M};
    });
  }

  // A new worker takes the group's lines over.
  void NoteNewWorker(int Number, bool WasEmpty) {
    const TGroupView G = Group(Number);
    if (WasEmpty && G.Worker != nullptr) {
      FCurrent[Number] = G.Worker->ThreadID();
      FLinesOf[Number] = 0;
    }
  }

  void PumpOnce() {
    TSyncQueue::Instance().RunPending();
    for (int Number : {1, 2}) {
      std::set<model::TGroup> Next;
      for (model::TGroup M : model::WithOwnProgress(FModel[Number])) {
        if (M.Worker) {
          M.Worker->RunQueued();
        }
        Next.insert(M);
      }
      FModel[Number] = model::WithOwnProgress(Next);
    }
  }

  bool AllAtRest() {
    for (int Number : {1, 2}) {
      TSmThread* W = Group(Number).Worker;
      if (W != nullptr && !Resting(W, TSyncQueue::Instance().PendingCount())) {
        return false;
      }
    }
    return true;
  }

  // Keeps the model states whose free run ends where the window is.
  void Settle() {
    ASSERT_TRUE(LoopUntil([&] { return AllAtRest(); }, std::chrono::seconds(30)))
        << "the workers did not come to rest\n"
        << Describe();
    ASSERT_NO_FATAL_FAILURE(ReadNewLines());
    for (int Number : {1, 2}) {
      const TGroupView G = Group(Number);
      const int Lines = G.Worker ? FLinesOf[Number] : 0;
      std::set<model::TGroup> Kept;
      for (model::TGroup M : FModel[Number]) {
        if (M.Worker) {
          M.Worker->RunFreely();
        }
        const bool Match =
            M.Worker.has_value() == (G.Worker != nullptr) &&
            (!M.Worker || (M.Worker->Lines == Lines && M.Worker->Flag == G.Worker->Suspended() &&
                           (M.Worker->Pos == model::TPos::Finished) == G.Worker->Finished() &&
                           M.Worker->EditGone == (G.IdPanel->ControlCount() == 0)));
        if (Match) {
          Kept.insert(M);
        }
      }
      if (Kept.empty()) {
        std::ostringstream Seen;
        Seen << Lines << " lines";
        if (G.Worker != nullptr) {
          Seen << ", suspended " << G.Worker->Suspended() << ", finished " << G.Worker->Finished()
               << ", edits " << G.IdPanel->ControlCount();
        }
        FAIL() << "group " << Number << ": no outcome the rules allow matches " << Seen.str()
               << "; the model allowed:" << Allowed(Number) << "\n"
               << Describe();
      }
      FModel[Number] = Kept;
    }
  }

  std::string Allowed(int Number) const {
    std::string Text;
    for (const model::TGroup& M : FModel[Number]) {
      Text += "\n    " + model::Describe(M);
    }
    return Text;
  }

  // Keeps the model states whose timer and list are the window's.
  void CheckControls() {
    for (int Number : {1, 2}) {
      const TGroupView G = Group(Number);
      std::set<model::TGroup> Kept;
      for (const model::TGroup& M : FModel[Number]) {
        if (M.Enabled == G.Timer->Enabled() && M.Interval == G.Timer->Interval() &&
            M.ItemIndex == G.Intervals->ItemIndex()) {
          Kept.insert(M);
        }
      }
      ASSERT_FALSE(Kept.empty()) << "group " << Number << ": timer "
                                 << (G.Timer->Enabled() ? "on" : "off") << " at "
                                 << G.Timer->Interval() << ", item " << G.Intervals->ItemIndex()
                                 << "; the model allowed:" << Allowed(Number) << "\n"
                                 << Describe();
      FModel[Number] = Kept;
      const int Index = G.Intervals->ItemIndex();
      if (Index >= 0) {
        EXPECT_EQ(G.Intervals->Text(), model::kItems[Index]) << "group " << Number;
      }
      if (G.Worker != nullptr && G.IdPanel->ControlCount() == 1) {
        auto* Edit = dynamic_cast<TEdit*>(G.IdPanel->Controls(0));
        ASSERT_NE(Edit, nullptr);
        EXPECT_EQ(Edit->Text(), "Thead ID:" + std::to_string(FCurrent[Number]));
      }
      EXPECT_LE(G.IdPanel->ControlCount(), G.Worker ? 1 : 0) << "a deleted worker left its edit";
      EXPECT_FALSE(input::DropDownOpen(G.Intervals)) << "group " << Number;
    }
  }

  void Focus(TControl* Control) {
    QWidget* W = WidgetOf(*Control);
    W->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(W->hasFocus());
  }

  // The control after the list in the focus order, from which Shift+Tab
  // enters the list with its text selected.
  static TControl* AfterList(int Number) {
    return Number == 1 ? static_cast<TControl*>(Form1->Button6)
                       : static_cast<TControl*>(Form1->Edit4);
  }

  void FocusList(int Number) {
    ASSERT_NO_FATAL_FAILURE(Focus(AfterList(Number)));
    input::Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(WidgetOf(*Group(Number).Intervals)->hasFocus());
  }

  using TRandom = std::mt19937_64;
  static int Pick(TRandom& Random, int N) { return static_cast<int>(Random() % N); }

  // Presses a button as a person does: a click (now and then a double click,
  // which presses it twice), or Space or Return with the focus on it.
  // Press runs the model's side of one press.
  template <class F>
  std::string PressButton(TRandom& Random, TButton* Button, F Press) {
    const int How = Pick(Random, 10);
    const int Presses = How == 0 ? 2 : 1;
    std::string Way;
    WidenForInput();
    for (int I = 0; I < Presses; ++I) {
      Press();
      WidenForInput();
    }
    QWidget* W = WidgetOf(*Button);
    if (How == 0) {
      input::DoubleClick(W);
      Way = "double click";
    } else if (How < 6) {
      input::Click(W);
      Way = "click";
    } else {
      Focus(Button);
      const bool Space = How < 8;
      input::Key(Space ? Qt::Key_Space : Qt::Key_Return);
      Way = Space ? "Space" : "Return";
    }
    WidenForInput();
    return Way;
  }

  std::string GroupCommand(TRandom& Random, int Number, TCommand Command) {
    const TGroupView G = Group(Number);
    const bool WasEmpty = G.Worker == nullptr;
    ReadNewLines();  // before a new worker takes the group's lines over
    std::string Text;
    if (Command == TCommand::Tick) {
      ModelCommand(Number, Command);
      Run(G.Tick);
      Text = "tick " + std::to_string(Number);
    } else {
      TButton* Button = Command == TCommand::Create    ? G.CreateButton
                        : Command == TCommand::Suspend ? G.SuspendButton
                        : Command == TCommand::Resume  ? G.ResumeButton
                                                       : G.DeleteButton;
      const char* Names[] = {"create", "suspend", "resume", "delete"};
      Text = std::string(Names[static_cast<int>(Command)]) + " " + std::to_string(Number) + " (" +
             PressButton(Random, Button, [&] { ModelCommand(Number, Command); }) + ")";
    }
    NoteNewWorker(Number, WasEmpty);
    return Text;
  }

  std::string BothGroups(TRandom& Random, bool SuspendAll) {
    ReadNewLines();
    const TCommand Command = SuspendAll ? TCommand::Suspend : TCommand::Resume;
    const std::string Way =
        PressButton(Random, SuspendAll ? Form1->Button11 : Form1->Button12, [&] {
          ModelCommand(1, Command);
          ModelCommand(2, Command);
        });
    return std::string(SuspendAll ? "suspend all" : "resume all") + " (" + Way + ")";
  }

  // Chooses item Index through the drop-down, by the keyboard or the mouse.
  std::string ChooseByDropDown(TRandom& Random, int Number, int Index) {
    const TGroupView G = Group(Number);
    TComboBox* List = G.Intervals;
    WidenForInput();
    ModelGroup(Number, [Index](model::TGroup M) {
      M.ChooseItem(Index);
      return std::vector<model::TGroup>{M};
    });
    std::string Way;
    if (Pick(Random, 8) == 0) {
      input::Click(WidgetOf(*List), input::ArrowCentre(List));
      EXPECT_TRUE(input::AwaitDropDown(List, true));
      input::ClickItem(List, Index);
      Way = "mouse";
    } else {
      FocusList(Number);
      const bool F4 = Pick(Random, 2) == 0;
      input::Key(F4 ? Qt::Key_F4 : Qt::Key_Down, F4 ? Qt::NoModifier : Qt::AltModifier);
      EXPECT_TRUE(input::AwaitDropDown(List, true));
      // Where the highlight is, as a person sees it.
      const int From = input::DropDown(List)->currentIndex().row();
      for (int K = From; K != Index; K += Index > From ? 1 : -1) {
        input::Key(Index > From ? Qt::Key_Down : Qt::Key_Up);
      }
      input::Key(Pick(Random, 2) ? Qt::Key_Return : Qt::Key_Enter);
      Way = F4 ? "F4" : "Alt+Down";
    }
    EXPECT_TRUE(input::AwaitDropDown(List, false));
    WidenForInput();
    return "choose " + std::to_string(Number) + " " + std::to_string(Index) + " (" + Way + ")";
  }

  // One step of an arrow key, or a notch of the wheel, on the focused list.
  std::string Arrow(TRandom& Random, int Number) {
    const bool Down = Pick(Random, 2) == 0;
    const int How = Pick(Random, 3);
    WidenForInput();
    ModelGroup(Number, [Down](const model::TGroup& M) { return M.AfterArrow(Down ? 1 : -1); });
    FocusList(Number);
    TComboBox* List = Group(Number).Intervals;
    std::string Way;
    if (How == 0) {
      input::Wheel(WidgetOf(*List), Down ? -input::kNotch : input::kNotch);
      Way = "wheel";
    } else if (How == 1) {
      input::Key(Down ? Qt::Key_Down : Qt::Key_Up);
      Way = "arrow";
    } else {
      input::Key(Down ? Qt::Key_PageDown : Qt::Key_PageUp);
      Way = "page key";
    }
    WidenForInput();
    return std::string(Down ? "down " : "up ") + std::to_string(Number) + " (" + Way + ")";
  }

  // Text typed into the list's field, ended by Return, Tab or a click on the
  // shared list.
  std::string TypeIntoList(TRandom& Random, int Number) {
    static const char* const kTexts[] = {"1",    "10",  "15",  "5",    "2",    "20",
                                         "Сто",  "100", "500", "1000", "1500", "2000",
                                         "Стоп", "7",   "x",   "стоп", "0",    ""};
    const std::string Text = kTexts[Pick(Random, std::size(kTexts))];
    const int End = Pick(Random, 3);
    WidenForInput();
    ModelGroup(Number, [&](const model::TGroup& M) { return M.AfterTyping(Text); });
    FocusList(Number);
    if (Text.empty()) {
      input::Key(Qt::Key_Delete);  // the whole text is selected
    } else {
      input::Type(QString::fromStdString(Text));
    }
    const char* Ends[] = {"Return", "Tab", "a click away"};
    if (End == 0) {
      input::Key(Qt::Key_Return);
    } else if (End == 1) {
      input::Key(Qt::Key_Tab);
    } else {
      input::Click(WidgetOf(*Form1->Memo1));
    }
    EXPECT_EQ(Group(Number).Intervals->Text(), Text) << "group " << Number;
    WidenForInput();
    return "type " + std::to_string(Number) + " \"" + Text + "\" + " + Ends[End];
  }

  // Input that must change nothing: the wheel over a list without the focus,
  // the drop-down opened and left with Escape.
  std::string Nothing(TRandom& Random, int Number) {
    TComboBox* List = Group(Number).Intervals;
    WidenForInput();
    std::string Text;
    if (Pick(Random, 2) == 0) {
      Focus(Form1->Memo1);
      input::Wheel(WidgetOf(*List), Pick(Random, 2) ? input::kNotch : -input::kNotch);
      Text = "wheel over list " + std::to_string(Number) + " without focus";
    } else {
      FocusList(Number);
      input::Key(Qt::Key_F4);
      EXPECT_TRUE(input::AwaitDropDown(List, true));
      input::Key(Qt::Key_Escape);
      EXPECT_TRUE(input::AwaitDropDown(List, false));
      Text = "drop-down " + std::to_string(Number) + " left with Escape";
    }
    WidenForInput();
    return Text;
  }

  // The interval command with the list as the program left it: an item
  // written to ItemIndex, or text that is no item (no item chosen).
  std::string ProgramInterval(int Number, int Index) {
    const TGroupView G = Group(Number);
    ModelGroup(Number, [Index](model::TGroup M) {
      if (Index >= 0) {
        M.ChooseItem(Index);
      } else {
        M.ItemIndex = -1;
        M.IntervalCommand();
      }
      return std::vector<model::TGroup>{M};
    });
    if (Index >= 0) {
      G.Intervals->SetItemIndex(Index);
    } else {
      G.Intervals->SetText("x");
    }
    Run(G.Interval);
    return "interval " + std::to_string(Number) + " " + std::to_string(Index) + " (program)";
  }

  std::string ClearOrInfo(TRandom& Random, bool Clear) {
    Settle();
    if (HasFatalFailure()) {
      return "";
    }
    TButton* Button = Clear ? Form1->Button10 : Form1->Button3;
    const std::string Way = PressButton(Random, Button, [] {});
    if (Clear) {
      FLinesRead = 0;
      EXPECT_EQ(LineCount(), 0);
    } else {
      EXPECT_EQ(Form1->Memo2->Lines()->Count(), 108);
    }
    return std::string(Clear ? "clear" : "info") + " (" + Way + ")";
  }

  void RunSteps(std::uint64_t Seed, std::uint64_t Count) {
    FSeed = Seed;
    TRandom Random(Seed);
    int Unsettled = 0;
    for (std::uint64_t I = 0; I < Count && !HasFailure(); ++I) {
      const int Number = 1 + Pick(Random, 2);
      const int Kind = Pick(Random, 20);
      const bool Quiet = Kind == 19;  // clear or info: settled first
      TAfter After = TAfter::Settle;
      if (Unsettled < 3 && !Quiet) {
        const int Roll = Pick(Random, 10);
        After = Roll < 2 ? TAfter::NoSpin : Roll < 3 ? TAfter::PumpOnce : TAfter::Settle;
      }
      FSteps.push_back({"", After});
      std::string Text;
      switch (Kind) {
        case 0:
        case 1:
          Text = GroupCommand(Random, Number, TCommand::Create);
          break;
        case 2:
        case 3:
          Text = GroupCommand(Random, Number, TCommand::Suspend);
          break;
        case 4:
        case 5:
        case 6:
          Text = GroupCommand(Random, Number, TCommand::Resume);
          break;
        case 7:
          Text = GroupCommand(Random, Number, TCommand::Delete);
          break;
        case 8:
        case 9:
          Text = ChooseByDropDown(Random, Number, Pick(Random, 6));
          break;
        case 10:
          Text = Arrow(Random, Number);
          break;
        case 11:
          Text = TypeIntoList(Random, Number);
          break;
        case 12:
          Text = Nothing(Random, Number);
          break;
        case 13:
        case 14:
        case 15:
          Text = GroupCommand(Random, Number, TCommand::Tick);
          break;
        case 16:
          Text = ProgramInterval(Number, Pick(Random, 7) - 1);
          break;
        case 17:
        case 18:
          Text = BothGroups(Random, Pick(Random, 2) == 0);
          break;
        case 19:
          Text = ClearOrInfo(Random, Pick(Random, 2) == 0);
          break;
      }
      FSteps.back().Text = Text;
      if (HasFatalFailure()) {
        break;
      }
      ASSERT_NO_FATAL_FAILURE(CheckControls());
      switch (After) {
        case TAfter::Settle:
          ASSERT_NO_FATAL_FAILURE(Settle());
          Unsettled = 0;
          break;
        case TAfter::NoSpin:
          ++Unsettled;
          break;
        case TAfter::PumpOnce:
          PumpOnce();
          ++Unsettled;
          break;
      }
    }
    if (!HasFailure()) {
      ASSERT_NO_FATAL_FAILURE(Settle());
    } else {
      ADD_FAILURE() << Describe();
    }
  }

  std::uint64_t FSeed = 0;
  std::vector<TStep> FSteps;
  std::set<model::TGroup> FModel[3] = {{}, {model::TGroup{}}, {model::TGroup{}}};
  std::uint32_t FCurrent[3] = {0, 0, 0};
  int FLinesRead = 0;           // lines of the list checked so far
  int FLinesOf[3] = {0, 0, 0};  // lines of each group's current worker
};

TEST_F(CommandFuzz, RandomInputMatchesTheModel) {
  const std::uint64_t Steps = EnvNumber("SMT_FUZZ_STEPS", 3000);
  const std::uint64_t Seed = EnvNumber("SMT_FUZZ_SEED", std::random_device{}());
  TWatchdog Dog("command fuzzing, seed " + std::to_string(Seed),
                std::chrono::seconds(60 + Steps / 10));
  RunSteps(Seed, Steps);
  if (HasFailure()) {
    std::cerr << "replay with SMT_FUZZ_SEED=" << Seed << " SMT_FUZZ_STEPS=" << Steps << "\n";
  }
}

// A worker held on its way to hand over its line may sleep for a moment on
// the queue's lock, with its suspended flag set and nothing queued yet: it is
// not at rest, since it queues its line as soon as it gets the lock.
TEST_F(CommandFuzz, AWorkerWaitingForTheQueuesLockIsNotAtRest) {
  TWatchdog Dog("a worker on the queue's lock");
  Run(&TForm1::Button1Click);
  TSmThread* Worker = Worker1;
  ASSERT_TRUE(LoopUntil([&] { return LineCount() == 1 && AllAtRest(); }));
  bool OnTheQueuesLock = false;
  bool SeenResting = true;
  TSyncQueue::Instance().Signal([&] {
    // The queue's lock is held here, so the worker cannot queue its line.
    Worker->Resume();
    const auto Begin = reinterpret_cast<std::uintptr_t>(Worker);
    OnTheQueuesLock = LoopFreeWait([&] {
      const std::uintptr_t Word = FutexWord(Worker->ThreadID());
      return Word != 0 && (Word < Begin || Word >= Begin + sizeof(TSmThread));
    });
    Worker->Suspend();
    SeenResting = Resting(Worker, 0);
  });
  ASSERT_TRUE(OnTheQueuesLock);
  EXPECT_FALSE(SeenResting);
  EXPECT_TRUE(LoopUntil([&] { return LineCount() == 2 && AllAtRest(); }));
  EXPECT_TRUE(Worker->Suspended());
}

}  // namespace
