// What a class derived from TThread names of the thread class's record to lay
// out its own: the standard routines it inherits (cells 12 to 19) and the
// termination notification (slot 1). Slot 2, the run body, is its own.
#pragma once

#include "ClassRecord.h"

#define SMT_TThread_ROUTINE_CELLS \
  SMT_ROUTINE_CELLS(TObject, TThread, TObject, TObject, TObject, TObject, TObject, TThread)
#define SMT_TTHREAD_DO_TERMINATE SMT_SYMBOL(TThread, DoTerminate)
