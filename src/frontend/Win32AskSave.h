#pragma once

#include "foundation/FPAlertImp.h"

// The Yes/No/Cancel question box.
class Win32AskSave : public FPAlertImp {
 public:
  void Ask(const char* text, int* answer) override;
};
