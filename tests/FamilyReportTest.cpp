// The worker class's record and the report of the worker family, as the Info
// command shows it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ClassRecord.h"
#include "EnumObjectFamily.h"
#include "SmThreadUnit.h"
#include "support/ReportOracle.h"
#include "support/SystemView.h"

namespace {

using TLines = std::vector<std::string>;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// offsetof on a class that is not standard-layout draws a GCC warning, silenced for this line
// alone. Being constexpr, the value can also feed the static_assert in the report test.
constexpr std::size_t kLinePrefixPosition = offsetof(TSmThread, FLinePrefix);
#pragma GCC diagnostic pop

// Takes a count rather than stopping at a NUL, since the records hold zero bytes. All Count bytes
// from Address must be readable.
std::string BytesAt(TAddress Address, std::size_t Count) {
  return std::string(static_cast<const char*>(PointerAt(Address)), Count);
}

TEST(WorkerRecord, AnswersItsNameAndTheFamilysParents) {
  EXPECT_EQ(ClassNameOf(TSmThread::ClassInfo()), "TSmThread");
  EXPECT_EQ(ParentOf(TSmThread::ClassInfo()), TThread::ClassInfo());
  EXPECT_EQ(ParentOf(TThread::ClassInfo()), TObject::ClassInfo());
  EXPECT_EQ(ParentOf(TObject::ClassInfo()), nullptr);
}

// Two slots of four bytes fill offsets 0 to 7, so the init table starts at 8. It takes 18 bytes,
// ten and then two cells, which puts the name at 26.
TEST(WorkerRecord, HeaderPointsAtTheInitTableAndTheNameBehindTheSlots) {
  const TClass Worker = TSmThread::ClassInfo();
  const TAddress Reference = ClassReference(Worker);
  EXPECT_EQ(HeaderCell(Worker, VmtSelfPtr), Reference);
  EXPECT_EQ(HeaderCell(Worker, VmtInitTable), Reference + 8);
  EXPECT_EQ(HeaderCell(Worker, VmtClassName), Reference + 26);
  // Ten bytes: the length, 9, and the nine letters. The escape ends before the T because T is no
  // hex digit.
  EXPECT_EQ(BytesAt(Reference + 26, 10), "\x09TSmThread");
  EXPECT_EQ(HeaderCell(Worker, VmtInstanceSize), sizeof(TSmThread));
  // The parent cell holds the address where the parent's record begins, 76 bytes before its
  // reference, and not the reference itself.
  EXPECT_EQ(HeaderCell(Worker, VmtParent), ClassReference(TThread::ClassInfo()) - 76);
  for (TVmtOffset Table :
       {VmtIntfTable, VmtAutoTable, VmtTypeInfo, VmtFieldTable, VmtMethodTable, VmtDynamicTable}) {
    EXPECT_EQ(HeaderCell(Worker, Table), 0u) << "cell at " << Table;
  }
}

TEST(WorkerRecord, InitTableListsTheLinePrefixAsText) {
  const TAddress Table = ClassReference(TSmThread::ClassInfo()) + 8;
  // The explicit length keeps the zero bytes; without it the string would end at the first of
  // them.
  EXPECT_EQ(BytesAt(Table, 10), std::string("\x0E\x00\x00\x00\x00\x00\x01\x00\x00\x00", 10));
  EXPECT_EQ(ReadCell(Table + 10), TextTypeReference());
  EXPECT_EQ(ReadCell(Table + 14), kLinePrefixPosition);
}

TEST(WorkerRecord, LiesInReadOnlyMemoryFromItsFirstCellToItsName) {
  const TAddress Reference = ClassReference(TSmThread::ClassInfo());
  // The last address is that of the name's final letter: 26, one length byte and nine letters end
  // at offset 35.
  for (TAddress Address : {Reference - 76, Reference, Reference + 8, Reference + 35}) {
    const std::string Permissions = MappingPermissions(Address);
    // Stops the test before the indexing below can run past an empty string.
    ASSERT_EQ(Permissions.size(), 4u) << "no mapping holds " << Address;
    EXPECT_EQ(Permissions[0], 'r');
    EXPECT_EQ(Permissions[1], '-') << "record is writable: " << Permissions;
  }
}

TEST(WorkerRecord, KeepsTheThreadsOperationsAndOverridesOnlyTheRunBody) {
  const TClass Worker = TSmThread::ClassInfo();
  const TClass Thread = TThread::ClassInfo();
  // Runs up to and including offset 0, the first slot, which the worker therefore inherits.
  for (int Offset = VmtSafeCallException; Offset <= 0; Offset += 4) {
    EXPECT_EQ(ReadCell(ClassReference(Worker) + Offset), ReadCell(ClassReference(Thread) + Offset))
        << "cell at " << Offset;
  }
  EXPECT_NE(ReadCell(ClassReference(Worker) + 4), ReadCell(ClassReference(Thread) + 4));
  // Differing from the parent's slot is not enough, as an empty cell would differ too.
  EXPECT_NE(ReadCell(ClassReference(Worker) + 4), 0u);
}

// The estimate stops where the name starts, so the name's own bytes lie beyond it: for the worker
// it is reference + 26.
TEST(WorkerFamilyReport, EndEstimateIsTheClassNamesAddress) {
  for (TClass Class : {TSmThread::ClassInfo(), TThread::ClassInfo(), TObject::ClassInfo()}) {
    EXPECT_EQ(ClassRecordEnd(Class), HeaderCell(Class, VmtClassName)) << ClassNameOf(Class);
  }
}

TEST(WorkerFamilyReport, HoldsTheThreeSectionsLineByLine) {
  TStringList List;
  ShowClassFamily(TSmThread::ClassInfo(), &List);
  const TLines Lines = LinesOf(List);
  // 40 + 35 + 33 lines. It is an ASSERT because the slices and indexes below rely on it.
  ASSERT_EQ(Lines.size(), 108u);

  const TClass Worker = TSmThread::ClassInfo();
  const TClass Thread = TThread::ClassInfo();
  const TClass Root = TObject::ClassInfo();
  // Cells are numbered from 1 at reference - 76, so cell n lies at -76 + 4(n - 1). Cell 22 is at
  // +8, the init table; cell 26 is at +24 and takes in the name from its third byte on, hence the
  // "+ 2" in its label.
  const TLines WorkerSection =
      ExpectedSection(Worker, "TSmThread = class ( TThread )", ClassReference(Worker) + 26,
                      {{22, " Таблица InitTable"}, {26, " Таблица ClassName + 2 байта"}});
  // With no init table, the thread's name follows its two slots directly, at +8, which is cell 22.
  const TLines ThreadSection =
      ExpectedSection(Thread, "TThread = class ( TObject )", ClassReference(Thread) + 8,
                      {{22, " Таблица ClassName"}});
  // The root has no slots from the reference on, so its name sits at +0, cell 20.
  const TLines RootSection = ExpectedSection(Root, "TObject = class ()", ClassReference(Root),
                                             {{20, " Таблица ClassName"}});
  ASSERT_EQ(WorkerSection.size(), 40u);
  ASSERT_EQ(ThreadSection.size(), 35u);
  ASSERT_EQ(RootSection.size(), 33u);
  EXPECT_EQ(TLines(Lines.begin(), Lines.begin() + 40), WorkerSection);
  EXPECT_EQ(TLines(Lines.begin() + 40, Lines.begin() + 75), ThreadSection);
  EXPECT_EQ(TLines(Lines.begin() + 75, Lines.end()), RootSection);

  // Cell 26 holds the init table's last two bytes (the high half of the
  // field's position), the name's length byte and its first letter.
  static_assert(kLinePrefixPosition < 0x10000);
  const std::string& Cell26 = Lines[38];
  // The tail is 22 characters, 18 of text and then the cell's four raw bytes, two of them NUL, so
  // the length is given.
  EXPECT_EQ(Cell26.substr(Cell26.size() - 22), std::string("Dump : 00000954 | \0\0\tT", 22));
  EXPECT_EQ(Lines[37], " Таблица ClassName + 2 байта");
  EXPECT_EQ(Lines[32], " Таблица InitTable");
}

}  // namespace
