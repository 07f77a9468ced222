/*
 * Writes a text report about a class and its ancestors by reading their class records straight
 * from memory. ShowClassFamily walks from the class up to the root and, for each one, lists the
 * published methods, the dynamic methods and then the record cell by cell. All output is appended
 * to the caller's line list, and no state is kept between calls. Addresses are unsigned, so
 * comparisons come before subtractions, and a table address of zero means that the class has no
 * such table.
 */
#include "EnumObjectFamily.h"

#include <algorithm>

#include "Cp1251.h"
#include "SysUtils.h"

namespace {

const std::string kOpeningRule(42, '=');
const std::string kClosingRule(42, '-');
// A bound on the listing in case a table lies far from the record: at most 512 cells, or 2048
// bytes, are printed.
constexpr int kMaxCells = 512;

struct TTableLabel {
  TVmtOffset Cell;
  std::string_view Label;
};

// The order in which a cell's markers are tried, and so the order they stand in.
constexpr std::array<TTableLabel, 8> kTableLabels = {{
    {VmtIntfTable, " Таблица IntfTable"},
    {VmtAutoTable, " Таблица AutoTable"},
    {VmtInitTable, " Таблица InitTable"},
    {VmtTypeInfo, " Таблица TypeInfo"},
    {VmtFieldTable, " Таблица FieldTable"},
    {VmtMethodTable, " Таблица Published методов"},
    {VmtDynamicTable, " Таблица Dynamic методов"},
    {VmtClassName, " Таблица ClassName"},
}};

// Indexed by how many bytes into the cell the table starts, 0 to 3.
constexpr std::array<std::string_view, 4> kMarkerSuffixes = {"", " + 1 байт", " + 2 байта",
                                                             " + 3 байта"};

// "%p": eight upper-case digits, most significant first.
std::string Hex32(std::uint32_t Value) {
  // Shifts of 24, 16, 8 and 0 take the bytes from the top down, so 0x0040A1F0 gives 00, 40, A1, F0
  // and leading zeros are kept.
  std::string Text;
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    Text += ByteToHex(static_cast<std::uint8_t>(Value >> Shift));
  }
  return Text;
}

// A length byte, then that many Windows-1251 characters.
std::string ShortStringAt(TAddress Address) {
  const std::uint8_t Length = ReadByte(Address);
  return Cp1251ToUtf8(std::string_view(static_cast<const char*>(PointerAt(Address + 1)), Length));
}

std::string CellLine(TAddress Cell, int Number) {
  return "TabAddr : " + Hex32(Cell) + "  Addr : " + Hex32(ReadCell(Cell)) + "    " +
         IntToStr(Number) + ".";
}

}  // namespace

std::string ByteToHex(std::uint8_t Byte) {
  // The high half comes first: for 0xAF the indices are 10 and 15, giving "AF".
  return {HexDigits[Byte >> 4], HexDigits[Byte & 0x0F]};
}

// The bytes are taken in address order, unlike the number in CellLine: a cell holding 0x00401234
// with its low byte first is dumped as 34124000.
std::string CellDump(TAddress Cell) {
  std::string Digits;
  std::string Bytes;
  for (TAddress K = 0; K < 4; ++K) {
    const std::uint8_t Byte = ReadByte(Cell + K);
    Digits += ByteToHex(Byte);
    Bytes += static_cast<char>(Byte);
  }
  return "Dump : " + Digits + " | " + Cp1251ToUtf8(Bytes);
}

void MarkTableStart(TAddress TableCell, TAddress Cell, TStrings* Lines, std::string_view Label) {
  const TAddress Table = ReadCell(TableCell);
  // The first test must come first, since the unsigned difference would wrap for a table below the
  // cell; it also drops absent tables, whose address is 0. A table at Cell + 2 passes and gets the
  // suffix for two bytes.
  if (Table < Cell || Table - Cell > 3)
    return;
  Lines->Add(std::string(Label) + std::string(kMarkerSuffixes[Table - Cell]));
}

TAddress ClassRecordEnd(TClass Class) {
  TAddress End = ClassReference(Class) + VmtSelfPtr;
  // Absent tables read as 0 and cannot raise the maximum. The result is where the last table
  // starts, not where it ends.
  for (const TTableLabel& Table : kTableLabels) {
    End = std::max(End, HeaderCell(Class, Table.Cell));
  }
  return End;
}

