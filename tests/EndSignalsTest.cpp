// The end signals: caught while watched, each a byte on the watched
// descriptor, and the actions there before put back afterwards.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "EndSignals.h"

namespace {

extern "C" void ForeignHandler(int) {}

struct THandlerCase {
  const char* Name;
  void (*Before)(int);
  bool Caught;  // while watched, the signal comes to the descriptor
};

class EndSignalsTest : public ::testing::TestWithParam<THandlerCase> {};

void (*HandlerOf(int Signal))(int) {
  struct sigaction Now = {};
  sigaction(Signal, nullptr, &Now);
  return Now.sa_handler;
}

bool Readable(int Fd) {
  pollfd Ready{Fd, POLLIN, 0};
  return ::poll(&Ready, 1, 0) == 1;
}

TEST_P(EndSignalsTest, CatchesWhileWatchedAndPutsBackWhatWasThere) {
  for (int Signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(Signal);
    // The test program's own watch (its application object) is put back at
    // the end.
    struct sigaction Saved = {};
    sigaction(Signal, nullptr, &Saved);
    std::signal(Signal, GetParam().Before);
    {
      Smt::TEndSignals Watch;
      ASSERT_GE(Watch.Descriptor(), 0);
      EXPECT_EQ(HandlerOf(Signal) != GetParam().Before, GetParam().Caught);
      if (GetParam().Caught) {
        EXPECT_FALSE(Readable(Watch.Descriptor()));
        std::raise(Signal);
        EXPECT_TRUE(Readable(Watch.Descriptor()));
        Watch.Drain();
        EXPECT_FALSE(Readable(Watch.Descriptor()));
      }
    }
    EXPECT_EQ(HandlerOf(Signal), GetParam().Before);
    sigaction(Signal, &Saved, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Before, EndSignalsTest,
                         ::testing::Values(THandlerCase{"Default", SIG_DFL, true},
                                           THandlerCase{"Ignored", SIG_IGN, false},
                                           THandlerCase{"Foreign", ForeignHandler, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
