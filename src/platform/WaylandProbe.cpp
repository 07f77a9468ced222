// The Wayland wire protocol, just enough to list a compositor's globals:
// messages are native-endian 32-bit words, a header of object id and
// (size << 16 | opcode), strings as a length (with the NUL) padded to 4.
#include "WaylandProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Smt {

namespace {

constexpr std::uint32_t kDisplay = 1, kRegistry = 2, kCallback = 3;
constexpr std::uint32_t kSync = 0, kGetRegistry = 1;  // wl_display requests
constexpr std::uint32_t kGlobal = 0, kDone = 0;       // wl_registry, wl_callback events
constexpr int kWaitMs = 2000;

bool Send(int Fd, std::uint32_t Object, std::uint32_t Opcode, std::uint32_t NewId) {
  const std::uint32_t Message[3] = {Object, (12u << 16) | Opcode, NewId};
  return ::send(Fd, Message, sizeof Message, MSG_NOSIGNAL) == sizeof Message;
}

std::uint32_t Word(const std::vector<char>& Bytes, std::size_t At) {
  std::uint32_t Value = 0;
  std::memcpy(&Value, Bytes.data() + At, sizeof Value);
  return Value;
}

// Reads events until the sync's callback is done: whether a wl_seat global
// came before it. Without an answer a seat is assumed, which leaves the
// toolkit as it is.
bool ReadSeat(int Fd) {
  std::vector<char> Bytes;
  bool Seat = false;
  for (;;) {
    pollfd Wait = {Fd, POLLIN, 0};
    char Chunk[4096];
    const ssize_t Got = ::poll(&Wait, 1, kWaitMs) == 1 ? ::read(Fd, Chunk, sizeof Chunk) : -1;
    if (Got <= 0) {
      return true;
    }
    Bytes.insert(Bytes.end(), Chunk, Chunk + Got);
    std::size_t At = 0;
    while (Bytes.size() - At >= 8) {
      const std::uint32_t Object = Word(Bytes, At);
      const std::uint32_t Size = Word(Bytes, At + 4) >> 16;
      const std::uint32_t Opcode = Word(Bytes, At + 4) & 0xffff;
      if (Size < 8 || Bytes.size() - At < Size) {
        break;
      }
      if (Object == kCallback && Opcode == kDone) {
        return Seat;
      }
      if (Object == kRegistry && Opcode == kGlobal && Size >= 16) {
        const std::uint32_t Length = Word(Bytes, At + 12);
        const char* Name = Bytes.data() + At + 16;
        Seat = Seat || (Length == sizeof "wl_seat" && 16 + Length <= Size &&
                        std::memcmp(Name, "wl_seat", Length) == 0);
      }
      At += Size;
    }
    Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(At));
  }
}

}  // namespace

TWaylandProbe ProbeWayland(const std::string& Path) {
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
  Probe.HasSeat = !Probe.Answers || !Send(Fd, kDisplay, kGetRegistry, kRegistry) ||
                  !Send(Fd, kDisplay, kSync, kCallback) || ReadSeat(Fd);
  ::close(Fd);
  return Probe;
}

}  // namespace Smt
