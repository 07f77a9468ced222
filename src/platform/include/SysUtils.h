// Exceptions, the date-time type and the plain number formats of the system.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
  const std::string& Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

class EThread : public Exception {
  using Exception::Exception;
};
class EOutOfResources : public Exception {
  using Exception::Exception;
};
class EInvalidCast : public Exception {
  using Exception::Exception;
};
class EAbstractError : public Exception {
  using Exception::Exception;
};

// Days since 1899-12-30 00:00 local time; the fraction is the time of day.
using TDateTime = double;

// The current local date and time, read with millisecond resolution.
TDateTime Now();

// The local date-time of a moment given as milliseconds since the Unix epoch.
TDateTime DateTimeFromUnixMs(std::int64_t UnixMs);

// Plain decimal digits: no sign for unsigned values, no fill, no separators.
std::string UIntToStr(std::uint32_t Value);
std::string IntToStr(std::int64_t Value);

// The system's message for an error number (errno style).
std::string SysErrorMessage(int ErrorCode);
