#pragma once

#include "foundation/FPAlertImp.h"

// The error message box.
class Win32Alert : public FPAlertImp {
 public:
  void Show(const char* text) override;
};
