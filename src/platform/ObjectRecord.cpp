// The root class's record and its standard routines, which every derived
// record shares unless it overrides them.
#include <cstring>
#include <memory>
#include <string>

#include "ClassRecord.h"

// The asm labels make these the routines that the records name; they keep
// external linkage so that the other records can name them too.
struct TObjectRoutines {
  static std::int32_t SafeCallException(TObject* Self, void* ExceptObject,
                                        void* ExceptAddr) asm(SMT_SYMBOL(TObject,
                                                                         SafeCallException));
  static void AfterConstruction(TObject* Self) asm(SMT_SYMBOL(TObject, AfterConstruction));
  static void BeforeDestruction(TObject* Self) asm(SMT_SYMBOL(TObject, BeforeDestruction));
  static void Dispatch(TObject* Self, void* Message) asm(SMT_SYMBOL(TObject, Dispatch));
  static void DefaultHandler(TObject* Self, void* Message) asm(SMT_SYMBOL(TObject, DefaultHandler));
  static void* NewInstance(TClass Class) asm(SMT_SYMBOL(TObject, NewInstance));
  static void FreeInstance(void* Instance) asm(SMT_SYMBOL(TObject, FreeInstance));
  static void Destroy(TObject* Self) asm(SMT_SYMBOL(TObject, Destroy));

  static void EmitRecord() __attribute__((used));
};

std::int32_t TObjectRoutines::SafeCallException(TObject*, void*, void*) {
  return SafeCallUnexpected;
}

void TObjectRoutines::AfterConstruction(TObject*) {}
void TObjectRoutines::BeforeDestruction(TObject*) {}
void TObjectRoutines::DefaultHandler(TObject*, void*) {}
// The root holds nothing to release, and returning the memory is FreeInstance's
// part (cell 18): freeing here would free the instance twice, or free a block
// that NewInstance made and no C++ constructor ever ran on.
void TObjectRoutines::Destroy(TObject*) {}

// A message starts with its 16-bit number. A negative index names a dynamic
// method, not a message, so it never matches.
void TObjectRoutines::Dispatch(TObject* Self, void* Message) {
  std::uint16_t Number;
  std::memcpy(&Number, Message, sizeof Number);
  for (TClass Class = Self->ClassType(); Class != nullptr; Class = ParentOf(Class)) {
    const TAddress Table = HeaderCell(Class, VmtDynamicTable);
    if (Table == 0)
      continue;
    const std::uint16_t Count = ReadWord(Table);
    for (std::uint16_t K = 0; K < Count; ++K) {
      const auto Index = static_cast<std::int16_t>(ReadWord(Table + 2 + 2 * K));
      if (Index == Number) {
        const TAddress Handler = ReadCell(Table + 2 + 2 * Count + 4 * K);
        RoutineAt<TMessageRoutine>(Handler)(Self, Message);
        return;
      }
    }
  }
  RoutineAt<TMessageRoutine>(HeaderCell(Self->ClassType(), VmtDefaultHandler))(Self, Message);
}

// The class-reference cell of this platform's instances is pointer-wide.
void* TObjectRoutines::NewInstance(TClass Class) {
  const auto Size =
      static_cast<std::size_t>(static_cast<std::int32_t>(HeaderCell(Class, VmtInstanceSize)));
  void* Instance = ::operator new(Size);
  std::memset(Instance, 0, Size);
  const auto Reference = static_cast<std::uintptr_t>(ClassReference(Class));
  std::memcpy(Instance, &Reference, sizeof Reference);
  return Instance;
}

// The platform's text is the only managed type, so a field is cleaned up by
// destroying the text it holds.
void TObjectRoutines::FreeInstance(void* Instance) {
  std::uintptr_t Reference;
  std::memcpy(&Reference, Instance, sizeof Reference);
  auto* Bytes = static_cast<unsigned char*>(Instance);
  const TAddress TextType = ReadCell(TextTypeReference());
  for (TClass Class = ClassAt(static_cast<TAddress>(Reference)); Class != nullptr;
       Class = ParentOf(Class)) {
    const TAddress Table = HeaderCell(Class, VmtInitTable);
    if (Table == 0)
      continue;
    // kind, name, size, then the field count and the fields
    const TAddress Fields = Table + 1 + 1 + ReadByte(Table + 1) + 4;
    const std::uint32_t Count = ReadCell(Fields);
    for (std::uint32_t K = 0; K < Count; ++K) {
      const TAddress Field = Fields + 4 + 8 * K;
      if (ReadCell(ReadCell(Field)) == TextType) {
        std::destroy_at(reinterpret_cast<std::string*>(Bytes + ReadCell(Field + 4)));
      }
    }
  }
  ::operator delete(Instance);
}

void TObjectRoutines::EmitRecord() {
  asm(SMT_RECORD_OPEN(TObject)                 //
      SMT_CELL(SMT_SYMBOL(TObject, classref))  // SelfPtr
      SMT_EMPTY_CELLS(7)                       // IntfTable .. DynamicTable
      SMT_CELL(SMT_SYMBOL(TObject, name))      // ClassName
      SMT_CELL("%c0")                          // InstanceSize
      SMT_CELL("0")                            // Parent
      SMT_ROUTINE_CELLS_OF(TObject)            // SafeCallException .. Destroy
      SMT_CLASS_REFERENCE(TObject)             // no slots: the name starts here
      SMT_LABEL(SMT_SYMBOL(TObject, name))     //
      SMT_SHORT_STRING("TObject")              //
      SMT_RECORD_CLOSE
      :
      : "i"(sizeof(TObject)));
}

SMT_DECLARE_CLASS_REFERENCE(TObject, TObjectClassReference);

TClass TObject::ClassInfo() {
  return &TObjectClassReference;
}
