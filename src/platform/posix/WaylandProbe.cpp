// The Wayland wire protocol, just enough to list a compositor's globals:
// messages are native-endian 32-bit words, a header of object id and
// (size << 16 | opcode), strings as a length (with the NUL) padded to 4.
#include "WaylandProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Smt {

namespace {

constexpr std::uint32_t kDisplay = 1, kRegistry = 2, kCallback = 3;
constexpr std::uint32_t kSync = 0, kGetRegistry = 1;  // wl_display requests
constexpr std::uint32_t kGlobal = 0, kDone = 0;       // wl_registry, wl_callback events
// The largest message the wire library sends or takes.
constexpr std::uint32_t kMaxMessage = 4096;

bool Send(int Fd, std::uint32_t Object, std::uint32_t Opcode, std::uint32_t NewId) {
  const std::uint32_t Message[3] = {Object, (12u << 16) | Opcode, NewId};
  return ::send(Fd, Message, sizeof Message, MSG_NOSIGNAL) == sizeof Message;
}

std::uint32_t Word(const char* Bytes) {
  std::uint32_t Value = 0;
  std::memcpy(&Value, Bytes, sizeof Value);
  return Value;
}

// Reads events until the sync's callback is done: whether a wl_seat global
// came before it; nothing if the compositor does not get that far by the
// deadline, hangs up, or sends what is not this protocol.
std::optional<bool> ReadSeat(int Fd, std::chrono::steady_clock::time_point Deadline) {
  // Whole messages are dropped as they are read, so what stays is less than
  // one message and a read always has room.
  char Buffer[2 * kMaxMessage];
  std::size_t Filled = 0;
  bool Seat = false;
  for (;;) {
    const auto Left =
        std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    pollfd Wait = {Fd, POLLIN, 0};
    if (Left.count() <= 0 || ::poll(&Wait, 1, static_cast<int>(Left.count())) != 1) {
      return std::nullopt;
    }
    const ssize_t Got = ::read(Fd, Buffer + Filled, sizeof Buffer - Filled);
    if (Got <= 0) {
      return std::nullopt;
    }
    Filled += static_cast<std::size_t>(Got);
    std::size_t At = 0;
    while (Filled - At >= 8) {
      const char* Message = Buffer + At;
      const std::uint32_t Object = Word(Message);
      const std::uint32_t Size = Word(Message + 4) >> 16;
      const std::uint32_t Opcode = Word(Message + 4) & 0xffff;
      if (Size < 8 || Size > kMaxMessage) {
        return std::nullopt;
      }
      if (Filled - At < Size) {
        break;
      }
      if (Object == kCallback && Opcode == kDone) {
        return Seat;
      }
      if (Object == kRegistry && Opcode == kGlobal && Size >= 16) {
        const std::uint32_t Length = Word(Message + 12);
        Seat = Seat || (Length == sizeof "wl_seat" && 16 + Length <= Size &&
                        std::memcmp(Message + 16, "wl_seat", Length) == 0);
      }
      At += Size;
    }
    std::memmove(Buffer, Buffer + At, Filled - At);
    Filled -= At;
  }
}

}  // namespace

TWaylandProbe ProbeWayland(const std::string& Path, std::chrono::milliseconds Wait) {
  const auto Deadline = std::chrono::steady_clock::now() + Wait;
  TWaylandProbe Probe;
  sockaddr_un Address = {};
  Address.sun_family = AF_UNIX;
  if (Path.size() >= sizeof Address.sun_path) {
    return Probe;
  }
  std::memcpy(Address.sun_path, Path.data(), Path.size());
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) {
    return Probe;
  }
  Probe.Answers = ::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
  if (Probe.Answers && Send(Fd, kDisplay, kGetRegistry, kRegistry) &&
      Send(Fd, kDisplay, kSync, kCallback)) {
    const std::optional<bool> Seat = ReadSeat(Fd, Deadline);
    Probe.Listed = Seat.has_value();
    Probe.HasSeat = Seat.value_or(false);
  }
  ::close(Fd);
  return Probe;
}

}  // namespace Smt
