#pragma once

// Shows the wait cursor while it lives.
class FPWaitCursorImp {
 public:
  virtual ~FPWaitCursorImp();
};
