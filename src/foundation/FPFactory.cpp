/*
 * Keeps the process-wide platform factory and animation factory, and supplies the headless or the
 * default one when none is installed.
 */
#include "foundation/FPFactory.h"

#include <mutex>
#include <utility>

#include "foundation/FPHeadlessFactory.h"

namespace {

std::mutex g_animationLock;
std::unique_ptr<Win32AnimationFactory> g_animationFactory;
FPFactory* g_factory = nullptr;

}  // namespace

FPFactory::~FPFactory() = default;

std::unique_ptr<FPAnimation> FPFactory::CreateAnimation() {
  std::lock_guard guard(g_animationLock);
  if (!g_animationFactory) g_animationFactory = std::make_unique<Win32AnimationFactory>();
  return g_animationFactory->Create();
}

FPFactory* GetFPFactory() {
  static FPHeadlessFactory headless;
  return g_factory != nullptr ? g_factory : &headless;
}

void SetFPFactory(FPFactory* factory) { g_factory = factory; }

void SetAnimationFactory(std::unique_ptr<Win32AnimationFactory> factory) {
  // Declared before the guard, so it is destroyed after the lock is released and the replaced
  // factory's destructor does not run under it.
  std::unique_ptr<Win32AnimationFactory> previous;
  std::lock_guard guard(g_animationLock);
  previous = std::exchange(g_animationFactory, std::move(factory));
}
