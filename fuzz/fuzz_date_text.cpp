// The readers of times the player types, on arbitrary bytes: the day-first
// date and time reader and the duration's reader. Neither may crash, and what
// the date reader accepts must be what its own text of that moment reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/Win32DateTime.h"

namespace {

constexpr uint32_t kMinutesPerDay = 1440;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckDateText(const Win32DateTime& service, std::string_view text) {
  const auto date = service.ParseDate(text);
  const auto time = service.ParseTime(text);
  const auto dateAndTime = service.ParseDateAndTime(text);

  // A text the validity tests pass is one the readers take.
  Require(!service.IsValidDate(text) || date.has_value());
  Require(!service.IsValidDateAndTime(text) || dateAndTime.has_value());
  Require(service.IsValidTime(text) == time.has_value());

  std::string formatted;
  if (date) {
    Require(*date % kMinutesPerDay == 0);
    service.FormatDate(static_cast<int32_t>(*date), formatted);
    Require(service.ParseDate(formatted) == date);
  }
  if (dateAndTime) {
    // The date and time lies on the day the date alone names.
    Require(date.has_value() && *dateAndTime - *date < kMinutesPerDay);
    service.FormatDateAndTime(static_cast<int32_t>(*dateAndTime), formatted);
    Require(service.ParseDateAndTime(formatted) == dateAndTime);
  }
  if (time) {
    Require(*time < kMinutesPerDay);
    service.FormatTime(static_cast<int32_t>(*time), formatted);
    Require(service.ParseTime(formatted) == time);
  }

  // The value type takes the same texts, and keeps its time on a refusal.
  FPDateTime moment = FPDateTime::FromMinutes(12345);
  const bool taken = moment.SetFromText(text);
  Require(taken == dateAndTime.has_value());
  Require(moment.GetMinutes() == (taken ? *dateAndTime : 12345u));
}

void CheckDurationText(std::string_view text) {
  FPDuration duration;
  duration.SetFromText(text);
  std::string clock;
  duration.GetClockText(clock);
  FPDuration again;
  again.SetFromText(clock);
  Require(again == duration);
  std::string words;
  duration.GetText(words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Win32DateTime service;
  SetDateTimeService(&service);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckDateText(service, text);
  CheckDurationText(text);
  return 0;
}
