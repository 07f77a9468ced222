// Whether the display the toolkit is about to open can be used, found out
// before the toolkit starts: it aborts on a display it cannot use.
#pragma once

#include <string>
#include <vector>

struct xcb_connection_t;

namespace Smt {

class TDisplayCheck {
 public:
  // Connects to each display the environment names, in the order the toolkit
  // tries them, until one answers.
  TDisplayCheck();
  // An X connection that answered is held until here, so that a server which
  // resets when its last client leaves does not reset under the toolkit.
  ~TDisplayCheck();
  TDisplayCheck(const TDisplayCheck&) = delete;
  TDisplayCheck& operator=(const TDisplayCheck&) = delete;

  bool Usable() const { return FUsable; }
  // The compositor chosen offers no seat: no keyboard, no pointer.
  bool WaylandWithoutSeat() const { return FWaylandWithoutSeat; }
  // When none can be used: one line per display named, each saying what went
  // wrong and what to do (at most two); ProgramName goes into the advice.
  std::vector<std::string> Problems(const std::string& ProgramName) const;

 private:
  void CheckX11(const char* Display);
  void CheckWayland(const char* Name, bool Named);

  bool FUsable = false;
  bool FWaylandWithoutSeat = false;
  xcb_connection_t* FX11 = nullptr;
  std::vector<std::string> FProblems;
};

}  // namespace Smt
