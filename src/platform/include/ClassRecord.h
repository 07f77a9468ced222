// Class records: their byte layout, the means to read them at 32-bit
// addresses, and the assembler pieces that lay them out as read-only data.
//
// A record is 19 header cells of 32 bits, then the class reference (the first
// virtual-method slot), the slots, and the tables packed byte against byte.
// Every executable is linked at a fixed image base below 4 GiB, so the
// addresses of records and routines fit the 32-bit cells.
//
// Which file lays out which record, and what each exports:
//   ObjectRecord.cpp  the root's record: TObject::ClassInfo (System.h), and the
//                     root's standard routines of cells 12 to 19, named by
//                     SMT_TObject_ROUTINE_CELLS.
//   ThreadRecord.cpp  the thread class's record: TThread::ClassInfo (Thread.h),
//                     and the routines and slot a derived record inherits,
//                     named by ThreadRecord.h.
//   ClassRecord.cpp   the text type's information (SMT_TEXT_TYPE_REFERENCE);
//                     the readers and AbstractErrorRoutine below, and
//                     ClassNameOf and ParentOf (System.h).
//   System.cpp        TObject::Destroy, the C++ method, which no cell holds.
// A derived class lays out its own record beside itself and names nothing of
// its ancestors' records but what ClassRecord.h and ThreadRecord.h publish.
#pragma once

#include <cstdint>

#include "System.h"

using TAddress = std::uint32_t;

// Positions of the header cells, in bytes from the class reference.
enum TVmtOffset : int {
  VmtSelfPtr = -76,
  VmtIntfTable = -72,
  VmtAutoTable = -68,
  VmtInitTable = -64,
  VmtTypeInfo = -60,
  VmtFieldTable = -56,
  VmtMethodTable = -52,
  VmtDynamicTable = -48,
  VmtClassName = -44,
  VmtInstanceSize = -40,
  VmtParent = -36,
  VmtSafeCallException = -32,
  VmtAfterConstruction = -28,
  VmtBeforeDestruction = -24,
  VmtDispatch = -20,
  VmtDefaultHandler = -16,
  VmtNewInstance = -12,
  VmtFreeInstance = -8,
  VmtDestroy = -4,
};

constexpr int VmtHeaderCells = 19;

// Kinds of type information; an init table is a record of fields.
constexpr std::uint8_t TypeKindText = 10;
constexpr std::uint8_t TypeKindRecord = 14;

// Raises EInvalidCast when P lies above 4 GiB.
TAddress AddressOf(const void* P);
const void* PointerAt(TAddress Address);

// Tables are packed without alignment, so any field may straddle a cell.
std::uint32_t ReadCell(TAddress Address);
std::uint16_t ReadWord(TAddress Address);
std::uint8_t ReadByte(TAddress Address);

TAddress ClassReference(TClass Class);
TClass ClassAt(TAddress ClassReference);
// The value of the header cell at Offset.
std::uint32_t HeaderCell(TClass Class, TVmtOffset Offset);

// The address of the cell that holds the address of the platform text type's
// type information: what an init table names as a text field's type.
TAddress TextTypeReference();

// The signatures of the routines that cells 12 to 19 hold.
using TSafeCallExceptionRoutine = std::int32_t (*)(TObject* Self, void* ExceptObject,
                                                   void* ExceptAddr);
using TObjectRoutine = void (*)(TObject* Self);
using TMessageRoutine = void (*)(TObject* Self, void* Message);
using TNewInstanceRoutine = void* (*)(TClass Class);
using TFreeInstanceRoutine = void (*)(void* Instance);

template <typename TRoutine>
TRoutine RoutineAt(TAddress Address) {
  return reinterpret_cast<TRoutine>(static_cast<std::uintptr_t>(Address));
}

// The standard unexpected-failure result of a safe-call method.
constexpr std::int32_t SafeCallUnexpected = static_cast<std::int32_t>(0x8000FFFF);

// Raised by the slot of an abstract method.
[[noreturn]] void AbstractErrorRoutine() asm("smt_AbstractError");

