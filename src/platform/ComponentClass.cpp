// The one way components are made, whatever their kind.
#include "ComponentClass.h"

#include <string>

#include "ComponentClassPrivate.h"
#include "SysUtils.h"

// Tests link a definition of this to make the making of a component of the
// named class fail; the program itself has none.
extern "C" int SmtSeamControlCreateError(const char* ClassName) __attribute__((weak));

const char* KindNameOf(TComponentClass Class) {
  return Class->Name;
}

TComponent* CreateComponent(TComponentClass Class, TComponent* Owner) {
  if (SmtSeamControlCreateError && SmtSeamControlCreateError(Class->Name) != 0) {
    throw Exception(std::string("Cannot create control ") + Class->Name);
  }
  return Class->Make(Owner);
}
