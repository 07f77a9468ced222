// A compositor asked directly over its socket, before the toolkit connects.
#pragma once

#include <chrono>
#include <string>

namespace Smt {

struct TWaylandProbe {
  // Something accepted the connection.
  bool Answers = false;
  // It listed its globals within the wait; a compositor that accepts and then
  // says nothing would keep the toolkit waiting for ever.
  bool Listed = false;
  // Whether it offers a seat (an input device group); the toolkit's text
  // input support dereferences the first seat without checking there is one.
  // Known only when Listed.
  bool HasSeat = false;
};

// Path is the socket's full path; Wait bounds the whole exchange.
TWaylandProbe ProbeWayland(const std::string& Path, std::chrono::milliseconds Wait);

}  // namespace Smt
