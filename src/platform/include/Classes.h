// Line lists, event types and the thread class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "System.h"
#include "Thread.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An ordered list of text lines. One Add is one line, whatever characters the
// text holds (NUL, TAB, CR and LF included).
class TStrings : public TObject {
 public:
  virtual void Add(const std::string& S) = 0;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  virtual std::string Strings(int Index) const = 0;
};

// A line list held in memory.
class TStringList : public TStrings {
 public:
  void Add(const std::string& S) override { FLines.push_back(S); }
  void Clear() override { FLines.clear(); }
  int Count() const override { return static_cast<int>(FLines.size()); }
  std::string Strings(int Index) const override { return FLines.at(Index); }

 private:
  std::vector<std::string> FLines;
};
