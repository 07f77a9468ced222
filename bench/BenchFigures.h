// The figures a benchmark program leaves for bench/run, printed after the
// benchmark library's own report as "figure <name> <value>" lines.
#pragma once

#include <string>
#include <vector>

// The last value recorded under a name wins: the library may call a
// benchmark more than once.
void RecordFigure(const std::string& Name, double Value);
void PrintFigures();

double Median(std::vector<double> Values);
// Q in [0, 1]; nearest-rank.
double Percentile(std::vector<double> Values, double Q);
