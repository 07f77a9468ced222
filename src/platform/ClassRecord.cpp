/*
 * Reads class records through 32-bit addresses and lays down a type record for text. AddressOf
 * narrows a pointer and PointerAt widens it again; the Read functions copy values from such
 * addresses. HeaderCell reads a cell at an offset from a class reference, and ClassNameOf and
 * ParentOf start from it.
 */
#include "ClassRecord.h"

#include <cstring>
#include <string_view>

#include "Cp1251.h"
#include "SysUtils.h"

namespace {

// The platform's text type as an init table names it: its kind and name.
__attribute__((used)) void EmitTextTypeInfo() {
  // The function is never called; the used attribute keeps its body, and so this data, in the
  // program.
  asm(SMT_SECTION_OPEN("smt_TextTypeInfo")       //
      ".balign 4\n"                              //
      SMT_HIDDEN_LABEL(SMT_TEXT_TYPE_REFERENCE)  //
      SMT_CELL("smt_TextTypeInfo")               //
      SMT_LABEL("smt_TextTypeInfo")              //
      SMT_BYTE("%c0")                            //
      SMT_SHORT_STRING("string")                 //
      SMT_RECORD_CLOSE
      :
      : "i"(TypeKindText));
}

extern const TClassRecordTag TextTypeReferenceCell asm(SMT_TEXT_TYPE_REFERENCE) SMT_HIDDEN;

template <typename T>
T Read(TAddress Address) {
  T Value;
  // Copying bytes lets a value be read from an address that is not aligned for its type.
  std::memcpy(&Value, PointerAt(Address), sizeof Value);
  return Value;
}

}  // namespace

TAddress AddressOf(const void* P) {
  const auto Wide = reinterpret_cast<std::uintptr_t>(P);
  // Without this check a higher pointer would lose its top bits: 0x100000010 would become 0x10.
  if (Wide > UINT32_MAX)
    throw EInvalidCast("Address above 4 GiB in a class record");
  return static_cast<TAddress>(Wide);
}

const void* PointerAt(TAddress Address) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Address));
}

std::uint32_t ReadCell(TAddress Address) {
  return Read<std::uint32_t>(Address);
}
std::uint16_t ReadWord(TAddress Address) {
  return Read<std::uint16_t>(Address);
}
std::uint8_t ReadByte(TAddress Address) {
  return Read<std::uint8_t>(Address);
}

TAddress ClassReference(TClass Class) {
  return AddressOf(Class);
}

TClass ClassAt(TAddress ClassReference) {
  return static_cast<TClass>(PointerAt(ClassReference));
}

std::uint32_t HeaderCell(TClass Class, TVmtOffset Offset) {
  return ReadCell(ClassReference(Class) + Offset);
}

TAddress TextTypeReference() {
  return AddressOf(&TextTypeReferenceCell);
}

void AbstractErrorRoutine() {
  throw EAbstractError("Abstract Error");
}

std::string ClassNameOf(TClass Class) {
  const TAddress Name = HeaderCell(Class, VmtClassName);
  // A length byte precedes the characters, so the name starts at Name + 1 and needs no terminator.
  const std::uint8_t Length = ReadByte(Name);
  return Cp1251ToUtf8(std::string_view(static_cast<const char*>(PointerAt(Name + 1)), Length));
}

TClass ParentOf(TClass Class) {
  // The header holds the address of a cell that holds the parent's reference, hence two reads.
  // Zero marks a class without a parent.
  const TAddress ParentCell = HeaderCell(Class, VmtParent);
  if (ParentCell == 0)
    return nullptr;
  return ClassAt(ReadCell(ParentCell));
}
