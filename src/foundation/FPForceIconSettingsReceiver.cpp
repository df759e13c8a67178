/*
 * Holds one process-wide provider function and asks it for the receiver at each call.
 */
#include "foundation/FPForceIconSettingsReceiver.h"

#include <atomic>

namespace {

std::atomic<FPForceIconSettingsReceiver::Provider> g_provider{nullptr};

}  // namespace

FPForceIconSettingsReceiver::~FPForceIconSettingsReceiver() = default;

void FPForceIconSettingsReceiver::SetProvider(Provider provider) { g_provider = provider; }

FPForceIconSettingsReceiver* FPForceIconSettingsReceiver::GetCurrent() {
  // Read once, so the pointer tested is the one called.
  Provider provider = g_provider;
  return provider != nullptr ? provider() : nullptr;
}
