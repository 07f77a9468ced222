// Class references: the kind of component a class's ClassRef() returns, by
// which the design loader and the program make one.
#pragma once

class TComponent;
struct TComponentKind;
using TComponentClass = const TComponentKind*;

// The kind's class name, e.g. "TEdit".
const char* KindNameOf(TComponentClass Class);

// Makes a component of that kind, owned by Owner. Raises Exception "Cannot
// create control <name>" when the component cannot be made.
TComponent* CreateComponent(TComponentClass Class, TComponent* Owner);
