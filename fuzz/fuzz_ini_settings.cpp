// The profile's ini reader on arbitrary bytes: whatever it keeps must be
// written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/FPIniSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = FPIniSettingsStore::Parse(text);
  const auto again = FPIniSettingsStore::Parse(FPIniSettingsStore::Format(parsed));
  if (again != parsed) std::abort();
  return 0;
}
