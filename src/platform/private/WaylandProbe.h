// A compositor asked directly over its socket, before the toolkit connects.
#pragma once

#include <string>

namespace Smt {

struct TWaylandProbe {
  bool Answers = false;
  // Whether it offers a seat (an input device group); the toolkit's text
  // input support dereferences the first seat without checking there is one.
  bool HasSeat = true;
};

// Path is the socket's full path.
TWaylandProbe ProbeWayland(const std::string& Path);

}  // namespace Smt
