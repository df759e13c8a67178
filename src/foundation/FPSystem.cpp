/*
 * Forwards the free functions to one process-wide service, looked up again at each call, so a
 * newly installed one is used from the next call on.
 */
#include "foundation/FPSystem.h"

#include <thread>

namespace {

class HeadlessSystem : public FPSystem {
 public:
  void ProcessMessages() override { std::this_thread::yield(); }
};

FPSystem* g_system = nullptr;

}  // namespace

FPSystem::~FPSystem() = default;

void SetSystemImp(FPSystem* system) { g_system = system; }

FPSystem& GetSystemImp() {
  // Built on first use, so calls work before any service is installed.
  static HeadlessSystem headless;
  return g_system != nullptr ? *g_system : headless;
}

void FPProcessMessages() { GetSystemImp().ProcessMessages(); }

void FPBeep() { GetSystemImp().Beep(); }
