#pragma once

#include <memory>

#include "foundation/FPAnimation.h"
#include "foundation/FPWaitCursorImp.h"
#include "foundation/Win32AnimationFactory.h"

// Makes the platform's objects: wait cursors and the sound-effect player.
class FPFactory {
 public:
  FPFactory() = default;
  virtual ~FPFactory();

  virtual std::unique_ptr<FPWaitCursorImp> CreateWaitCursor() = 0;
  // The player of the installed animation factory; when none is installed the
  // silent default factory is installed first.
  virtual std::unique_ptr<FPAnimation> CreateAnimation();
};

// The factory in force; the headless one until another is installed.
FPFactory* GetFPFactory();
// Installs a factory (not owned; null puts back the headless one).
void SetFPFactory(FPFactory* factory);
// Installs the animation factory, deleting the one it replaces.
void SetAnimationFactory(std::unique_ptr<Win32AnimationFactory> factory);
