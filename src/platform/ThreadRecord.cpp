// The thread class's record. Its own routines are the start after
// construction, the destruction that waits for the thread, the termination
// notification and, for the abstract run body, the abstract-method error.
#include "ThreadRecord.h"
#include "Thread.h"

struct TThreadRoutines {
  static void AfterConstruction(TObject* Self) asm(SMT_SYMBOL(TThread, AfterConstruction));
  static void Destroy(TObject* Self) asm(SMT_SYMBOL(TThread, Destroy));
  static void DoTerminate(TObject* Self) asm(SMT_SYMBOL(TThread, DoTerminate));

  static void EmitRecord() __attribute__((used));
};

void TThreadRoutines::AfterConstruction(TObject* Self) {
  static_cast<TThread*>(Self)->AfterConstruction();
}

// Qualified calls: the cells hold the thread class's own operations, not
// whatever a derived class may put in their place.
void TThreadRoutines::Destroy(TObject* Self) {
  static_cast<TThread*>(Self)->TThread::Destroy();
}

void TThreadRoutines::DoTerminate(TObject* Self) {
  static_cast<TThread*>(Self)->TThread::DoTerminate();
}

void TThreadRoutines::EmitRecord() {
  asm(SMT_RECORD_OPEN(TThread)                 //
      SMT_CELL(SMT_SYMBOL(TThread, classref))  // SelfPtr
      SMT_EMPTY_CELLS(7)                       // IntfTable .. DynamicTable
      SMT_CELL(SMT_SYMBOL(TThread, name))      // ClassName
      SMT_CELL("%c0")                          // InstanceSize
      SMT_CELL(SMT_SYMBOL(TObject, record))    // Parent
      SMT_ROUTINE_CELLS_OF(TThread)            // SafeCallException .. Destroy
      SMT_CLASS_REFERENCE(TThread)             //
      SMT_CELL(SMT_TTHREAD_DO_TERMINATE)       // slot 1: termination notification
      SMT_CELL("smt_AbstractError")            // slot 2: the run body, abstract
      SMT_LABEL(SMT_SYMBOL(TThread, name))     //
      SMT_SHORT_STRING("TThread")              //
      SMT_RECORD_CLOSE
      :
      : "i"(sizeof(TThread)));
}

SMT_DECLARE_CLASS_REFERENCE(TThread, TThreadClassReference);

TClass TThread::ClassInfo() {
  return &TThreadClassReference;
}
