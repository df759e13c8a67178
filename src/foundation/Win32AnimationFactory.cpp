/*
 * Each call makes a new silent player, which the caller alone owns.
 */
#include "foundation/Win32AnimationFactory.h"

#include "foundation/Win32DefaultAnimation.h"

Win32AnimationFactory::~Win32AnimationFactory() = default;

std::unique_ptr<FPAnimation> Win32AnimationFactory::Create() {
  return std::make_unique<Win32DefaultAnimation>();
}
