// The class-family report on hand-made records (the shapes the worker family
// never has) and on the platform's own classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes.h"
#include "EnumObjectFamily.h"
#include "support/FixtureRecord.h"
#include "support/ReportOracle.h"

namespace {

using TLines = std::vector<std::string>;

// Runs one report procedure into a fresh list, so the returned lines are exactly what that call
// appended. Passing the procedure as a pointer lets the same helper serve the record, published,
// dynamic and family reports.
TLines Report(void (*Show)(TClass, TStrings*), TClass Class) {
  TStringList List;
  Show(Class, &List);
  return LinesOf(List);
}

// Builds the expected line of a cell that carries a dump. Cell numbers start at 1 and cells are 4
// bytes wide, so number 20 gives Cell1 + 76, which is the reference, Record.At(0).
std::string CellLineOf(const TFixtureRecord& Record, int Number) {
  const TAddress Cell = Record.Cell1() + 4 * (Number - 1);
  return ExpectedCellLine(Cell, Number) + "  " + ExpectedDump(Cell);
}

TEST(ReportPieces, ByteToHexGivesTwoUpperCaseDigits) {
  // 0x00 and 0x0E check that a leading zero is kept; 0xA5 and 0xFF check that letter digits come
  // out in upper case.
  EXPECT_EQ(ByteToHex(0x00), "00");
  EXPECT_EQ(ByteToHex(0x0E), "0E");
  EXPECT_EQ(ByteToHex(0xA5), "A5");
  EXPECT_EQ(ByteToHex(0xFF), "FF");
}

TEST(ReportPieces, CellDumpKeepsControlAndZeroBytesAsCharacters) {
  TFixtureRecord Record;
  // The explicit length is needed because the data starts with a zero byte; built from the bare
  // literal, the string would be empty.
  Record.PutBytes(Record.At(0), std::string("\x00\x09\x0A\xC0", 4));
  // The length 21 is 7 for "Dump : ", 8 hex digits, 3 for the separator and the 3 raw control
  // bytes. The fourth byte, 0xC0, is a letter and is expected as its UTF-8 form, so it is appended
  // separately.
  EXPECT_EQ(CellDump(Record.At(0)), std::string("Dump : 00090AC0 | \0\t\n", 21) + "А");
}

// Every byte value, against the C library's own conversion of the code page.
TEST(ReportPieces, CellDumpShowsEveryByteAsItsCodePageCharacter) {
  TFixtureRecord Record;
  for (int Byte = 0; Byte < 256; ++Byte) {
    Record.PutByte(Record.At(Byte), static_cast<std::uint8_t>(Byte));
  }
  // The 256 bytes written above fill 64 cells of four; cell 63 covers values 252 to 255.
  for (int Cell = 0; Cell < 64; ++Cell) {
    EXPECT_EQ(CellDump(Record.At(4 * Cell)), ExpectedDump(Record.At(4 * Cell))) << "cell " << Cell;
  }
}

// 0x98 is the one byte the code page assigns no letter: iconv gives no
// character for it, Windows' tables its own code point, U+0098.
TEST(ReportOracle, TheCodePageLeavesOnlyOneByteUnassigned) {
  int Unassigned = 0;
  for (int Byte = 0; Byte < 256; ++Byte) {
    const std::string Character = SystemCp1251(static_cast<unsigned char>(Byte));
    // The conditional covers the whole "or", so a byte counts once whichever of the two forms the
    // platform's conversion gives for it.
    Unassigned += Character.empty() || Character == "\xC2\x98" ? 1 : 0;
  }
  EXPECT_EQ(Unassigned, 1);
  EXPECT_TRUE(SystemCp1251(0x98).empty() || SystemCp1251(0x98) == "\xC2\x98");
  // The oracle settles on U+0098 whichever form the system conversion returned, so expected dumps
  // are the same on each platform.
  EXPECT_EQ(ExpectedCharacter(0x98), "\xC2\x98");  // U+0098
  EXPECT_EQ(ExpectedCharacter(0xC0), "А");
  EXPECT_EQ(ExpectedCharacter(0xFF), "я");
  EXPECT_EQ(ExpectedCharacter(0xB9), "№");
  EXPECT_EQ(ExpectedCharacter(0x88), "€");
}

TEST(ReportPieces, DumpLineWithControlBytesIsOneLine) {
  TFixtureRecord Record;
  Record.PutBytes(Record.At(0), std::string("\x00\x09\x0A\x0D", 4));
  // Moves the name to cell 21, which keeps cell 20 free for the control bytes and makes the
  // listing run one cell further.
  Record.SetCell(VmtClassName, Record.At(4));
  const TLines Lines = Report(ShowClassRecord, Record.Class());
  // blank, title, start, end, 19 header cells, slots title, cell 20, the
  // name's marker, cell 21
  ASSERT_EQ(Lines.size(), 27u);
  // Index 24 is cell 20: four head lines (0 to 3), 19 header cells (4 to 22) and the slots title
  // (23) come before it. The line feed and carriage return must stay inside this one list entry
  // and not split it.
  EXPECT_EQ(Lines[24], ExpectedCellLine(Record.At(0), 20) + "  Dump : 00090A0D | " +
                           std::string("\0\t\n\r", 4));
}

TEST(PublishedSection, AbsentTableGivesOnlyItsAddressLine) {
  TFixtureRecord Record;
  EXPECT_EQ(Report(ShowPublishedMethods, Record.Class()),
            TLines{"Адрес таблицы Published методов : 00000000"});
}

TEST(PublishedSection, EmptyTableGivesTitleCountAndBlank) {
  TFixtureRecord Record;
  const TAddress Table = Record.At(8);
  Record.SetCell(VmtMethodTable, Table);
  // A table that is present but counts zero entries still gets its title, its count and the
  // closing blank line, unlike an absent one.
  Record.PutWord(Table, 0);
  EXPECT_EQ(Report(ShowPublishedMethods, Record.Class()),
            (TLines{"Адрес таблицы Published методов : " + Hex8(Table),
                    "  Таблица Published методов", "  Число published методов : 0", ""}));
}

// An entry is a length word, a 4-byte address and a length-prefixed name, so it needs 7 bytes plus
// the name's characters. The reader must advance by the stored length, not by that computed size.
TEST(PublishedSection, StepsFromEntryToEntryByTheEntryLength) {
  TFixtureRecord Record;
  // Offset 9 lies one byte into a cell, so the table's words and addresses are read from places
  // that are not cell boundaries.
  const TAddress Table = Record.At(9);
  Record.SetCell(VmtMethodTable, Table);
  Record.PutWord(Table, 2);
  // The first entry is 5 bytes longer than its name needs; the gap holds
  // bytes that would read as a bogus entry.
  const TAddress First = Table + 2;
  Record.PutWord(First, 7 + 4 + 5);
  Record.PutCell(First + 2, 0x00401A2B);
  Record.PutShortString(First + 6, "Show");
  // The name "Show" takes offsets 6 to 10 of the entry, so these bytes fill offsets 11 to 15,
  // right up to the second entry at 16. A reader stepping by name size would land here and take 7
  // as an entry length.
  Record.PutBytes(First + 11, std::string_view("\x07\x00\xEE\xEE\x01", 5));
  const TAddress Second = First + 16;
  Record.PutWord(Second, 7 + 3);
  Record.PutCell(Second + 2, 0xFEDCBA98);
  // Three single-byte code page characters; the report must convert them to UTF-8, while the entry
  // length stays 7 + 3 = 10.
  Record.PutShortString(Second + 6, "\xC8\xEC\xFF");
  EXPECT_EQ(
      Report(ShowPublishedMethods, Record.Class()),
      (TLines{"Адрес таблицы Published методов : " + Hex8(Table), "  Таблица Published методов",
              "  Число published методов : 2", "  1. Len : 16 ; Addr : 00401A2B ; Name : Show",
              "  2. Len : 10 ; Addr : FEDCBA98 ; Name : Имя", ""}));
}

TEST(DynamicSection, AbsentTableGivesOnlyItsAddressLine) {
  TFixtureRecord Record;
  EXPECT_EQ(Report(ShowDynamicMethods, Record.Class()),
            TLines{"Адрес таблицы Dynamic методов : 00000000"});
}

// No count is written here: the expected 0 relies on the fixture's bytes reading as zero at the
// table. Both subtitles appear even without entries, and no blank line closes this section, unlike
// the published one.
TEST(DynamicSection, EmptyTableGivesTitlesOnlyAndNoBlank) {
  TFixtureRecord Record;
  const TAddress Table = Record.At(8);
  Record.SetCell(VmtDynamicTable, Table);
  EXPECT_EQ(
      Report(ShowDynamicMethods, Record.Class()),
      (TLines{"Адрес таблицы Dynamic методов : " + Hex8(Table), "  Таблица динамических методов",
              "  Число Dynamic методов :  0",
              "  Таблица индексов Dynamic методов :", "  Таблица адресов Dynamic методов :"}));
}

// The table holds a count word, then all the index words, then all the addresses. With three
// entries the addresses start at 2 + 3 * 2 = 8. The indices are 16-bit signed, so 0xFFFF reads as
// -1 and 0x8000 as -32768.
TEST(DynamicSection, IndicesAreSignedAndAddressesFollowThem) {
  TFixtureRecord Record;
  const TAddress Table = Record.At(11);
  Record.SetCell(VmtDynamicTable, Table);
  Record.PutWord(Table, 3);
  Record.PutWord(Table + 2, 0xFFFF);
  Record.PutWord(Table + 4, 0x7FFF);
  Record.PutWord(Table + 6, 0x8000);
  Record.PutCell(Table + 8, 0x00400010);
  Record.PutCell(Table + 12, 0x0040ABCD);
  Record.PutCell(Table + 16, 0xFFFFFFFF);
  EXPECT_EQ(Report(ShowDynamicMethods, Record.Class()),
            (TLines{"Адрес таблицы Dynamic методов : " + Hex8(Table),
                    "  Таблица динамических методов", "  Число Dynamic методов :  3",
                    "  Таблица индексов Dynamic методов :", "  1. Index : -1", "  2. Index : 32767",
                    "  3. Index : -32768", "  Таблица адресов Dynamic методов :",
                    "  1. Addr : 00400010", "  2. Addr : 0040ABCD", "  3. Addr : FFFFFFFF"}));
}

// One placement of tables and the lines it must give. An entry "cell N" in Expected is a
// placeholder, because the real line contains an address known only once the record exists.
struct TMarkerCase {
  const char* Name;
  std::vector<std::pair<TVmtOffset, std::int32_t>> Tables;  // cell, start from the reference
  TLines Expected;                                          // the lines between cells 20 and 22
};

// Cell 20 is at the reference, cell 21 four bytes on, cell 22 eight bytes on;
// the name string at +8 keeps the listing to cell 22.
class MarkerLines : public testing::TestWithParam<TMarkerCase> {};

TEST_P(MarkerLines, StandBeforeTheCellTheTableStartsIn) {
  TFixtureRecord Record;
  Record.PutShortString(Record.At(8), "TFix");
  Record.SetCell(VmtClassName, Record.At(8));
  for (const auto& [Cell, Start] : GetParam().Tables)
    Record.SetCell(Cell, Record.At(Start));
  const TLines Lines = Report(ShowClassRecord, Record.Class());
  // Skips the four head lines, the 19 header cells and the slots title, so the comparison starts
  // at cell 20 or at a marker before it.
  const TLines Tail(Lines.begin() + 4 + 19 + 1, Lines.end());
  TLines Expected;
  for (const std::string& Line : GetParam().Expected) {
    // Tests for the prefix "cell " at position 0. Marker texts start with a space, so they cannot
    // be taken for placeholders and are compared as written.
    if (Line.rfind("cell ", 0) == 0) {
      Expected.push_back(CellLineOf(Record, std::stoi(Line.substr(5))));
    } else {
      Expected.push_back(Line);
    }
  }
  EXPECT_EQ(Tail, Expected);
}

// A start s from the reference falls in cell 20 + s / 4, with s % 4 as the byte suffix: 6 gives
// cell 21 and "+ 2 байта", while a remainder of 0 gives no suffix. Markers sharing a cell keep a
// fixed label order, not address order: starts 2, 3, 1 are listed that way, and AutoTable at 10
// precedes the name at 8. Starts in the header (-40, -76) or before the record (-80) give no
// marker.
INSTANTIATE_TEST_SUITE_P(
    Starts, MarkerLines,
    testing::Values(
        TMarkerCase{"AtTheCell",
                    {{VmtIntfTable, 0}},
                    {" Таблица IntfTable", "cell 20", "cell 21", " Таблица ClassName", "cell 22"}},
        TMarkerCase{
            "OneByteIn",
            {{VmtAutoTable, 1}},
            {" Таблица AutoTable + 1 байт", "cell 20", "cell 21", " Таблица ClassName", "cell 22"}},
        TMarkerCase{
            "TwoBytesIn",
            {{VmtTypeInfo, 6}},
            {"cell 20", " Таблица TypeInfo + 2 байта", "cell 21", " Таблица ClassName", "cell 22"}},
        TMarkerCase{"ThreeBytesIn",
                    {{VmtFieldTable, 7}},
                    {"cell 20", " Таблица FieldTable + 3 байта", "cell 21", " Таблица ClassName",
                     "cell 22"}},
        TMarkerCase{"TwoInOneCellInLabelOrder",
                    {{VmtFieldTable, 1}, {VmtInitTable, 3}, {VmtIntfTable, 2}},
                    {" Таблица IntfTable + 2 байта", " Таблица InitTable + 3 байта",
                     " Таблица FieldTable + 1 байт", "cell 20", "cell 21", " Таблица ClassName",
                     "cell 22"}},
        TMarkerCase{"PublishedAndDynamicTables",
                    {{VmtMethodTable, 4}, {VmtDynamicTable, 5}},
                    {"cell 20", " Таблица Published методов", " Таблица Dynamic методов + 1 байт",
                     "cell 21", " Таблица ClassName", "cell 22"}},
        TMarkerCase{"SharingTheNamesCell",
                    {{VmtAutoTable, 10}},
                    {"cell 20", "cell 21", " Таблица AutoTable + 2 байта", " Таблица ClassName",
                     "cell 22"}},
        TMarkerCase{"InTheHeaderOrBeforeTheRecord",
                    {{VmtIntfTable, -40}, {VmtAutoTable, -76}, {VmtInitTable, -80}},
                    {"cell 20", "cell 21", " Таблица ClassName", "cell 22"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ClassRecordSection, TableBeyondTheCapGetsNoMarker) {
  TFixtureRecord Record;
  // 2048 is 512 cells of 4 bytes, so this table starts on the first byte after the last cell that
  // can be listed.
  Record.SetCell(VmtIntfTable, Record.Cell1() + 2048);
  const TLines Lines = Report(ShowClassRecord, Record.Class());
  // head, 512 cells, the slots title and the name's marker before cell 20
  EXPECT_EQ(Lines.size(), 4u + 512 + 1 + 1);
  // The start is on a cell boundary, so a marker for it would carry no byte suffix and this exact
  // text is the one to look for.
  EXPECT_EQ(std::count(Lines.begin(), Lines.end(), " Таблица IntfTable"), 0);
}

struct TEndCase {
  const char* Name;
  std::int64_t EndFromCell1;  // where the name string is put (the latest table)
  // The cell holding the end estimate is included: EndFromCell1 / 4 + 1, limited to 512. So 2043
  // gives 511, and both 2047 and 2048 give 512.
  int Cells;                  // cells listed
};

class ListingEnd : public testing::TestWithParam<TEndCase> {};

TEST_P(ListingEnd, ListsTheCellsUpToTheOneHoldingTheEstimate) {
  TFixtureRecord Record;
  const TAddress End = Record.Cell1() + static_cast<TAddress>(GetParam().EndFromCell1);
  Record.SetCell(VmtClassName, End);
  // Cells that take no part in the estimate, however large.
  Record.SetCell(VmtInstanceSize, 0x7FFFFFFF);
  Record.SetCell(VmtParent, 0xFFFFFFF0);
  Record.SetCell(VmtDestroy, 0xFFFFFFFC);
  // Confirms the estimate first, so a wrong line count below points at the listing and not at the
  // end address.
  ASSERT_EQ(ClassRecordEnd(Record.Class()), End);
  const TLines Lines = Report(ShowClassRecord, Record.Class());
  ASSERT_EQ(Lines[3], "Адрес конца  VMT : " + Hex8(End));
  const int Cells = GetParam().Cells;
  // Four head lines plus the cells, one more for the slots title once cell 20 is reached, and one
  // for the name's marker if the name starts within the listed slots. An end at 76 gives 4 + 20 +
  // 1 + 1 = 26; an end at 2048 gives 4 + 512 + 1 = 517.
  const std::size_t Expected =
      4 + Cells + (Cells >= 20 ? 1 : 0) + (GetParam().EndFromCell1 < 2048 && Cells >= 20 ? 1 : 0);
  ASSERT_EQ(Lines.size(), Expected);
  // Cell 1 belongs to the header, where a line ends in a label and has no dump; the other cases
  // end in a slot cell, which has one.
  EXPECT_EQ(Lines.back(), Cells == 1 ? ExpectedCellLine(Record.Cell1(), 1) + " SelfPtr"
                                     : CellLineOf(Record, Cells));
}

INSTANTIATE_TEST_SUITE_P(Estimates, ListingEnd,
                         testing::Values(TEndCase{"AtCell1", 0, 1}, TEndCase{"InsideCell1", 3, 1},
                                         TEndCase{"AtTheReference", 76, 20},
                                         TEndCase{"LastByteOfCell511", 2043, 511},
                                         TEndCase{"InsideCell512", 2047, 512},
                                         TEndCase{"JustPastCell512", 2048, 512},
                                         TEndCase{"FarBeyond", 1 << 20, 512}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ClassRecordEnd, IgnoresEmptyTablesAndTablesBeforeTheRecord) {
  TFixtureRecord Record;
  Record.SetCell(VmtClassName, Record.Cell1() - 100);
  // With the name before the record and the other tables empty, the estimate falls back to the
  // first cell; it does not go below it.
  EXPECT_EQ(ClassRecordEnd(Record.Class()), Record.Cell1());
  Record.SetCell(VmtAutoTable, Record.At(30));
  // The latest table start wins, here cell 1 + 106, although the name still points before the
  // record.
  EXPECT_EQ(ClassRecordEnd(Record.Class()), Record.At(30));
}

TEST(ClassFamily, GivenNoneAppendsNothing) {
  TStringList List;
  List.Add("kept");
  ShowClassFamily(nullptr, &List);
  EXPECT_EQ(LinesOf(List), TLines{"kept"});
}

TEST(ClassFamily, RootSectionEndsTheWalk) {
  TFixtureRecord Record;
  const TLines Lines = Report(ShowClassFamily, Record.Class());
  // Equality with a single section shows both that the heading names no parent and that nothing
  // follows it. The fixture's name sits at the reference by default, hence the marker before cell
  // 20.
  EXPECT_EQ(Lines, ExpectedSection(Record.Class(), "TFix = class ()", Record.Reference(),
                                   {{20, " Таблица ClassName"}}));
}

TEST(ClassFamily, AppendsAfterTheLinesAlreadyThere) {
  const TLines Fresh = Report(ShowClassFamily, TThread::ClassInfo());
  TStringList List;
  List.Add("first");
  // An empty string is a line of its own and has to survive in its place.
  List.Add("");
  ShowClassFamily(TThread::ClassInfo(), &List);
  TLines Expected{"first", ""};
  Expected.insert(Expected.end(), Fresh.begin(), Fresh.end());
  EXPECT_EQ(LinesOf(List), Expected);
}

TEST(ClassFamily, ThreadFamilyIsTheThreadSectionThenTheRoots) {
  const TClass Thread = TThread::ClassInfo();
  const TClass Root = TObject::ClassInfo();
  // The thread's name starts 8 bytes past its reference, in cell 22, while the root's starts at
  // the reference in cell 20. The two extra cells account for 35 lines against 33.
  TLines Expected = ExpectedSection(Thread, "TThread = class ( TObject )",
                                    ClassReference(Thread) + 8, {{22, " Таблица ClassName"}});
  const TLines RootSection = ExpectedSection(Root, "TObject = class ()", ClassReference(Root),
                                             {{20, " Таблица ClassName"}});
  ASSERT_EQ(Expected.size(), 35u);
  ASSERT_EQ(RootSection.size(), 33u);
  Expected.insert(Expected.end(), RootSection.begin(), RootSection.end());
  const TLines Lines = Report(ShowClassFamily, Thread);
  EXPECT_EQ(Lines, Expected);
  ASSERT_EQ(Lines.size(), 68u);
  // Index 33 is the line before the last of the 35-line thread section, and 66 the same in the
  // root section. The 22 characters are the whole dump: byte 07 is the name's length, shown as \a,
  // and the next three are its first letters, 54 54 68 for "TTh".
  EXPECT_EQ(Lines[33].substr(Lines[33].size() - 22), std::string("Dump : 07545468 | \aTTh"));
  EXPECT_EQ(Lines[66].substr(Lines[66].size() - 22), std::string("Dump : 07544F62 | \aTOb"));
}

}  // namespace
