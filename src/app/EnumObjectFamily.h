// The class-family report: for a class and each of its ancestors, its
// published and dynamic method tables and a cell-by-cell listing of its class
// record, appended to a line list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ClassRecord.h"
#include "Classes.h"

inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

// The names of header cells 1 to 19: cell i is VmtCellNames[i - 1].
inline constexpr std::array<std::string_view, VmtHeaderCells> VmtCellNames = {
    "SelfPtr",        "IntfTable",         "AutoTable",         "InitTable",         "TypeInfo",
    "FieldTable",     "MethodTable",       "DynamicTable",      "ClassName",         "InstanceSize",
    "Parent",         "SafeCallException", "AfterConstruction", "BeforeDestruction", "Dispatch",
    "DefaultHandler", "NewInstance",       "FreeInstance",      "Destroy",
};

// Appends the sections of Class and of all its ancestors; nothing for nullptr.
void ShowClassFamily(TClass Class, TStrings* Lines);
void ShowPublishedMethods(TClass Class, TStrings* Lines);
void ShowDynamicMethods(TClass Class, TStrings* Lines);
void ShowClassRecord(TClass Class, TStrings* Lines);

// The greatest of cell 1's address and the table addresses of cells 2 to 9.
TAddress ClassRecordEnd(TClass Class);

// Appends Label (with " + n байт..." when the table starts n bytes in) if the
// table that TableCell points at starts within the cell at Cell.
void MarkTableStart(TAddress TableCell, TAddress Cell, TStrings* Lines, std::string_view Label);

// "Dump : " + the four bytes' hex digits + " | " + the four bytes as characters.
std::string CellDump(TAddress Cell);

std::string ByteToHex(std::uint8_t Byte);
