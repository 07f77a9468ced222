// What start-up learns from a compositor on its socket: whether one answers,
// and whether it offers a seat, from a fake compositor that speaks the wire
// format as written here.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "WaylandProbe.h"

using Smt::ProbeWayland;
using Smt::TWaylandProbe;

namespace {

void Put(std::vector<char>& Out, std::uint32_t Word) {
  const char* Bytes = reinterpret_cast<const char*>(&Word);
  Out.insert(Out.end(), Bytes, Bytes + 4);
}

// A wl_registry.global event (object 2, opcode 0).
void Global(std::vector<char>& Out, std::uint32_t Name, const std::string& Interface) {
  const std::uint32_t Length = static_cast<std::uint32_t>(Interface.size() + 1);
  const std::uint32_t Padded = (Length + 3) & ~3u;
  Put(Out, 2);
  Put(Out, ((8 + 4 + 4 + Padded + 4) << 16) | 0);
  Put(Out, Name);
  Put(Out, Length);
  Out.insert(Out.end(), Interface.begin(), Interface.end());
  Out.insert(Out.end(), Padded - Interface.size(), '\0');
  Put(Out, 1);
}

struct TCompositorCase {
  const char* Name;
  std::vector<std::string> Globals;
  bool Answers;  // false: the sync is never answered
  bool HasSeat;
};

class WaylandProbeTest : public ::testing::TestWithParam<TCompositorCase> {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/smt-wayland-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    Dir = Template;
    Path = Dir + "/wayland-test";
  }
  void TearDown() override {
    ::unlink(Path.c_str());
    ::rmdir(Dir.c_str());
  }

  int Listen() {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address = {};
    Address.sun_family = AF_UNIX;
    std::strcpy(Address.sun_path, Path.c_str());
    EXPECT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    EXPECT_EQ(::listen(Fd, 1), 0);
    return Fd;
  }

  std::string Dir, Path;
};

TEST_P(WaylandProbeTest, TellsWhetherTheCompositorOffersASeat) {
  const TCompositorCase& C = GetParam();
  const int Listener = Listen();
  std::vector<std::uint32_t> Requests(6);
  std::thread Compositor([&] {
    const int Client = ::accept(Listener, nullptr, nullptr);
    ASSERT_GE(Client, 0);
    ASSERT_EQ(::recv(Client, Requests.data(), 24, MSG_WAITALL), 24);
    std::vector<char> Events;
    std::uint32_t Name = 1;
    for (const std::string& Interface : C.Globals) {
      Global(Events, Name++, Interface);
    }
    if (C.Answers) {
      Put(Events, 3);  // wl_callback.done
      Put(Events, (12u << 16) | 0);
      Put(Events, 7);
    }
    // In small pieces, as a socket may deliver them.
    for (std::size_t At = 0; At < Events.size(); At += 5) {
      ASSERT_GT(::write(Client, Events.data() + At, std::min<std::size_t>(5, Events.size() - At)),
                0);
    }
    char End;
    [[maybe_unused]] const ssize_t Hangup = ::read(Client, &End, 1);  // until the probe hangs up
    ::close(Client);
  });
  const TWaylandProbe Probe = ProbeWayland(Path);
  Compositor.join();
  ::close(Listener);
  EXPECT_TRUE(Probe.Answers);
  EXPECT_EQ(Probe.HasSeat, C.HasSeat);
  // wl_display.get_registry(2), then wl_display.sync(3).
  EXPECT_EQ(Requests, (std::vector<std::uint32_t>{1, (12u << 16) | 1, 2, 1, (12u << 16) | 0, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandProbeTest,
    ::testing::Values(
        TCompositorCase{"Seat", {"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base"}, true, true},
        TCompositorCase{
            "NoSeat", {"wl_compositor", "wl_shm", "wl_seat_x", "xdg_wm_base"}, true, false},
        TCompositorCase{"NoGlobals", {}, true, false},
        // No answer within the wait: a seat is assumed, which changes nothing.
        TCompositorCase{"Silent", {"wl_compositor"}, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(WaylandProbeNoCompositorTest, NothingOnTheSocketAnswersNot) {
  EXPECT_FALSE(ProbeWayland("/nonexistent/wayland-none").Answers);
}

}  // namespace
