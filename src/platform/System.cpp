/*
 * Destroy deletes the object itself, so callers must not touch it afterwards.
 */
#include "System.h"

void TObject::Destroy() {
  delete this;
}
