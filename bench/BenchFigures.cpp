/*
 * Keeps named results in one process-wide map until PrintFigures writes them out in name order,
 * and reduces sets of samples to a median or a percentile.
 */
#include "BenchFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

std::map<std::string, double>& Figures() {
  static std::map<std::string, double> Map;
  return Map;
}

}  // namespace

void RecordFigure(const std::string& Name, double Value) {
  Figures()[Name] = Value;
}

void PrintFigures() {
  for (const auto& [Name, Value] : Figures()) {
    std::printf("figure %s %.6g\n", Name.c_str(), Value);
  }
  std::fflush(stdout);
}

double Percentile(std::vector<double> Values, double Q) {
  if (Values.empty()) {
    return NAN;
  }
  std::sort(Values.begin(), Values.end());
  // Ranks count from 1: ten values at Q 0.95 give ceil(9.5) = 10, the largest; Q 0 gives 0, which
  // the clamp raises to 1.
  const auto Rank = static_cast<std::size_t>(std::ceil(Q * static_cast<double>(Values.size())));
  return Values[std::clamp<std::size_t>(Rank, 1, Values.size()) - 1];
}

double Median(std::vector<double> Values) {
  if (Values.empty()) {
    return NAN;
  }
  std::sort(Values.begin(), Values.end());
  const std::size_t Mid = Values.size() / 2;
  return Values.size() % 2 == 1 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}
