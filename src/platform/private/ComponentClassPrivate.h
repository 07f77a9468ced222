// What a class reference points at: a component kind's name, how one is made,
// and the tables the design loader applies. Kinds are described and
// registered through ComponentKind.h.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"
#include "ComponentClass.h"

class TDesignValue;

// Apply raises Exception when the value is of the wrong sort or out of range.
struct TPropertyInfo {
  const char* Name;
  void (*Apply)(TComponent& Target, const TDesignValue& Value);
};

struct TEventInfo {
  const char* Name;
  void (*Bind)(TComponent& Target, TNotifyEvent Handler);
};

struct TComponentKind {
  const char* Name;
  // Call CreateComponent instead: it holds the test seam for every kind.
  TComponent* (*Make)(TComponent* Owner);
  bool IsControl;
  // Applied in this order, whatever the design's order: a label's AutoSize
  // before its caption, a list's items before its index.
  std::vector<TPropertyInfo> Properties;
  std::vector<TEventInfo> Events;
};
