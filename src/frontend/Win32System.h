#pragma once

#include "foundation/FPSystem.h"

// Pumps the user-interface thread's events inside a long operation.
class Win32System : public FPSystem {
 public:
  void ProcessMessages() override;
  void Beep() override;
};
