// Start-up: process start to the first painted frame, and peak resident
// memory, of the application against the same window written directly on Qt
// (the peer) and a bare Qt window of the same size. Each round runs the three
// in a rotated order so drift on a busy machine hits all of them.
// Usage: smt_bench_startup [benchmark flags] LABEL (e.g. offscreen, xvfb).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BenchFigures.h"

extern char** environ;

namespace {

// Twelve is a multiple of the three programs, so each one runs first, second and third in a round
// equally often, four times.
constexpr int kRounds = 12;
std::string Label = "offscreen";

struct TProbeResult {
  double FirstFrameMs = -1;
  double PeakRssKb = -1;
};

// Builds a path beside the running executable, so the working directory does not matter: from
// /b/smt_bench_startup, "peer/smt_peer_app" becomes /b/peer/smt_peer_app. readlink writes no
// terminator, so its length is used; should it fail, Self is empty, npos + 1 wraps to 0 and Name
// alone comes back.
std::string SiblingPath(const char* Name) {
  char Path[PATH_MAX];
  const ssize_t Length = ::readlink("/proc/self/exe", Path, sizeof Path - 1);
  std::string Self(Path, Length > 0 ? static_cast<std::size_t>(Length) : 0);
  return Self.substr(0, Self.find_last_of('/') + 1) + Name;
}

// Runs one program to its end with stdout on a pipe and parses the two lines its first-frame
// report prints. A failed pipe, spawn or parse ends the whole run with status 2, so the caller
// gets only parsed readings.
TProbeResult RunProbe(const std::string& Program) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  char* Argv[] = {const_cast<char*>(Program.c_str()), nullptr};
  // The stamp is taken right before the spawn and inherited through environ; the child subtracts
  // it from its own reading of the same system-wide clock.
  timespec Now{};
  ::clock_gettime(CLOCK_MONOTONIC, &Now);
  ::setenv("SMT_BENCH_T0_NS", std::to_string(Now.tv_sec * 1000000000LL + Now.tv_nsec).c_str(), 1);
  pid_t Child = 0;
  if (::posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv, environ) != 0) {
    std::perror(Program.c_str());
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  std::string Output;
  char Buffer[256];
  // Reading ends when no write end is left open, which is why the parent closed its own copy
  // first.
  for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) {
    Output.append(Buffer, static_cast<std::size_t>(Got));
  }
  ::close(Pipe[0]);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  TProbeResult Result;
  long long Ns = -1;
  long Kb = -1;
  if (std::sscanf(Output.c_str(), "first_frame_ns %lld\npeak_rss_kb %ld", &Ns, &Kb) == 2) {
    Result.FirstFrameMs = static_cast<double>(Ns) / 1e6;
    Result.PeakRssKb = static_cast<double>(Kb);
  } else {
    std::fprintf(stderr, "bench: %s gave no first frame (status %d)\n", Program.c_str(), Status);
    std::exit(2);
  }
  return Result;
}

void BM_Startup(benchmark::State& State) {
  struct TProgram {
    const char* Name;
    std::string Path;
    std::vector<double> Ms, Kb;
  };
  std::vector<TProgram> Programs{{"app", SiblingPath("smt_startup_app"), {}, {}},
                                 {"peer", SiblingPath("peer/smt_peer_app"), {}, {}},
                                 {"bare", SiblingPath("smt_bare_window"), {}, {}}};
  const std::size_t Count = Programs.size();
  for (auto _ : State) {
    for (const TProgram& Program : Programs) {
      RunProbe(Program.Path);  // warms the file cache
    }
    for (int Round = 0; Round < kRounds; ++Round) {
      for (std::size_t I = 0; I < Count; ++I) {
        // Round 0 runs app, peer, bare; round 1 runs peer, bare, app; round 2 runs bare, app,
        // peer; then the order repeats.
        TProgram& Program = Programs[(I + static_cast<std::size_t>(Round)) % Count];
        const TProbeResult Result = RunProbe(Program.Path);
        Program.Ms.push_back(Result.FirstFrameMs);
        Program.Kb.push_back(Result.PeakRssKb);
      }
    }
  }
  for (const TProgram& Program : Programs) {
    const std::string Name = Program.Name;
    RecordFigure("startup_" + Name + "_ms_" + Label, Median(Program.Ms));
    RecordFigure("rss_" + Name + "_kb_" + Label, Median(Program.Kb));
    State.counters[Name + "_ms"] = Median(Program.Ms);
  }
}
BENCHMARK(BM_Startup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int Argc, char** Argv) {
  benchmark::Initialize(&Argc, Argv);
  // Initialize has taken out the flags it knows, so the first argument left is the label.
  if (Argc > 1) {
    Label = Argv[1];
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigures();
  return 0;
}
