// The lines a report section should hold, built from the record's memory
// with the C library's formatting and the system's code-page conversion, independently of
// the report's own code.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassRecord.h"
#include "Classes.h"
#include "support/SystemView.h"

// The character a dump byte must become. The byte the code page leaves
// unassigned keeps its own code point, so that every byte stays one character.
inline const std::string& ExpectedCharacter(unsigned char Byte) {
  static const std::array<std::string, 256> Table = [] {
    std::array<std::string, 256> Characters;
    for (int B = 0; B < 256; ++B) {
      Characters[B] = SystemCp1251(static_cast<unsigned char>(B));
      if (Characters[B].empty()) {
        Characters[B] = {static_cast<char>(0xC0 | (B >> 6)), static_cast<char>(0x80 | (B & 0x3F))};
      }
    }
    return Characters;
  }();
  return Table[Byte];
}

inline std::string Hex8(std::uint32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%08X", Value);
  return Text;
}

inline std::uint32_t CellValue(TAddress Cell) {
  std::uint32_t Value;
  std::memcpy(&Value, PointerAt(Cell), 4);
  return Value;
}

// "Dump : " + the bytes in memory order + " | " + the bytes as characters.
inline std::string ExpectedDump(TAddress Cell) {
  const auto* Bytes = static_cast<const unsigned char*>(PointerAt(Cell));
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%02X%02X%02X%02X", Bytes[0], Bytes[1], Bytes[2], Bytes[3]);
  std::string Characters;
  for (int K = 0; K < 4; ++K) {
    Characters += ExpectedCharacter(Bytes[K]);
  }
  return "Dump : " + std::string(Digits) + " | " + Characters;
}

inline std::string ExpectedCellLine(TAddress Cell, int Number) {
  return "TabAddr : " + Hex8(Cell) + "  Addr : " + Hex8(CellValue(Cell)) + "    " +
         std::to_string(Number) + ".";
}

struct TExpectedMarker {
  int BeforeCell;
  std::string Text;
};

// A section of a class without published or dynamic methods whose listing
// ends at End.
inline std::vector<std::string> ExpectedSection(TClass Class, const std::string& Header,
                                                TAddress End,
                                                const std::vector<TExpectedMarker>& Markers) {
  static const char* const Names[] = {
      "SelfPtr",           "IntfTable",         "AutoTable",   "InitTable",
      "TypeInfo",          "FieldTable",        "MethodTable", "DynamicTable",
      "ClassName",         "InstanceSize",      "Parent",      "SafeCallException",
      "AfterConstruction", "BeforeDestruction", "Dispatch",    "DefaultHandler",
      "NewInstance",       "FreeInstance",      "Destroy"};
  const TAddress Cell1 = ClassReference(Class) - 76;
  std::vector<std::string> Lines = {"",
                                    std::string(42, '='),
                                    Header,
                                    std::string(42, '-'),
                                    "Адрес таблицы Published методов : 00000000",
                                    "Адрес таблицы Dynamic методов : 00000000",
                                    "",
                                    "Таблица VTM (Virtual method table)",
                                    "Адрес начала VMT : " + Hex8(Cell1),
                                    "Адрес конца  VMT : " + Hex8(End)};
  for (int Number = 1; Number <= 19; ++Number) {
    Lines.push_back(ExpectedCellLine(Cell1 + 4 * (Number - 1), Number) + " " + Names[Number - 1]);
  }
  Lines.push_back(" Таблица Virtual методов");
  for (int Number = 20; Cell1 + 4 * (Number - 1) <= End; ++Number) {
    for (const TExpectedMarker& Marker : Markers) {
      if (Marker.BeforeCell == Number)
        Lines.push_back(Marker.Text);
    }
    const TAddress Cell = Cell1 + 4 * (Number - 1);
    Lines.push_back(ExpectedCellLine(Cell, Number) + "  " + ExpectedDump(Cell));
  }
  Lines.push_back("");
  return Lines;
}

inline std::vector<std::string> LinesOf(const TStrings& List) {
  std::vector<std::string> Lines;
  for (int K = 0; K < List.Count(); ++K)
    Lines.push_back(List.Strings(K));
  return Lines;
}