// Assembler pieces for laying a record out. A record's symbols are
// smt_<Class>_record (cell 1) and smt_<Class>_classref (the class reference),
// both hidden so that C++ code reaches them without the GOT. A routine is
// smt_<Class>_<Routine>, the asm label its C++ declaration carries, because
// -fPIC refuses routine addresses as immediate operands.
#define SMT_SYMBOL(Class, What) "smt_" #Class "_" #What
#define SMT_LABEL(Name) Name ":\n"
// The records go in a read-only section of their own, opened and closed
// inside the function that emits them; each object format spells that its
// own way, and a symbol is hidden only where the format knows the word.
#if defined(__ELF__)
#define SMT_HIDDEN_LABEL(Name) ".globl " Name "\n.hidden " Name "\n" SMT_LABEL(Name)
#define SMT_SECTION_OPEN(Name) ".pushsection .rodata." Name ",\"a\",@progbits\n"
#define SMT_RECORD_CLOSE ".popsection\n"
#define SMT_HIDDEN __attribute__((visibility("hidden")))
#elif defined(_WIN32) && defined(__x86_64__)
// PE has no section stack: the emitting function's code is in .text.
#define SMT_HIDDEN_LABEL(Name) ".globl " Name "\n" SMT_LABEL(Name)
#define SMT_SECTION_OPEN(Name) ".section .rdata$" Name ",\"dr\"\n"
#define SMT_RECORD_CLOSE ".text\n"
#define SMT_HIDDEN
#else
#error "the class records are laid out for ELF and for 64-bit PE only"
#endif
#define SMT_RECORD_OPEN(Class)              \
  SMT_SECTION_OPEN("smt_" #Class "_record") \
  ".balign 4\n" SMT_HIDDEN_LABEL(SMT_SYMBOL(Class, record))
#define SMT_CELL(Expression) ".long " Expression "\n"
#define SMT_EMPTY_CELLS(Count) ".fill " #Count ", 4, 0\n"
#define SMT_CLASS_REFERENCE(Class) SMT_HIDDEN_LABEL(SMT_SYMBOL(Class, classref))
#define SMT_BYTE(Expression) ".byte " Expression "\n"
// A length byte and the characters after it.
#define SMT_SHORT_STRING(Text) ".byte 1f - 0f\n0: .ascii \"" Text "\"\n1:\n"

// Cells 12 to 19, the standard routines: each argument names the class whose
// routine the cell holds, the root's or a descendant's that replaces it.
#define SMT_ROUTINE_CELLS(OfSafeCallException, OfAfterConstruction, OfBeforeDestruction,          \
                          OfDispatch, OfDefaultHandler, OfNewInstance, OfFreeInstance, OfDestroy) \
  SMT_CELL(SMT_SYMBOL(OfSafeCallException, SafeCallException))                                    \
  SMT_CELL(SMT_SYMBOL(OfAfterConstruction, AfterConstruction))                                    \
  SMT_CELL(SMT_SYMBOL(OfBeforeDestruction, BeforeDestruction))                                    \
  SMT_CELL(SMT_SYMBOL(OfDispatch, Dispatch))                                                      \
  SMT_CELL(SMT_SYMBOL(OfDefaultHandler, DefaultHandler))                                          \
  SMT_CELL(SMT_SYMBOL(OfNewInstance, NewInstance))                                                \
  SMT_CELL(SMT_SYMBOL(OfFreeInstance, FreeInstance))                                              \
  SMT_CELL(SMT_SYMBOL(OfDestroy, Destroy))
// The routine cells of Class's own record, as its header publishes them.
#define SMT_ROUTINE_CELLS_OF(Class) SMT_##Class##_ROUTINE_CELLS
#define SMT_TObject_ROUTINE_CELLS \
  SMT_ROUTINE_CELLS(TObject, TObject, TObject, TObject, TObject, TObject, TObject, TObject)

// Cells 11 to 19 of a record whose class replaces none of its parent's
// standard routines: the parent, then the routines as the parent's record has
// them. Parent's header publishes SMT_<Parent>_ROUTINE_CELLS.
#define SMT_INHERITED_CELLS(Parent) \
  SMT_CELL(SMT_SYMBOL(Parent, record)) SMT_ROUTINE_CELLS_OF(Parent)

// What an init table names as a text field's type (see TextTypeReference).
#define SMT_TEXT_TYPE_REFERENCE "smt_TextTypeReference"

// Declares a record's class reference for C++ code.
#define SMT_DECLARE_CLASS_REFERENCE(Class, Name) \
  extern const TClassRecordTag Name asm(SMT_SYMBOL(Class, classref)) SMT_HIDDEN
