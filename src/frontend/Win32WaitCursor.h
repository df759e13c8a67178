#pragma once

#include "foundation/FPWaitCursorImp.h"

// The wait cursor over the whole application while it lives.
class Win32WaitCursor : public FPWaitCursorImp {
 public:
  Win32WaitCursor();
  ~Win32WaitCursor() override;
};
