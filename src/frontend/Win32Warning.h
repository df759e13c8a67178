#pragma once

#include "foundation/FPAlertImp.h"

// The warning message box.
class Win32Warning : public FPAlertImp {
 public:
  void Show(const char* text) override;
};
