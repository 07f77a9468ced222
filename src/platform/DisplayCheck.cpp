// Connecting to the named displays before the toolkit does, to tell apart
// why one cannot be used: none named, none answering, or a server refusing.
#include "DisplayCheck.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

#include "Forms.h"
#include "WaylandProbe.h"

namespace Smt {

namespace {

bool IsSet(const char* Value) {
  return Value != nullptr && *Value != '\0';
}

enum class TKind { X11, Wayland };

bool IsWaylandPlatform(std::string_view Name) {
  return Name.substr(0, 7) == "wayland";
}

// The kinds of display the toolkit will try, in its order; none when the
// platform chosen is one this check does not know.
std::vector<TKind> KindsToTry(const char* QpaPlatform, const char* Display) {
  if (!IsSet(QpaPlatform)) {
    // The application object puts X11 first where DISPLAY is set.
    return IsSet(Display) ? std::vector{TKind::X11, TKind::Wayland}
                          : std::vector{TKind::Wayland, TKind::X11};
  }
  std::vector<TKind> Kinds;
  std::string_view List(QpaPlatform);
  while (!List.empty()) {
    const std::size_t End = List.find(';');
    const std::string_view Entry = List.substr(0, End);
    const std::string_view Name = Entry.substr(0, Entry.find(':'));
    if (Name == "xcb") {
      Kinds.push_back(TKind::X11);
    } else if (IsWaylandPlatform(Name)) {
      Kinds.push_back(TKind::Wayland);
    } else if (!Name.empty()) {
      return {};
    }
    List = End == std::string_view::npos ? std::string_view() : List.substr(End + 1);
  }
  return Kinds;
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

// The X library writes a server's refusal to stderr itself; it is caught
// here to go into the one line. Nothing else runs yet that could write to
// stderr meanwhile, and a refusal (at most 255 bytes) fits a pipe.
xcb_connection_t* ConnectX11(const char* Display, std::string& Refusal) {
  int Pipe[2];
  const int Saved = ::dup(STDERR_FILENO);
  if (Saved < 0 || ::pipe2(Pipe, O_CLOEXEC) != 0) {
    if (Saved >= 0) {
      ::close(Saved);
    }
    return xcb_connect(Display, nullptr);
  }
  ::dup2(Pipe[1], STDERR_FILENO);
  ::close(Pipe[1]);
  xcb_connection_t* Connection = xcb_connect(Display, nullptr);
  ::dup2(Saved, STDERR_FILENO);
  ::close(Saved);
  char Buffer[512];
  ssize_t Length = 0;
  while ((Length = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0) {
    Refusal.append(Buffer, static_cast<std::size_t>(Length));
  }
  ::close(Pipe[0]);
  Refusal = OneLine(Refusal);
  return Connection;
}

// Where a Wayland client finds its compositor's socket; empty if nowhere.
std::string WaylandSocket(const char* Name) {
  if (Name[0] == '/') {
    return Name;
  }
  const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
  return IsSet(RuntimeDir) ? std::string(RuntimeDir) + "/" + Name : std::string();
}

}  // namespace

TDisplayCheck::TDisplayCheck() {
  const char* Display = std::getenv("DISPLAY");
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  if (!DisplayAvailable(Display, Wayland, Platform)) {
    return;
  }
  const std::vector<TKind> Kinds = KindsToTry(Platform, Display);
  if (Kinds.empty() || IsSet(std::getenv("WAYLAND_SOCKET"))) {
    // A platform that needs no display or that this check does not know, or
    // a compositor connection handed down ready-made: the toolkit decides.
    FUsable = true;
    return;
  }
  for (TKind Kind : Kinds) {
    if (Kind == TKind::X11 && IsSet(Display)) {
      CheckX11(Display);
    } else if (Kind == TKind::Wayland) {
      // Unnamed, the toolkit tries the usual socket; no line if it is not there.
      CheckWayland(IsSet(Wayland) ? Wayland : "wayland-0", IsSet(Wayland));
    }
    if (FUsable) {
      return;
    }
  }
}

TDisplayCheck::~TDisplayCheck() {
  if (FX11 != nullptr) {
    xcb_disconnect(FX11);
  }
}

void TDisplayCheck::CheckX11(const char* Display) {
  std::string Refusal;
  xcb_connection_t* Connection = ConnectX11(Display, Refusal);
  const int Error = xcb_connection_has_error(Connection);
  if (Error == 0) {
    FX11 = Connection;
    FUsable = true;
    return;
  }
  xcb_disconnect(Connection);
  const std::string At = std::string("DISPLAY=") + Display;
  if (Error == XCB_CONN_CLOSED_PARSE_ERR) {
    FProblems.push_back(At + " names no display; set DISPLAY to one such as :0");
  } else if (Error == XCB_CONN_CLOSED_INVALID_SCREEN) {
    FProblems.push_back("the X server at " + At +
                        " has no such screen; set DISPLAY without the screen, such as :0");
  } else if (Error == XCB_CONN_ERROR && !Refusal.empty()) {
    FProblems.push_back("the X server at " + At + " refused the connection (" + Refusal +
                        "); run it as the user logged in there, or set XAUTHORITY to that "
                        "session's cookie file");
  } else if (Error == XCB_CONN_ERROR) {
    FProblems.push_back("no X server answers at " + At +
                        "; run it from the desktop session, or set DISPLAY to a running server");
  } else {
    FProblems.push_back("the X server at " + At +
                        " cannot be used; run it from the desktop session");
  }
}

void TDisplayCheck::CheckWayland(const char* Name, bool Named) {
  const std::string Socket = WaylandSocket(Name);
  const TWaylandProbe Probe = Socket.empty() ? TWaylandProbe{} : ProbeWayland(Socket);
  if (Probe.Answers) {
    FUsable = true;
    FWaylandWithoutSeat = !Probe.HasSeat;
  } else if (Named) {
    FProblems.push_back(std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") + Name +
                        "; run it in the Wayland session, or set WAYLAND_DISPLAY to a running "
                        "compositor's socket");
  }
}

std::vector<std::string> TDisplayCheck::Problems(const std::string& ProgramName) const {
  if (FUsable) {
    return {};
  }
  if (FProblems.empty()) {
    return {"no display found; run it under a desktop session or with: xvfb-run " + ProgramName};
  }
  return FProblems;
}

}  // namespace Smt
