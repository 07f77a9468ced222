// A reference model of one worker group, written from the rules of the
// worker, its thread facility and the group commands, independent of the
// code under test.
//
// A worker is modelled at the level of its thread: where its thread stands,
// its suspension count, its flags and what it has appended. Its own progress
// (without the main thread) and the main thread's running of queued requests
// are separate steps, so a command can be applied at every point the real
// thread may have reached when the command runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace model {

enum class TPos {
  WaitWake,       // created, or stopped in its own Suspend after a pass
  WaitLine,       // its pass line queued for the main thread
  Checkpoint,     // line appended; stops here while suspensions are pending
  WaitTerm,       // run over; its termination handler queued
  EndCheckpoint,  // termination handler ran; stops here while suspended
  Finished
};

struct TWorker {
  TPos Pos = TPos::WaitWake;
  int Count = 1;  // suspensions pending
  bool Flag = true;
  bool Terminated = false;
  bool Started = false;
  std::uint32_t PassCount = 0;
  int Lines = 0;  // pass lines appended
  bool EditGone = false;

  auto Key() const {
    return std::tuple(Pos, Count, Flag, Terminated, Started, PassCount, Lines, EditGone);
  }
  bool operator<(const TWorker& O) const { return Key() < O.Key(); }
  bool operator==(const TWorker& O) const { return Key() == O.Key(); }

  bool Blocked() const {
    switch (Pos) {
      case TPos::WaitWake:
      case TPos::Checkpoint:
      case TPos::EndCheckpoint:
        return Count > 0 && !Terminated;
      case TPos::WaitLine:
      case TPos::WaitTerm:
      case TPos::Finished:
        return true;
    }
    return true;
  }

  // One step of the worker's own thread; false when it is blocked.
  bool Step() {
    if (Blocked()) {
      return false;
    }
    // A wait left because termination was requested leaves nothing pending.
    if (Pos != TPos::Finished && Count > 0) {
      Count = 0;
      Flag = false;
    }
    switch (Pos) {
      case TPos::WaitWake:
        if (!Started) {
          Started = true;
          Pos = Terminated ? TPos::WaitTerm : TPos::WaitLine;
        } else {
          Pos = (PassCount > 1000 || Terminated) ? TPos::WaitTerm : TPos::WaitLine;
        }
        return true;
      case TPos::Checkpoint:
        ++PassCount;
        if (Terminated) {
          Pos = TPos::WaitTerm;  // its own Suspend does not wait, the end test ends it
        } else {
          Flag = true;
          ++Count;
          Pos = TPos::WaitWake;
        }
        return true;
      case TPos::EndCheckpoint:
        Flag = false;
        Count = 0;
        Pos = TPos::Finished;
        return true;
      default:
        return false;
    }
  }

  // The main thread runs what this worker queued; false when nothing is queued.
  bool RunQueued() {
    if (Pos == TPos::WaitLine) {
      ++Lines;
      Pos = TPos::Checkpoint;
      return true;
    }
    if (Pos == TPos::WaitTerm) {
      EditGone = true;
      Pos = TPos::EndCheckpoint;
      return true;
    }
    return false;
  }

  void Resume() {
    if (Pos != TPos::Finished && Count > 0 && --Count == 0) {
      Flag = false;
    }
  }
  // Suspend on a finished thread does nothing.
  void Suspend() {
    if (Pos != TPos::Finished) {
      Flag = true;
      ++Count;
    }
  }
  void Terminate() { Terminated = true; }

  // Everything the worker does while the main thread keeps running its queue.
  void RunFreely() {
    while (Step() || RunQueued()) {
    }
  }
};

constexpr std::array<std::uint32_t, 6> kIntervals{0, 100, 500, 1000, 1500, 2000};
inline const std::array<std::string, 6> kItems{"Стоп", "100", "500", "1000", "1500", "2000"};

// One group: its slot, timer and interval list.
struct TGroup {
  std::optional<TWorker> Worker;
  bool Enabled = false;
  std::uint32_t Interval = 0;
  int ItemIndex = 0;
  // The item last chosen, by the user or the program; the list still shows it
  // after typing left no item chosen.
  int Chosen = 0;

  auto Key() const {
    return std::tuple(Worker.has_value(), Worker ? Worker->Key() : TWorker{}.Key(), Enabled,
                      Interval, ItemIndex, Chosen);
  }
  bool operator<(const TGroup& O) const { return Key() < O.Key(); }

