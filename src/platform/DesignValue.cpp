// Reading a design's property values: each sort is taken only where a
// property asks for it.
#include "DesignValue.h"

#include "SysUtils.h"

// Turns a design value into the type a property wants, or throws an Exception quoting the value.
// Each reader asks for one sort and converts nothing, so the text "5" is no number; Written words
// the value for those messages.
std::string TDesignValue::Written() const {
  if (const int* N = Number()) {
    return std::to_string(*N);
  }
  if (const bool* B = Truth()) {
    return *B ? "true" : "false";
  }
  if (const std::string* T = Text()) {
    return "'" + *T + "'";
  }
  // Reached only when the value is no number, truth or text, so it relies on Lines being there.
  const std::size_t Count = Lines()->size();
  return "a list of " + std::to_string(Count) + (Count == 1 ? " line" : " lines");
}

namespace Smt {

int ToInt(const TDesignValue& Value) {
  if (const int* N = Value.Number()) {
    return *N;
  }
  throw Exception(Value.Written() + " is not a number");
}

uint32_t ToUInt(const TDesignValue& Value) {
  const int N = ToInt(Value);
  if (N < 0) {
    // Checked before the cast, which would turn -1 into 4294967295.
    throw Exception(Value.Written() + " is below zero");
  }
  return static_cast<uint32_t>(N);
}

bool ToBool(const TDesignValue& Value) {
  if (const bool* B = Value.Truth()) {
    return *B;
  }
  throw Exception(Value.Written() + " is not true or false");
}

const std::string& AsText(const TDesignValue& Value) {
  if (const std::string* T = Value.Text()) {
    return *T;
  }
  throw Exception(Value.Written() + " is not text");
}

const std::vector<std::string>& AsLines(const TDesignValue& Value) {
  if (const std::vector<std::string>* L = Value.Lines()) {
    return *L;
  }
  throw Exception(Value.Written() + " is not a list of lines");
}

}  // namespace Smt
