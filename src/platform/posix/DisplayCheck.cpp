// Connecting to the named displays before the toolkit does, to tell apart
// why one cannot be used: none named, none answering, or a server refusing.
// The X connection that answers is the one the toolkit goes on to use.
#include "DisplayCheck.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "WaylandProbe.h"

namespace Smt {

namespace {

bool IsSet(const char* Value) {
  return Value != nullptr && *Value != '\0';
}

enum class TKind { X11, Wayland, Other };

TKind KindOf(std::string_view Name) {
  if (Name == "xcb") {
    return TKind::X11;
  }
  return Name.substr(0, 7) == "wayland" ? TKind::Wayland : TKind::Other;
}

using TXcbConnect = xcb_connection_t* (*)(const char*, int*);

// The X library's own xcb_connect, which the one at the end of this file
// stands in front of.
TXcbConnect LibraryConnect() {
  static const auto Connect = reinterpret_cast<TXcbConnect>(::dlsym(RTLD_NEXT, "xcb_connect"));
  return Connect;
}

// The check's X connection, kept for the toolkit until it connects.
struct TWaitingConnection {
  std::mutex Lock;
  xcb_connection_t* Connection = nullptr;
  std::string Display;
  int Screen = 0;
};

TWaitingConnection& Waiting() {
  static TWaitingConnection Instance;
  return Instance;
}

// A server's reason for refusing, as one line of text.
std::string OneLine(std::string Text) {
  for (char& C : Text) {
    if (static_cast<unsigned char>(C) < ' ') {
      C = ' ';
    }
  }
  const std::size_t First = Text.find_first_not_of(' ');
  const std::size_t Last = Text.find_last_not_of(' ');
  return First == std::string::npos ? std::string() : Text.substr(First, Last - First + 1);
}

// What an X server says when it has all the clients it takes.
bool IsClientLimit(std::string Refusal) {
  std::transform(Refusal.begin(), Refusal.end(), Refusal.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Refusal.find("maximum number of clients") != std::string::npos;
}

// DISPLAY with its screen number taken off: ":1.5" gives ":1".
std::string WithoutScreen(const std::string& Display) {
  const std::size_t Colon = Display.rfind(':');
  const std::size_t Dot = Display.find('.', Colon == std::string::npos ? 0 : Colon);
  return Display.substr(0, Dot);
}

struct TX11Outcome {
  xcb_connection_t* Connection = nullptr;  // null: no answer in time
  int Screen = 0;
  std::string Refusal;
};

// Connects as the toolkit would, asking for the screen DISPLAY names. A
// server that accepts and never answers keeps the X library waiting for
// ever; past the wait that attempt is left to its thread. The X library
// writes a server's refusal to stderr itself; it is caught here to go into
// the one line. Nothing else runs yet that could write to stderr meanwhile,
// and a refusal (at most 255 bytes) fits a pipe.
TX11Outcome ConnectX11(const std::string& Display) {
  struct TAttempt {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    xcb_connection_t* Connection = nullptr;
    int Screen = 0;
  };
  const auto Attempt = std::make_shared<TAttempt>();
  int Pipe[2] = {-1, -1};
  const int Saved = ::dup(STDERR_FILENO);
  const bool Catching = Saved >= 0 && ::pipe2(Pipe, O_CLOEXEC) == 0;
  if (Catching) {
    ::dup2(Pipe[1], STDERR_FILENO);
    ::close(Pipe[1]);
  }
  std::thread([Attempt, Display] {
    int Screen = 0;
    xcb_connection_t* Connection = LibraryConnect()(Display.c_str(), &Screen);
    const std::lock_guard<std::mutex> Hold(Attempt->Lock);
    Attempt->Connection = Connection;
    Attempt->Screen = Screen;
    Attempt->Finished = true;
    Attempt->Done.notify_all();
  }).detach();
  TX11Outcome Outcome;
  {
    std::unique_lock<std::mutex> Hold(Attempt->Lock);
    if (Attempt->Done.wait_for(Hold, kDisplayAnswerWait, [&] { return Attempt->Finished; })) {
      Outcome.Connection = Attempt->Connection;
      Outcome.Screen = Attempt->Screen;
    }
  }
  if (Catching) {
    ::dup2(Saved, STDERR_FILENO);
    if (Outcome.Connection != nullptr) {
      char Buffer[512];
      ssize_t Length = 0;
      while ((Length = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0) {
        Outcome.Refusal.append(Buffer, static_cast<std::size_t>(Length));
      }
    }
    ::close(Pipe[0]);
  }
  if (Saved >= 0) {
    ::close(Saved);
  }
  Outcome.Refusal = OneLine(Outcome.Refusal);
  return Outcome;
}

}  // namespace

TDisplayCheck::TDisplayCheck(const std::string& ProgramName) {
  const char* Display = std::getenv("DISPLAY");
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  const char* Chosen = std::getenv("QT_QPA_PLATFORM");
  FChosen = IsSet(Chosen) ? Chosen : "";
  const std::string Platforms = PlatformOrder(Chosen, Display);
  const std::vector<std::string_view> Entries = PlatformEntries(Platforms);
  const auto Tries = [&](TKind Kind) {
    return std::any_of(Entries.begin(), Entries.end(), [Kind](std::string_view Entry) {
      return KindOf(PlatformName(Entry)) == Kind;
    });
  };
  if (Tries(TKind::Other) || IsSet(std::getenv("WAYLAND_SOCKET"))) {
    // A platform that needs no display or that this check does not know, or
    // a compositor connection handed down ready-made: the toolkit decides.
    FUsable = true;
    FPlatform = IsSet(Chosen) ? std::string() : Platforms;
    return;
  }
  // With neither display named the toolkit finds none, whatever socket it
  // would try.
  const bool Named = IsSet(Display) || IsSet(Wayland);
  bool X11Checked = false;
  bool WaylandChecked = false;
  for (std::string_view Entry : Named ? Entries : std::vector<std::string_view>()) {
    const TKind Kind = KindOf(PlatformName(Entry));
    if (Kind == TKind::X11 && !X11Checked && IsSet(Display)) {
      X11Checked = true;
      CheckX11(Display);
    } else if (Kind == TKind::Wayland && !WaylandChecked) {
      WaylandChecked = true;
      // Unnamed, the toolkit tries the usual socket; no line if it is not there.
      CheckWayland(IsSet(Wayland) ? Wayland : "wayland-0", IsSet(Wayland));
    }
    if (FUsable) {
      FPlatform = std::string(Entry);
      return;
    }
  }
  if (IsSet(Display) && !Tries(TKind::X11)) {
    Say("QT_QPA_PLATFORM=" + FChosen + " leaves out the X server at DISPLAY=" + Display +
        "; unset QT_QPA_PLATFORM to use it");
  }
  if (IsSet(Wayland) && !Tries(TKind::Wayland)) {
    Say("QT_QPA_PLATFORM=" + FChosen + " leaves out the Wayland compositor at WAYLAND_DISPLAY=" +
        Wayland + "; unset QT_QPA_PLATFORM to use it");
  }
  if (FProblems.empty() && Tries(TKind::X11)) {
    Say("no display found; run it under a desktop session or with: xvfb-run " + ProgramName);
  } else if (FProblems.empty()) {
    Say("no display found for QT_QPA_PLATFORM=" + FChosen +
        "; run it in a Wayland session, or unset QT_QPA_PLATFORM");
  }
}

TDisplayCheck::~TDisplayCheck() {
  TWaitingConnection& W = Waiting();
  const std::lock_guard<std::mutex> Hold(W.Lock);
  if (W.Connection != nullptr) {
    xcb_disconnect(W.Connection);
    W.Connection = nullptr;
  }
}

void TDisplayCheck::CheckX11(const char* Display) {
  const std::string D = Display;
  const TX11Outcome Outcome = ConnectX11(D);
  if (Outcome.Connection == nullptr) {
    Say("the X server at DISPLAY=" + D +
        " does not answer; restart it, or set DISPLAY to a running server");
    return;
  }
  const int Error = xcb_connection_has_error(Outcome.Connection);
  if (Error == 0) {
    TWaitingConnection& W = Waiting();
    const std::lock_guard<std::mutex> Hold(W.Lock);
    W.Connection = Outcome.Connection;
    W.Display = D;
    W.Screen = Outcome.Screen;
    FUsable = true;
    return;
  }
  xcb_disconnect(Outcome.Connection);
  const std::string& Refusal = Outcome.Refusal;
  if (Error == XCB_CONN_CLOSED_PARSE_ERR) {
    Say("DISPLAY=" + D + " names no display; set DISPLAY to one such as :0");
  } else if (Error == XCB_CONN_CLOSED_INVALID_SCREEN) {
    Say("the X server at DISPLAY=" + D + " has no such screen; set DISPLAY to " + WithoutScreen(D) +
        " for its first screen");
  } else if (Error == XCB_CONN_ERROR && IsClientLimit(Refusal)) {
    Say("the X server at DISPLAY=" + D + " takes no more clients (" + Refusal +
        "); close a program on it, then start this one again");
  } else if (Error == XCB_CONN_ERROR && !Refusal.empty()) {
    Say("the X server at DISPLAY=" + D + " refused the connection (" + Refusal +
        "); run it as the user logged in there, or set XAUTHORITY to that session's cookie file");
  } else if (Error == XCB_CONN_ERROR) {
    Say("no X server answers at DISPLAY=" + D +
        "; run it from the desktop session, or set DISPLAY to a running server");
  } else {
    Say("the X server at DISPLAY=" + D + " cannot be used; run it from the desktop session");
  }
}

void TDisplayCheck::CheckWayland(const char* Name, bool Named) {
  const std::string N = Name;
  const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (N[0] != '/' && !IsSet(RuntimeDir)) {
    if (Named) {
      Say("WAYLAND_DISPLAY=" + N +
          " names a socket in XDG_RUNTIME_DIR, which is not set; set XDG_RUNTIME_DIR to the "
          "session's runtime directory, or WAYLAND_DISPLAY to the socket's full path");
    }
    return;
  }
  const std::string Socket = N[0] == '/' ? N : std::string(RuntimeDir) + "/" + N;
  const TWaylandProbe Probe = ProbeWayland(Socket, kDisplayAnswerWait);
  if (Probe.Listed) {
    FUsable = true;
    FWaylandWithoutSeat = !Probe.HasSeat;
  } else if (Probe.Answers) {
    const std::string Where = Named ? "WAYLAND_DISPLAY=" + N : Socket;
    Say("the Wayland compositor at " + Where +
        " does not answer; restart it, or set WAYLAND_DISPLAY to a running compositor's socket");
  } else if (Named) {
    Say("no Wayland compositor answers at WAYLAND_DISPLAY=" + N +
        "; run it in the Wayland session, or set WAYLAND_DISPLAY to a running compositor's "
        "socket");
  }
}

}  // namespace Smt

// The toolkit opens its X connection through here. To the display the check
// connected to it gets the check's connection: start-up waits for one server
// answer, not two, takes one of the server's client slots, and never leaves
// the server without clients in between (which resets some servers).
extern "C" __attribute__((visibility("default"))) xcb_connection_t* xcb_connect(const char* Display,
                                                                                int* Screen) {
  const char* Name = Smt::IsSet(Display) ? Display : std::getenv("DISPLAY");
  {
    Smt::TWaitingConnection& W = Smt::Waiting();
    const std::lock_guard<std::mutex> Hold(W.Lock);
    if (W.Connection != nullptr && Name != nullptr && W.Display == Name) {
      if (Screen != nullptr) {
        *Screen = W.Screen;
      }
      return std::exchange(W.Connection, nullptr);
    }
  }
  return Smt::LibraryConnect()(Display, Screen);
}
