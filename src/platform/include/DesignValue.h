// A property's value in a form's design.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One property's value, kept as the design wrote it, so that a number
// reaches its setter as a number and is never turned into text and parsed
// back.
class TDesignValue {
 public:
  TDesignValue(int Number) : FHeld(Number) {}
  TDesignValue(bool Truth) : FHeld(Truth) {}
  TDesignValue(const char* Text) : FHeld(std::string(Text)) {}
  TDesignValue(std::string Text) : FHeld(std::move(Text)) {}
  TDesignValue(std::vector<std::string> Lines) : FHeld(std::move(Lines)) {}
  TDesignValue(std::initializer_list<std::string> Lines) : FHeld(std::vector<std::string>(Lines)) {}

  // The value if it is of that sort, else nullptr.
  const int* Number() const { return std::get_if<int>(&FHeld); }
  const bool* Truth() const { return std::get_if<bool>(&FHeld); }
  const std::string* Text() const { return std::get_if<std::string>(&FHeld); }
  const std::vector<std::string>* Lines() const {
    return std::get_if<std::vector<std::string>>(&FHeld);
  }

  // The value as a message shows it: 8, true, 'Go' or "a list of 3 lines".
  std::string Written() const;

 private:
  std::variant<int, bool, std::string, std::vector<std::string>> FHeld;
};

// Readers for the property tables; each raises Exception naming a value of
// the wrong sort or out of range.
namespace Smt {

int ToInt(const TDesignValue& Value);
uint32_t ToUInt(const TDesignValue& Value);
bool ToBool(const TDesignValue& Value);
const std::string& AsText(const TDesignValue& Value);
const std::vector<std::string>& AsLines(const TDesignValue& Value);

}  // namespace Smt
