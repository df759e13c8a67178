#pragma once

#include <memory>

#include "foundation/FPAnimation.h"

// Makes the sound-effect player. This default makes the silent one; the sound
// system installs a factory of its own at start-up.
class Win32AnimationFactory {
 public:
  Win32AnimationFactory() = default;
  virtual ~Win32AnimationFactory();

  virtual std::unique_ptr<FPAnimation> Create();
};
