// Lines like the workers' pass lines, the same for every list measured.
#pragma once

#include <string>

inline std::string SampleLine(int Number) {
  const std::string Prefix = Number % 2 == 0 ? "" : "          ";
  return Prefix + "ID:" + std::to_string(123456 + Number % 2) +
         "  count=" + std::to_string(Number / 2 % 1001) + "  d(ms)=100";
}
