/*
 * Owns the one store that the whole program shares through Get.
 */
#include "platform/FPSettingsStore.h"

#include "platform/FPMemorySettingsStore.h"

namespace {

// Built on the first call, so it also works during static initialisation of other files.
std::unique_ptr<FPSettingsStore>& InstalledStore() {
  static std::unique_ptr<FPSettingsStore> store = std::make_unique<FPMemorySettingsStore>();
  return store;
}

}  // namespace

FPSettingsStore::~FPSettingsStore() = default;

FPSettingsStore& FPSettingsStore::Get() { return *InstalledStore(); }

void FPSettingsStore::Install(std::unique_ptr<FPSettingsStore> store) {
  InstalledStore() = store ? std::move(store) : std::make_unique<FPMemorySettingsStore>();
}
