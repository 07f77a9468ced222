// The worker class's record. Of the family only the worker holds a managed
// field (its line prefix), so only its record has an init table.
#include <cstddef>

#include "SmThreadUnit.h"
#include "ThreadRecord.h"

struct TSmThreadRoutines {
  static void PassLoop(TObject* Self) asm(SMT_SYMBOL(TSmThread, PassLoop));

  static void EmitRecord() __attribute__((used));
};

void TSmThreadRoutines::PassLoop(TObject* Self) {
  static_cast<TSmThread*>(Self)->PassLoop();
}

// The field's position is whatever the compiler gives it; offsetof on a class
// with virtual methods is conditionally supported, and GCC supports it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void TSmThreadRoutines::EmitRecord() {
  asm(SMT_RECORD_OPEN(TSmThread)                 //
      SMT_CELL(SMT_SYMBOL(TSmThread, classref))  // SelfPtr
      SMT_EMPTY_CELLS(2)                         // IntfTable, AutoTable
      SMT_CELL(SMT_SYMBOL(TSmThread, init))      // InitTable
      SMT_EMPTY_CELLS(4)                         // TypeInfo .. DynamicTable
      SMT_CELL(SMT_SYMBOL(TSmThread, name))      // ClassName
      SMT_CELL("%c0")                            // InstanceSize
      SMT_INHERITED_CELLS(TThread)               // Parent .. Destroy
      SMT_CLASS_REFERENCE(TSmThread)             //
      SMT_CELL(SMT_TTHREAD_DO_TERMINATE)         // slot 1: termination notification
      SMT_CELL(SMT_SYMBOL(TSmThread, PassLoop))  // slot 2: the run body
      SMT_LABEL(SMT_SYMBOL(TSmThread, init))     // 18 bytes, packed
      SMT_BYTE("%c1")                            // kind: a record of fields
      SMT_BYTE("0")                              // empty name
      SMT_CELL("0")                              // size
      SMT_CELL("1")                              // field count
      SMT_CELL(SMT_TEXT_TYPE_REFERENCE)          // FLinePrefix: its type
      SMT_CELL("%c2")                            // FLinePrefix: its position
      SMT_LABEL(SMT_SYMBOL(TSmThread, name))     //
      SMT_SHORT_STRING("TSmThread")              //
      SMT_RECORD_CLOSE
      :
      : "i"(sizeof(TSmThread)), "i"(TypeKindRecord), "i"(offsetof(TSmThread, FLinePrefix)));
}
#pragma GCC diagnostic pop

SMT_DECLARE_CLASS_REFERENCE(TSmThread, TSmThreadClassReference);

TClass TSmThread::ClassInfo() {
  return &TSmThreadClassReference;
}
