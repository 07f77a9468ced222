// How the process's memory is mapped, as the kernel reports it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "ClassRecord.h"

// The permissions ("r-xp", "rw-p" ...) of the mapping that holds Address, from
// /proc/self/maps; empty when no mapping holds it.
inline std::string MappingPermissions(TAddress Address) {
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  while (std::getline(Maps, Line)) {
    std::istringstream Fields(Line);
    std::string Range, Permissions;
    Fields >> Range >> Permissions;
    const auto Dash = Range.find('-');
    const auto Low = std::stoull(Range.substr(0, Dash), nullptr, 16);
    const auto High = std::stoull(Range.substr(Dash + 1), nullptr, 16);
    if (Address >= Low && Address < High)
      return Permissions;
  }
  return "";
}
