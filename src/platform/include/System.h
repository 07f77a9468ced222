// The root class and the class references that the class records are named by.
#pragma once

#include <cstdint>
#include <string>

// A class is named by the address of its class record's first virtual-method
// slot (its class reference). The record itself is laid out in ClassRecord.h.
struct TClassRecordTag;
using TClass = const TClassRecordTag*;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Destroys the object; a class whose end must wait for something (a thread)
  // does that here, before any member of a derived class is gone.
  virtual void Destroy();

  // The root's record, laid out in ObjectRecord.cpp.
  static TClass ClassInfo();
  virtual TClass ClassType() const { return ClassInfo(); }

 protected:
  // Protected, so `delete` through the root does not compile: it would skip
  // the Destroy of a class that must wait before its members go.
  virtual ~TObject() = default;
};

// These two read a record; they live in ClassRecord.cpp.

// The name held by the class-name string of a record (each byte read as a
// Windows-1251 character, returned in UTF-8).
std::string ClassNameOf(TClass Class);

// The parent class of a record, or nullptr for the root.
TClass ParentOf(TClass Class);
