// What start-up learns from a compositor on its socket: whether one answers,
// whether it lists its globals in time, and whether it offers a seat, from a
// fake compositor that speaks the wire format as written here.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

using namespace std::chrono_literals;

void Put(std::vector<char>& Out, std::uint32_t Word) {
  const char* Bytes = reinterpret_cast<const char*>(&Word);
  Out.insert(Out.end(), Bytes, Bytes + 4);
}

// An event laid out as wl_registry.global is (name, interface, version), sent
// to Object with Opcode: the registry (2) with 0 for a real one.
void GlobalShaped(std::vector<char>& Out, std::uint32_t Object, std::uint32_t Opcode,
                  std::uint32_t Name, const std::string& Interface) {
  const std::uint32_t Length = static_cast<std::uint32_t>(Interface.size() + 1);
  const std::uint32_t Padded = (Length + 3) & ~3u;
  Put(Out, Object);
  Put(Out, ((8 + 4 + 4 + Padded + 4) << 16) | Opcode);
  Put(Out, Name);
  Put(Out, Length);
  Out.insert(Out.end(), Interface.begin(), Interface.end());
  Out.insert(Out.end(), Padded - Interface.size(), '\0');
  Put(Out, 1);
}

std::vector<char> Globals(const std::vector<std::string>& Interfaces) {
  std::vector<char> Out;
  std::uint32_t Name = 1;
  for (const std::string& Interface : Interfaces) {
    GlobalShaped(Out, 2, 0, Name++, Interface);
  }
  return Out;
}

// wl_callback.done on the sync's callback (3).
std::vector<char> Done() {
  std::vector<char> Out;
  Put(Out, 3);
  Put(Out, (12u << 16) | 0);
  Put(Out, 7);
  return Out;
}

std::vector<char> operator+(std::vector<char> A, const std::vector<char>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// Events that name a wl_seat without being a global of the registry: one for
// an object the probe never made, another event of the registry, and the
// display's delete_id.
std::vector<char> SeatLookalikes() {
  std::vector<char> Out;
  GlobalShaped(Out, 5, 0, 40, "wl_seat");
  GlobalShaped(Out, 2, 1, 41, "wl_seat");
  Put(Out, 1);
  Put(Out, (12u << 16) | 1);
  Put(Out, 9);
  return Out;
}

// Many globals of several sizes, more bytes than any one message may have,
// the seat last: reads end inside a message, and what is left of it must
// be where the next read goes on.
std::vector<char> ManyGlobalsSeatLast() {
  std::vector<std::string> Interfaces;
  for (int I = 0; I < 200; ++I) {
    Interfaces.insert(Interfaces.end(), {"zwp_linux_dmabuf_v1", "wl_output", "wp_viewporter"});
  }
  Interfaces.push_back("wl_seat");
  return Globals(Interfaces);
}

struct TCompositorCase {
  const char* Name;
  std::vector<char> Events;  // sent after the probe's two requests
  std::size_t Piece;         // bytes per write; 0: all in one
  bool Listed;               // false: the sync is never answered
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
    const std::size_t Piece = C.Piece == 0 ? C.Events.size() : C.Piece;
    for (std::size_t At = 0; At < C.Events.size(); At += Piece) {
      ASSERT_GT(::write(Client, C.Events.data() + At, std::min(Piece, C.Events.size() - At)), 0);
    }
    char End;
    [[maybe_unused]] const ssize_t Hangup = ::read(Client, &End, 1);  // until the probe hangs up
    ::close(Client);
  });
  const TWaylandProbe Probe = ProbeWayland(Path, C.Listed ? 20s : 300ms);
  Compositor.join();
  ::close(Listener);
  EXPECT_TRUE(Probe.Answers);
  EXPECT_EQ(Probe.Listed, C.Listed);
  EXPECT_EQ(Probe.HasSeat, C.HasSeat);
  // wl_display.get_registry(2), then wl_display.sync(3).
  EXPECT_EQ(Requests, (std::vector<std::uint32_t>{1, (12u << 16) | 1, 2, 1, (12u << 16) | 0, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandProbeTest,
    ::testing::Values(
        // In small pieces, as a socket may deliver them.
        TCompositorCase{"Seat",
                        Globals({"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base"}) + Done(), 5,
                        true, true},
        TCompositorCase{"NoSeat",
                        Globals({"wl_compositor", "wl_shm", "wl_seat_x", "xdg_wm_base"}) + Done(),
                        5, true, false},
        TCompositorCase{"NoGlobals", Done(), 5, true, false},
        // Several messages in one read.
        TCompositorCase{"SeatInOneRead", Globals({"wl_compositor", "wl_seat"}) + Done(), 0, true,
                        true},
        TCompositorCase{"ManyGlobalsInOneWrite", ManyGlobalsSeatLast() + Done(), 0, true, true},
        TCompositorCase{"ManyGlobalsInPieces", ManyGlobalsSeatLast() + Done(), 1000, true, true},
        TCompositorCase{"SeatLookalikesFirst",
                        SeatLookalikes() + Globals({"wl_compositor", "wl_shm"}) + Done(), 0, true,
                        false},
        TCompositorCase{"SeatAfterLookalikes",
                        SeatLookalikes() + Globals({"wl_compositor", "wl_seat"}) + Done(), 7, true,
                        true},
        // No answer within the wait: nothing is known of a seat.
        TCompositorCase{"Silent", Globals({"wl_compositor", "wl_seat"}), 5, false, false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A compositor that sends a byte now and then, never a whole answer, does not
// keep the probe past its wait: the wait is for the whole exchange.
TEST_F(WaylandProbeTest, ATricklingCompositorIsGivenUpAtTheDeadline) {
  const int Listener = Listen();
  std::atomic<bool> ProbeDone{false};
  std::thread Compositor([&] {
    const int Client = ::accept(Listener, nullptr, nullptr);
    ASSERT_GE(Client, 0);
    const std::vector<char> Events = Globals({"wl_compositor", "wl_seat"});
    for (std::size_t At = 0; !ProbeDone; At = (At + 1) % Events.size()) {
      if (::send(Client, Events.data() + At, 1, MSG_NOSIGNAL) != 1) {
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    ::close(Client);
  });
  const auto Start = std::chrono::steady_clock::now();
  const TWaylandProbe Probe = ProbeWayland(Path, 500ms);
  const auto Took = std::chrono::steady_clock::now() - Start;
  ProbeDone = true;
  Compositor.join();
  ::close(Listener);
  EXPECT_TRUE(Probe.Answers);
  EXPECT_FALSE(Probe.Listed);
  EXPECT_LT(Took, 2s);
}

TEST(WaylandProbeNoCompositorTest, NothingOnTheSocketAnswersNot) {
  const TWaylandProbe Probe = ProbeWayland("/nonexistent/wayland-none", 1s);
  EXPECT_FALSE(Probe.Answers);
  EXPECT_FALSE(Probe.Listed);
}

}  // namespace