  void Create() {
    if (Worker) {
      return;
    }
    ItemIndex = 0;
    Chosen = 0;
    Enabled = false;
    Worker = TWorker{};
    Worker->Resume();
  }
  void Suspend() {
    Enabled = false;
    if (Worker && !Worker->Flag) {
      Worker->Suspend();
    }
  }
  void Resume() {
    if (Worker) {
      Worker->Resume();
    }
    if (ItemIndex > 0) {
      Enabled = true;
    }
  }
  void Delete() {
    if (!Worker) {
      return;
    }
    Enabled = false;
    Worker->Terminate();
    if (Worker->Flag) {
      Worker->Resume();
    }
    // Destruction: request, one Resume, then wait while running the queue.
    Worker->Terminate();
    Worker->Resume();
    Worker->RunFreely();
    Worker.reset();
  }
  // The user chooses an item: it is shown and the interval command runs.
  void ChooseItem(int Index) {
    ItemIndex = Index;
    Chosen = Index;
    IntervalCommand();
  }
  // The interval command on whatever the list holds.
  void IntervalCommand() {
    const int Index = ItemIndex;
    Enabled = false;
    if (static_cast<std::uint32_t>(Index) < kIntervals.size()) {
      Interval = kIntervals[Index];
    }
    if (Interval == 0) {
      return;
    }
    Enabled = true;
    if (Worker && Worker->Flag) {
      Worker->Resume();
    }
  }
  void Tick() {
    if (Worker) {
      Worker->Resume();
    }
  }

  // Text typed into the list's field chooses nothing and raises no command.
  // It may leave no item chosen; text that is the chosen item's own may also
  // leave that item chosen.
  std::vector<TGroup> AfterTyping(const std::string& Text) const {
    TGroup None = *this;
    None.ItemIndex = -1;
    std::vector<TGroup> Outcomes{None};
    if (Chosen >= 0 && Text == kItems[Chosen]) {
      TGroup Kept = *this;
      Kept.ItemIndex = Chosen;
      Outcomes.push_back(Kept);
    }
    return Outcomes;
  }

  // An arrow key (Step -1 up, +1 down) on the closed list chooses the item
  // next to the chosen one and runs the interval command; past either end
  // nothing happens. With no item chosen the rules do not say where it
  // starts: from the item last chosen, or from before the first.
  std::vector<TGroup> AfterArrow(int Step) const {
    std::vector<int> From{ItemIndex};
    if (ItemIndex < 0) {
      From = {Chosen, -1};
    }
    std::vector<TGroup> Outcomes;
    for (int Start : From) {
      TGroup G = *this;
      const int Target = Start + Step;
      if (Target >= 0 && Target < static_cast<int>(kItems.size())) {
        G.ChooseItem(Target);
      }
      Outcomes.push_back(G);
    }
    return Outcomes;
  }
};

// Every state a group's worker may be in while its thread runs on its own.
inline std::set<TGroup> WithOwnProgress(const std::set<TGroup>& Groups) {
  std::set<TGroup> All;
  for (TGroup G : Groups) {
    All.insert(G);
    while (G.Worker && G.Worker->Step()) {
      All.insert(G);
    }
  }
  return All;
}

// Every state a group may reach while its worker runs on its own and the main
// thread runs queued requests any number of times, as it may while input is
// delivered.
inline std::set<TGroup> WithQueueRuns(const std::set<TGroup>& Groups) {
  std::set<TGroup> All;
  std::vector<TGroup> Todo(Groups.begin(), Groups.end());
  while (!Todo.empty()) {
    const TGroup G = Todo.back();
    Todo.pop_back();
    if (!All.insert(G).second || !G.Worker) {
      continue;
    }
    TGroup Stepped = G;
    if (Stepped.Worker->Step()) {
      Todo.push_back(Stepped);
    }
    TGroup Ran = G;
    if (Ran.Worker->RunQueued()) {
      Todo.push_back(Ran);
    }
  }
  return All;
}

inline std::string Describe(const TGroup& G) {
  const std::string List = "; timer " + std::string(G.Enabled ? "on" : "off") + " at " +
                           std::to_string(G.Interval) + ", item " + std::to_string(G.ItemIndex) +
                           " (last chosen " + std::to_string(G.Chosen) + ")";
  if (!G.Worker) {
    return "no worker" + List;
  }
  static const char* const kPos[] = {"WaitWake", "WaitLine",      "Checkpoint",
                                     "WaitTerm", "EndCheckpoint", "Finished"};
  const TWorker& W = *G.Worker;
  return std::string(kPos[static_cast<int>(W.Pos)]) + " count " + std::to_string(W.Count) +
         " flag " + std::to_string(W.Flag) + " lines " + std::to_string(W.Lines) + " passes " +
         std::to_string(W.PassCount) + (W.Terminated ? " terminated" : "") +
         (W.EditGone ? " edit gone" : "") + List;
}

}  // namespace model
