// Seeded random commands against the real window, each outcome compared with
// the reference model. A failing run prints its seed and its commands; set
// SMT_FUZZ_SEED to replay it and SMT_FUZZ_STEPS for a longer run.
#include <cstdlib>
#include <random>
#include <regex>
#include <sstream>

#include "reliability/WorkerModel.h"
#include "support/MainWindow.h"

namespace {

enum class TAfter { Settle, NoSpin, PumpOnce };

struct TStep {
  std::string Command;
  TAfter After;
};

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const char* Text = std::getenv(Name);
  return Text ? std::strtoull(Text, nullptr, 10) : Default;
}

class CommandFuzz : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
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
      Out << "\n  " << I << ": " << FSteps[I].Command
          << (FSteps[I].After == TAfter::Settle   ? ""
              : FSteps[I].After == TAfter::NoSpin ? " (no wait)"
                                                  : " (one queue run)");
    }
    return Out.str();
  }

  void Apply(int Number, const std::string& Command, int Arg) {
    const TGroupView G = Group(Number);
    const bool WasEmpty = G.Worker == nullptr;
    ReadNewLines();  // before a new worker takes the group's lines over
    std::set<model::TGroup> Next;
    for (model::TGroup M : model::WithOwnProgress(FModel[Number])) {
      if (Command == "create")
        M.Create();
      if (Command == "suspend")
        M.Suspend();
      if (Command == "resume")
        M.Resume();
      if (Command == "delete")
        M.Delete();
      if (Command == "interval")
        M.ChooseInterval(Arg);
      if (Command == "tick")
        M.Tick();
      Next.insert(M);
    }
    FModel[Number] = Next;
    if (Command == "delete" && !WasEmpty) {
      // The deletion's wait runs whatever the other group's worker queued meanwhile.
      const int Other = 3 - Number;
      std::set<model::TGroup> Reached = model::WithOwnProgress(FModel[Other]);
      std::set<model::TGroup> All = Reached;
      for (int Round = 0; Round < 3; ++Round) {
        std::set<model::TGroup> Ran;
        for (model::TGroup M : Reached) {
          if (M.Worker && M.Worker->RunQueued()) {
            Ran.insert(M);
          }
        }
        Reached = model::WithOwnProgress(Ran);
        All.insert(Reached.begin(), Reached.end());
      }
      FModel[Other] = All;
    }
    if (Command == "create")
      Run(G.Create);
    if (Command == "suspend")
      Run(G.Suspend);
    if (Command == "resume")
      Run(G.Resume);
    if (Command == "delete")
      Run(G.Delete);
    if (Command == "tick")
      Run(G.Tick);
    if (Command == "interval") {
      if (Arg >= 0) {
        G.Intervals->SetItemIndex(Arg);
      } else {
        G.Intervals->SetText("x");  // edited text: no item chosen
      }
      Run(G.Interval);
    }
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
      if (W != nullptr && !AtRest(W)) {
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
        Seen << "; the model allowed:";
        for (const model::TGroup& M : FModel[Number]) {
          Seen << "\n    " << model::Describe(M);
        }
        FAIL() << "group " << Number << ": no outcome the rules allow matches " << Seen.str()
               << "\n"
               << Describe();
      }
      FModel[Number] = Kept;
    }
  }

  void CheckControls() {
    for (int Number : {1, 2}) {
      const TGroupView G = Group(Number);
      const model::TGroup& M = *FModel[Number].begin();
      EXPECT_EQ(G.Timer->Enabled(), M.Enabled) << "group " << Number << "\n" << Describe();
      EXPECT_EQ(G.Timer->Interval(), M.Interval) << "group " << Number;
      EXPECT_EQ(G.Intervals->ItemIndex(), M.ItemIndex) << "group " << Number;
      if (G.Worker != nullptr && G.IdPanel->ControlCount() == 1) {
        auto* Edit = dynamic_cast<TEdit*>(G.IdPanel->Controls(0));
        ASSERT_NE(Edit, nullptr);
        EXPECT_EQ(Edit->Text(), "Thead ID:" + std::to_string(FCurrent[Number]));
      }
      EXPECT_LE(G.IdPanel->ControlCount(), G.Worker ? 1 : 0) << "a deleted worker left its edit";
    }
  }

  void RunSteps(std::uint64_t Seed, std::uint64_t Count) {
    FSeed = Seed;
    std::mt19937_64 Random(Seed);
    auto Pick = [&](int N) { return static_cast<int>(Random() % N); };
    int Unsettled = 0;
    for (std::uint64_t I = 0; I < Count && !HasFailure(); ++I) {
      const int Number = 1 + Pick(2);
      std::string Command;
      int Arg = 0;
      switch (Pick(14)) {
        case 0:
        case 1:
          Command = "create";
          break;
        case 2:
        case 3:
          Command = "suspend";
          break;
        case 4:
        case 5:
        case 6:
          Command = "resume";
          break;
        case 7:
          Command = "delete";
          break;
        case 8:
        case 9:
          Command = "interval";
          Arg = Pick(7) - 1;
          break;
        case 10:
        case 11:
          Command = "tick";
          break;
        case 12:
          Command = Pick(2) ? "suspend all" : "resume all";
          break;
        case 13:
          Command = Pick(2) ? "clear" : "info";
          break;
      }
      TAfter After = TAfter::Settle;
      if (Unsettled < 3 && Command != "clear" && Command != "info") {
        const int Roll = Pick(10);
        After = Roll < 2 ? TAfter::NoSpin : Roll < 3 ? TAfter::PumpOnce : TAfter::Settle;
      }
      const bool ForGroup = Command != "suspend all" && Command != "resume all" &&
                            Command != "clear" && Command != "info";
      FSteps.push_back({ForGroup ? Command + " " + std::to_string(Number) +
                                       (Command == "interval" ? " " + std::to_string(Arg) : "")
                                 : Command,
                        After});
      if (ForGroup) {
        Apply(Number, Command, Arg);
      } else if (Command == "suspend all" || Command == "resume all") {
        const std::string Each = Command == "suspend all" ? "suspend" : "resume";
        Apply(1, Each, 0);
        Apply(2, Each, 0);
      } else if (Command == "clear") {
        ASSERT_NO_FATAL_FAILURE(Settle());
        Click(Form1->Button10);
        FLinesRead = 0;
        EXPECT_EQ(LineCount(), 0);
      } else {
        ASSERT_NO_FATAL_FAILURE(Settle());
        Click(Form1->Button3);
        EXPECT_EQ(Form1->Memo2->Lines()->Count(), 108);
      }
      CheckControls();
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
    ASSERT_NO_FATAL_FAILURE(Settle());
  }

  std::uint64_t FSeed = 0;
  std::vector<TStep> FSteps;
  std::set<model::TGroup> FModel[3] = {{}, {model::TGroup{}}, {model::TGroup{}}};
  std::uint32_t FCurrent[3] = {0, 0, 0};
  int FLinesRead = 0;           // lines of the list checked so far
  int FLinesOf[3] = {0, 0, 0};  // lines of each group's current worker
};

TEST_F(CommandFuzz, RandomCommandsMatchTheModel) {
  const std::uint64_t Steps = EnvNumber("SMT_FUZZ_STEPS", 3000);
  const std::uint64_t Seed = EnvNumber("SMT_FUZZ_SEED", std::random_device{}());
  TWatchdog Dog("command fuzzing, seed " + std::to_string(Seed),
                std::chrono::seconds(60 + Steps / 20));
  RunSteps(Seed, Steps);
  if (HasFailure()) {
    std::cerr << "replay with SMT_FUZZ_SEED=" << Seed << " SMT_FUZZ_STEPS=" << Steps << "\n";
  }
}

}  // namespace