void ShowPublishedMethods(TClass Class, TStrings* Lines) {
  const TAddress Table = HeaderCell(Class, VmtMethodTable);
  Lines->Add("Адрес таблицы Published методов : " + Hex32(Table));
  if (Table == 0)
    return;
  Lines->Add("  Таблица Published методов");
  const std::uint16_t Count = ReadWord(Table);
  Lines->Add("  Число published методов : " + IntToStr(Count));
  // The entries follow the count word. Each has its length at +0, the code address at +2 and the
  // name at +6. Names vary in size, so the next entry is found only by adding the length, which
  // covers the whole entry.
  TAddress Entry = Table + 2;
  for (int K = 1; K <= Count; ++K) {
    const std::uint16_t Length = ReadWord(Entry);
    Lines->Add("  " + IntToStr(K) + ". Len : " + IntToStr(Length) +
               " ; Addr : " + Hex32(ReadCell(Entry + 2)) + " ; Name : " + ShortStringAt(Entry + 6));
    Entry += Length;
  }
  Lines->Add("");
}

void ShowDynamicMethods(TClass Class, TStrings* Lines) {
  const TAddress Table = HeaderCell(Class, VmtDynamicTable);
  Lines->Add("Адрес таблицы Dynamic методов : " + Hex32(Table));
  if (Table == 0)
    return;
  Lines->Add("  Таблица динамических методов");
  const std::uint16_t Count = ReadWord(Table);
  Lines->Add("  Число Dynamic методов :  " + IntToStr(Count));
  const TAddress Indices = Table + 2;
  // All the indices come first, two bytes each, then all the addresses in the same order. With
  // three methods the indices start at Table + 2 and the addresses at Table + 8; entry K of one
  // list belongs to entry K of the other.
  const TAddress Addresses = Indices + 2 * TAddress{Count};
  Lines->Add("  Таблица индексов Dynamic методов :");
  for (int K = 1; K <= Count; ++K) {
    // Read as signed, so a stored 0xFFFF is listed as -1 and not as 65535.
    const auto Index = static_cast<std::int16_t>(ReadWord(Indices + 2 * (K - 1)));
    Lines->Add("  " + IntToStr(K) + ". Index : " + IntToStr(Index));
  }
  Lines->Add("  Таблица адресов Dynamic методов :");
  for (int K = 1; K <= Count; ++K) {
    Lines->Add("  " + IntToStr(K) + ". Addr : " + Hex32(ReadCell(Addresses + 4 * (K - 1))));
  }
}

void ShowClassRecord(TClass Class, TStrings* Lines) {
  Lines->Add("");
  Lines->Add("Таблица VTM (Virtual method table)");
  const TAddress Reference = ClassReference(Class);
  TAddress Cell = Reference + VmtSelfPtr;
  Lines->Add("Адрес начала VMT : " + Hex32(Cell));
  const TAddress End = ClassRecordEnd(Class);
  Lines->Add("Адрес конца  VMT : " + Hex32(End));
  // The test at the bottom makes the cell that contains End the last one printed. If End lies 6
  // bytes past the start of a cell, that cell and the next are listed.
  for (int Number = 1;; ++Number, Cell += 4) {
    if (Number <= VmtHeaderCells) {
      Lines->Add(CellLine(Cell, Number) + " " + std::string(VmtCellNames[Number - 1]));
    } else {
      // Virtual method slots begin right after the named header cells, so this heading is printed
      // once, ahead of any table marker for the same cell.
      if (Number == VmtHeaderCells + 1)
        Lines->Add(" Таблица Virtual методов");
      for (const TTableLabel& Table : kTableLabels) {
        // Passes the address of the header cell that points at the table; MarkTableStart reads the
        // table's own address from it.
        MarkTableStart(Reference + Table.Cell, Cell, Lines, Table.Label);
      }
      Lines->Add(CellLine(Cell, Number) + "  " + CellDump(Cell));
    }
    // Widened so that a record at the top of the address range still ends.
    if (std::uint64_t{Cell} + 4 > End || Number + 1 > kMaxCells)
      break;
  }
}

void ShowClassFamily(TClass Class, TStrings* Lines) {
  for (; Class != nullptr; Class = ParentOf(Class)) {
    Lines->Add("");
    Lines->Add(kOpeningRule);
    const TClass Parent = ParentOf(Class);
    if (Parent != nullptr) {
      Lines->Add(ClassNameOf(Class) + " = class ( " + ClassNameOf(Parent) + " )");
    } else {
      Lines->Add(ClassNameOf(Class) + " = class ()");
    }
    Lines->Add(kClosingRule);
    ShowPublishedMethods(Class, Lines);
    ShowDynamicMethods(Class, Lines);
    ShowClassRecord(Class, Lines);
    Lines->Add("");
  }
}
