#pragma once

#include "foundation/FPAlertImp.h"

// The information message box.
class Win32Info : public FPAlertImp {
 public:
  void Show(const char* text) override;
};
