// The records of the root and the thread class: their bytes, their queries,
// and the routines their cells hold, called through the cells.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ClassRecord.h"
#include "SysUtils.h"
#include "Thread.h"
#include "support/FixtureRecord.h"
#include "support/QueuePump.h"
#include "support/SystemView.h"

namespace {

// Checks class records as raw memory and then calls the routines whose addresses they hold.
// HeaderCell reads a four-byte cell at an offset from the class reference, and RoutineAt turns its
// value into a callable function. The first tests read the built-in records of TObject and
// TThread; later ones build parent and child records by hand in a TFixtureRecord, so that dispatch
// and field cleanup can be followed through a known layout. In such a record the first cell lies
// 76 bytes before the reference and holds that reference.
std::string BytesAt(TAddress Address, std::size_t Count) {
  return std::string(static_cast<const char*>(PointerAt(Address)), Count);
}

int StaticProbe = 0;
void FunctionProbe() {}

TEST(ClassRecordImage, StaticDataAndRoutinesHave32BitAddresses) {
  // Record cells are four bytes wide, so an address above UINT32_MAX could not be stored in one.
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(&StaticProbe), UINT32_MAX);
  EXPECT_LE(reinterpret_cast<std::uintptr_t>(&FunctionProbe), UINT32_MAX);
  EXPECT_EQ(AddressOf(&StaticProbe), reinterpret_cast<std::uintptr_t>(&StaticProbe));
}

TEST(ClassRecordImage, RecordsLieInReadOnlyMemory) {
  for (TClass Class : {TObject::ClassInfo(), TThread::ClassInfo()}) {
    // Subtracting 76 gives the record's first cell, so the mapping looked up is the one where the
    // record begins.
    const std::string Permissions = MappingPermissions(ClassReference(Class) - 76);
    ASSERT_FALSE(Permissions.empty());
    EXPECT_EQ(Permissions[0], 'r');
    EXPECT_EQ(Permissions[1], '-') << "record is writable: " << Permissions;
  }
}

// NameOffset counts from the class reference to the name. It is 0 for TObject and 8 for TThread,
// whose two four-byte slots come first.
struct TRecordCase {
  const char* Name;
  TClass Class;
  TClass Parent;
  int NameOffset;
  std::size_t InstanceSize;
};

class PlatformRecord : public testing::TestWithParam<TRecordCase> {};

TEST_P(PlatformRecord, AnswersItsNameAndParent) {
  EXPECT_EQ(ClassNameOf(GetParam().Class), GetParam().Name);
  EXPECT_EQ(ParentOf(GetParam().Class), GetParam().Parent);
}

TEST_P(PlatformRecord, HeaderCellsDescribeTheClass) {
  const TRecordCase& Case = GetParam();
  const TAddress Reference = ClassReference(Case.Class);
  EXPECT_EQ(HeaderCell(Case.Class, VmtSelfPtr), Reference);
  for (TVmtOffset Table : {VmtIntfTable, VmtAutoTable, VmtInitTable, VmtTypeInfo, VmtFieldTable,
                           VmtMethodTable, VmtDynamicTable}) {
    EXPECT_EQ(HeaderCell(Case.Class, Table), 0u) << "cell at " << Table;
  }
  EXPECT_EQ(HeaderCell(Case.Class, VmtClassName), Reference + Case.NameOffset);
  const std::string Name = Case.Name;
  // The name is a length byte followed by the letters, without a terminator: "TThread" takes 8
  // bytes, the first of them 7.
  EXPECT_EQ(BytesAt(Reference + Case.NameOffset, Name.size() + 1),
            static_cast<char>(Name.size()) + Name);
  EXPECT_EQ(HeaderCell(Case.Class, VmtInstanceSize), Case.InstanceSize);
  // The parent cell holds the address of the parent's first cell, not its reference, so a reader
  // has to follow one more step. The root has 0 here.
  const TAddress ParentCell = Case.Parent ? ClassReference(Case.Parent) - 76 : 0;
  EXPECT_EQ(HeaderCell(Case.Class, VmtParent), ParentCell);
}

