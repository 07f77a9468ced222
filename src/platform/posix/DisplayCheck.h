// Whether the display the toolkit is about to open can be used, found out
// before the toolkit starts: it aborts on a display it cannot use, and waits
// for ever on one that never answers.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "PlatformOrder.h"

struct xcb_connection_t;

namespace Smt {

// How long a display may take to answer a new connection before it counts
// as not answering.
inline constexpr std::chrono::seconds kDisplayAnswerWait{5};

// Whether the toolkit can open windows with this environment: a display
// (DISPLAY or WAYLAND_DISPLAY) or a platform that needs none (QT_QPA_PLATFORM
// offscreen, minimal, vnc, ...). Null means unset.
bool DisplayAvailable(const char* Display, const char* WaylandDisplay, const char* QpaPlatform);

class TDisplayCheck {
 public:
  // Connects to each display the environment names, in the order the toolkit
  // tries them, until one answers; ProgramName goes into the advice.
  explicit TDisplayCheck(const std::string& ProgramName);
  // An X connection the toolkit did not take over is closed here, once the
  // toolkit holds its own.
  ~TDisplayCheck();
  TDisplayCheck(const TDisplayCheck&) = delete;
  TDisplayCheck& operator=(const TDisplayCheck&) = delete;

  bool Usable() const { return FUsable; }
  // The platform to start the toolkit with: the entry whose display answered,
  // so the toolkit does not try those that did not; empty where the toolkit
  // chooses.
  const std::string& Platform() const { return FPlatform; }
  // The compositor chosen offers no seat: no keyboard, no pointer.
  bool WaylandWithoutSeat() const { return FWaylandWithoutSeat; }
  // When none can be used: one line per display named, each saying what went
  // wrong and what to do (at most two).
  const std::vector<std::string>& Problems() const { return FProblems; }

 private:
  void CheckX11(const char* Display);
  void CheckWayland(const char* Name, bool Named);
  // Each line the check can print is made here, from one expression that
  // starts with its own words.
  void Say(std::string Line) { FProblems.push_back(std::move(Line)); }

  bool FUsable = false;
  bool FWaylandWithoutSeat = false;
  std::string FChosen;  // QT_QPA_PLATFORM as set
  std::string FPlatform;
  std::vector<std::string> FProblems;
};

}  // namespace Smt
