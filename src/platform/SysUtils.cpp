#include "SysUtils.h"

#include <chrono>

#include "SystemServices.h"

namespace {

// 1899-12-30 is 25569 days before the Unix epoch.
constexpr double kUnixEpochAsDateTime = 25569.0;
constexpr double kMsPerDay = 86400000.0;

}  // namespace

TDateTime DateTimeFromUnixMs(std::int64_t UnixMs) {
  std::int64_t Seconds = UnixMs / 1000;
  std::int64_t Ms = UnixMs % 1000;
  if (Ms < 0) {
    Ms += 1000;
    Seconds -= 1;
  }
  // Shift into local time, then split into whole days and the day's fraction
  // so the fraction carries no error from the large day count.
  const std::int64_t LocalSeconds = Seconds + Smt::UtcOffsetSeconds(Seconds);
  std::int64_t Days = LocalSeconds / 86400;
  std::int64_t SecondOfDay = LocalSeconds % 86400;
  if (SecondOfDay < 0) {
    SecondOfDay += 86400;
    Days -= 1;
  }
  const double MsOfDay = static_cast<double>(SecondOfDay * 1000 + Ms);
  return kUnixEpochAsDateTime + static_cast<double>(Days) + MsOfDay / kMsPerDay;
}

TDateTime Now() {
  const auto Since = std::chrono::system_clock::now().time_since_epoch();
  return DateTimeFromUnixMs(std::chrono::duration_cast<std::chrono::milliseconds>(Since).count());
}

std::string UIntToStr(std::uint32_t Value) {
  return std::to_string(Value);
}

std::string IntToStr(std::int64_t Value) {
  return std::to_string(Value);
}

std::string SysErrorMessage(int ErrorCode) {
  return Smt::SystemErrorText(ErrorCode);
}