INSTANTIATE_TEST_SUITE_P(Family, PlatformRecord,
                         testing::Values(TRecordCase{"TObject", TObject::ClassInfo(), nullptr, 0,
                                                     sizeof(TObject)},
                                         TRecordCase{"TThread", TThread::ClassInfo(),
                                                     TObject::ClassInfo(), 8, sizeof(TThread)}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ThreadRecord, SharesTheRootsRoutinesExceptItsOwn) {
  const TClass Root = TObject::ClassInfo();
  const TClass Thread = TThread::ClassInfo();
  // Equal cells mean that the thread class inherits the routine; the two cells checked after the
  // loop must differ because it brings its own.
  for (TVmtOffset Cell : {VmtSafeCallException, VmtBeforeDestruction, VmtDispatch,
                          VmtDefaultHandler, VmtNewInstance, VmtFreeInstance}) {
    EXPECT_EQ(HeaderCell(Thread, Cell), HeaderCell(Root, Cell)) << "cell at " << Cell;
  }
  EXPECT_NE(HeaderCell(Thread, VmtAfterConstruction), HeaderCell(Root, VmtAfterConstruction));
  EXPECT_NE(HeaderCell(Thread, VmtDestroy), HeaderCell(Root, VmtDestroy));
}

TEST(RootRoutines, SafeCallExceptionGivesTheUnexpectedFailureCode) {
  TObject* Object = new TObject;
  const auto Routine =
      RoutineAt<TSafeCallExceptionRoutine>(HeaderCell(TObject::ClassInfo(), VmtSafeCallException));
  EXPECT_EQ(static_cast<std::uint32_t>(Routine(Object, nullptr, nullptr)), 0x8000FFFFu);
  Object->Destroy();
}

// An object that names a hand-made class as its own.
class TFixtureObject : public TObject {
 public:
  explicit TFixtureObject(TClass Class) : FClass(Class) {}
  TClass ClassType() const override { return FClass; }

 private:
  TClass FClass;
};

// Handlers get the message as an untyped pointer, so they must cast it back to this type.
// HandledBy starts as "nobody" to show a dispatch that called no handler.
struct TMessage {
  std::uint16_t Number;
  const char* HandledBy = "nobody";
};

void HandleInChild(TObject*, void* Message) {
  static_cast<TMessage*>(Message)->HandledBy = "child";
}
void HandleInParent(TObject*, void* Message) {
  static_cast<TMessage*>(Message)->HandledBy = "parent";
}
void HandleByDefault(TObject*, void* Message) {
  static_cast<TMessage*>(Message)->HandledBy = "default";
}

// A parent record (its cell 1 at Cell1 + 2048) with one dynamic method for
// message 9, and a child with methods for 7 and 9 and dynamic method -1.
class RootDispatch : public testing::Test {
 protected:
  void SetUp() override {
    const TAddress ParentCell1 = Record.Cell1() + 2048;
    const TAddress ParentReference = ParentCell1 + 76;
    Record.PutCell(ParentCell1, ParentReference);
    Record.PutCell(ParentReference + VmtClassName, ParentReference);
    Record.PutShortString(ParentReference, "TParent");
    // "TParent" with its length byte fills offsets 0 to 7, so the dynamic table can start at 8. It
    // holds a count word, then the index words, then the routine addresses: 1 at 8, index 9 at 10
    // and the address at 12.
    Record.PutCell(ParentReference + VmtDynamicTable, ParentReference + 8);
    Record.PutWord(ParentReference + 8, 1);
    Record.PutWord(ParentReference + 10, 9);
    Record.PutCell(ParentReference + 12, AddressOf(reinterpret_cast<void*>(&HandleInParent)));

    Record.SetCell(VmtParent, ParentCell1);
    Record.SetCell(VmtDispatch, HeaderCell(TObject::ClassInfo(), VmtDispatch));
    Record.SetCell(VmtDefaultHandler, AddressOf(reinterpret_cast<void*>(&HandleByDefault)));
    const TAddress Table = Record.At(8);
    Record.SetCell(VmtDynamicTable, Table);
    Record.PutWord(Table, 3);
    // As a signed 16-bit index 0xFFFF is -1, which marks a dynamic method rather than a message.
    Record.PutWord(Table + 2, 0xFFFF);
    Record.PutWord(Table + 4, 7);
    Record.PutWord(Table + 6, 9);
    // With three indices the addresses begin at 2 + 3 * 2 = 8, and address K belongs to index K.
    for (int K = 0; K < 3; ++K) {
      Record.PutCell(Table + 8 + 4 * K, AddressOf(reinterpret_cast<void*>(&HandleInChild)));
    }
  }

  // Takes the dispatch routine from the child's cell, where SetUp put the root's, and runs it on
  // an object that reports the fixture's class. The result names the handler that was reached.
  const char* Dispatch(std::uint16_t Number) {
    TFixtureObject Object(Record.Class());
    TMessage Message{Number};
    RoutineAt<TMessageRoutine>(HeaderCell(Record.Class(), VmtDispatch))(&Object, &Message);
    return Message.HandledBy;
  }

  TFixtureRecord Record;
};

TEST_F(RootDispatch, FindsTheHandlerOfTheClassFirst) {
  EXPECT_STREQ(Dispatch(7), "child");
}

TEST_F(RootDispatch, PrefersTheClassOverItsAncestor) {
  // The count alone hides the last index. The addresses no longer start where a count of 2 would
  // put them, which does not matter as long as neither remaining index, -1 or 7, is looked up.
  Record.PutWord(Record.At(8), 2);  // leave out the child's method for 9
  EXPECT_STREQ(Dispatch(9), "parent");
}

TEST_F(RootDispatch, FallsBackToTheDefaultHandler) {
  EXPECT_STREQ(Dispatch(8), "default");
  // A negative index names a dynamic method, not message 65535.
  EXPECT_STREQ(Dispatch(0xFFFF), "default");
}

TEST(RootRoutines, NewInstanceZeroesAndFreeInstanceCleansUpTextFieldsOfTheFamily) {
  TFixtureRecord Record;
  // The parent's init table lists a text field at 16, the child's one at 48
  // and a field of another type at 80, which is not text and stays alone.
  const TAddress ParentCell1 = Record.Cell1() + 2048;
  const TAddress ParentReference = ParentCell1 + 76;
  Record.PutCell(ParentCell1, ParentReference);
  // Writes a table's ten-byte head: kind, empty name, a zero cell and the field count. Returns the
  // address of the first entry; entries are eight bytes, a type reference followed by the field's
  // offset in the instance.
  const auto PutInitTable = [&](TAddress Table, std::uint32_t Count) {
    Record.PutByte(Table, TypeKindRecord);
    Record.PutShortString(Table + 1, "");
    Record.PutCell(Table + 2, 0);
    Record.PutCell(Table + 6, Count);
    return Table + 10;
  };
  Record.PutCell(ParentReference + VmtInitTable, ParentReference + 8);
  TAddress Field = PutInitTable(ParentReference + 8, 1);
  Record.PutCell(Field, TextTypeReference());
  Record.PutCell(Field + 4, 16);

  const TAddress OtherTypeReference = Record.At(200);
  Record.PutCell(OtherTypeReference, Record.At(204));
  Record.SetCell(VmtParent, ParentCell1);
  // The instance must reach past the last field: 80 plus the 8 bytes filled below is 88, within
  // 96.
  Record.SetCell(VmtInstanceSize, 96);
  Record.SetCell(VmtInitTable, Record.At(8));
  Field = PutInitTable(Record.At(8), 2);
  Record.PutCell(Field, TextTypeReference());
  Record.PutCell(Field + 4, 48);
  Record.PutCell(Field + 8, OtherTypeReference);
  Record.PutCell(Field + 12, 80);

  const TClass Root = TObject::ClassInfo();
  void* Instance = RoutineAt<TNewInstanceRoutine>(HeaderCell(Root, VmtNewInstance))(Record.Class());
  auto* Bytes = static_cast<unsigned char*>(Instance);
  // The instance starts with its class reference widened to pointer size, so the check for zero
  // bytes begins after it.
  std::uintptr_t FirstCell;
  std::memcpy(&FirstCell, Bytes, sizeof FirstCell);
  EXPECT_EQ(FirstCell, Record.Reference());
  for (int K = sizeof FirstCell; K < 96; ++K)
    ASSERT_EQ(Bytes[K], 0) << "byte " << K;

  // Texts long enough to live on the heap: the leak checker sees any left.
  static_assert(sizeof(std::string) <= 32);
  // At no more than 32 bytes each, the strings fit 16 to 48 and 48 to 80 without touching each
  // other or the last field. They are built in place and never destroyed here; that is left to
  // FreeInstance.
  new (Bytes + 16) std::string(100, 'p');
  new (Bytes + 48) std::string(100, 'c');
  // Cleanup that mistook these bytes for a string would work on a meaningless pointer.
  std::memset(Bytes + 80, 0xAB, 8);
  RoutineAt<TFreeInstanceRoutine>(HeaderCell(Root, VmtFreeInstance))(Instance);
}

TEST(ClassQueries, ReadNamesInTheCyrillicCodePageAndFollowOneIndirection) {
  TFixtureRecord Record;
  // The record stores one byte per letter, while ClassNameOf returns UTF-8: these five bytes
  // become nine, two for each of the four letters and one for the tab.
  Record.PutShortString(Record.Reference(), "\xD2\xE5\xF1\xF2\x09");
  Record.SetCell(VmtParent, ClassReference(TThread::ClassInfo()) - 76);
  EXPECT_EQ(ClassNameOf(Record.Class()), "Тест\t");
  EXPECT_EQ(ParentOf(Record.Class()), TThread::ClassInfo());
  Record.PutShortString(Record.Reference(), "");
  EXPECT_EQ(ClassNameOf(Record.Class()), "");
}

// A thread that is started by its record's AfterConstruction.
class TRunningThread : public TThread {
 public:
  explicit TRunningThread(std::atomic<bool>& Destroyed) : TThread(false), FDestroyed(Destroyed) {}
  ~TRunningThread() override { FDestroyed = true; }
  // Atomic because the worker sets it while the test's thread polls it.
  std::atomic<bool> Ran{false};

 protected:
  void Execute() override { Ran = true; }

 private:
  // A reference to the test's own flag, since the object can no longer be asked once it is
  // destroyed.
  std::atomic<bool>& FDestroyed;
};

TEST(ThreadRoutines, StartAndDestroyAThroughTheRecord) {
  const TClass Thread = TThread::ClassInfo();
  std::atomic<bool> Destroyed{false};
  auto* Worker = new TRunningThread(Destroyed);
  RoutineAt<TObjectRoutine>(HeaderCell(Thread, VmtAfterConstruction))(Worker);
  ASSERT_TRUE(PumpUntil([&] { return Worker->Ran.load(); })) << "the thread never ran";
  // The routine destroys the object, so Worker must not be used after this call.
  RoutineAt<TObjectRoutine>(HeaderCell(Thread, VmtDestroy))(Worker);
  EXPECT_TRUE(Destroyed);
}

TEST(ThreadRoutines, FirstSlotRunsOnTerminateAndSecondIsAbstract) {
  std::atomic<bool> Destroyed{false};
  auto* Worker = new TRunningThread(Destroyed);
  TObject* NotifiedSender = nullptr;
  Worker->OnTerminate = [&](TObject* Sender) { NotifiedSender = Sender; };
  // The thread class's own slots start at the reference itself, four bytes apart: the first at 0,
  // the second at 4.
  const TAddress Slots = ClassReference(TThread::ClassInfo());
  RoutineAt<TObjectRoutine>(ReadCell(Slots))(Worker);
  EXPECT_EQ(NotifiedSender, Worker);
  // The handler is cleared first, so destruction cannot call the lambda again.
  Worker->OnTerminate = nullptr;
  Worker->Destroy();

  try {
    RoutineAt<void (*)()>(ReadCell(Slots + 4))();
    FAIL() << "the abstract slot returned";
  } catch (const EAbstractError& Error) {
    EXPECT_EQ(Error.Message(), "Abstract Error");
  }
}

}  // namespace
