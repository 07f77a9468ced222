// A list's cost as it grows: the append of a line near the start and near
// the end (the loop coming round after each, as between passes), and the
// resident memory the lines in between take. Add appends one line the way
// the program does; AddMany appends a thousand lines at once, as a program
// that has them would, one call per turn of the loop.
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "BenchLines.h"

inline double ResidentBytes() {
  long Size = 0;
  long Resident = 0;
  std::FILE* Statm = std::fopen("/proc/self/statm", "r");
  if (Statm == nullptr || std::fscanf(Statm, "%ld %ld", &Size, &Resident) != 2) {
    std::perror("/proc/self/statm");
    std::exit(2);
  }
  std::fclose(Statm);
  return static_cast<double>(Resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Records <Side>_memo_bytes_per_line, <Side>_append_100_ns and
// <Side>_append_<Lines>_ns (medians of 200 appends).
template <class FAdd, class FAddMany>
void MeasureGrowth(const std::string& Side, int Lines, FAdd Add, FAddMany AddMany) {
  using TClock = std::chrono::steady_clock;
  constexpr int kWindow = 200;
  constexpr int kChunk = 1000;
  int Next = 0;
  const auto TimedAppends = [&] {
    std::vector<double> Ns;
    for (int I = 0; I < kWindow; ++I) {
      const auto Start = TClock::now();
      Add(SampleLine(Next++));
      QCoreApplication::processEvents();
      Ns.push_back(std::chrono::duration<double, std::nano>(TClock::now() - Start).count());
    }
    return Median(Ns);
  };
  while (Next < 100) {
    Add(SampleLine(Next++));
    QCoreApplication::processEvents();
  }
  RecordFigure(Side + "_append_100_ns", TimedAppends());
  const double Before = ResidentBytes();
  const int From = Next;
  const auto FillStart = TClock::now();
  while (Next < Lines) {
    std::vector<std::string> Chunk;
    for (int I = 0; I < kChunk && Next < Lines; ++I) {
      Chunk.push_back(SampleLine(Next++));
    }
    AddMany(Chunk);
    QCoreApplication::processEvents();
  }
  RecordFigure(Side + "_fill_s", std::chrono::duration<double>(TClock::now() - FillStart).count());
  RecordFigure(Side + "_memo_bytes_per_line", (ResidentBytes() - Before) / (Next - From));
  RecordFigure(Side + "_append_" + std::to_string(Lines) + "_ns", TimedAppends());
}
