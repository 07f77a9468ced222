// A hand-made class record in static memory (so at a 32-bit address), for the
// shapes of record that the worker family never has. Each fixture starts from
// a root class named "TFix" whose name string starts at the class reference,
// with every other cell empty.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "ClassRecord.h"

class TFixtureRecord {
 public:
  // Room for the 512 cells that a listing can reach, and more.
  static constexpr std::size_t Capacity = 8192;

  TFixtureRecord() {
    std::memset(Memory(), 0, Capacity);
    SetCell(VmtSelfPtr, Reference());
    SetCell(VmtClassName, Reference());
    PutShortString(Reference(), "TFix");
  }

  TAddress Cell1() const { return AddressOf(Memory()); }
  TAddress Reference() const { return Cell1() + 76; }
  TClass Class() const { return ClassAt(Reference()); }
  // The address Offset bytes from the class reference.
  TAddress At(std::int32_t Offset) const { return Reference() + Offset; }

  void SetCell(TVmtOffset Offset, std::uint32_t Value) { PutCell(At(Offset), Value); }

  void PutByte(TAddress Address, std::uint8_t Value) { Put(Address, &Value, 1); }
  void PutWord(TAddress Address, std::uint16_t Value) { Put(Address, &Value, 2); }
  void PutCell(TAddress Address, std::uint32_t Value) { Put(Address, &Value, 4); }
  void PutBytes(TAddress Address, std::string_view Bytes) {
    Put(Address, Bytes.data(), Bytes.size());
  }
  // Returns the address after the string.
  TAddress PutShortString(TAddress Address, std::string_view Text) {
    PutByte(Address, static_cast<std::uint8_t>(Text.size()));
    PutBytes(Address + 1, Text);
    return Address + 1 + static_cast<TAddress>(Text.size());
  }

 private:
  static std::uint8_t* Memory() {
    alignas(4) static std::uint8_t Block[Capacity];
    return Block;
  }

  void Put(TAddress Address, const void* Bytes, std::size_t Size) {
    std::memcpy(Memory() + (Address - Cell1()), Bytes, Size);
  }
};
