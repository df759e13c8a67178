/*
 * Declares the factory that supplies the desktop's wait cursor implementation.
 */
#pragma once

#include "foundation/FPFactory.h"

class Win32Factory : public FPFactory {
 public:
  std::unique_ptr<FPWaitCursorImp> CreateWaitCursor() override;
};
