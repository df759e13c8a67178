/*
 * Creates the desktop wait cursor and passes its ownership to the caller.
 */
#include "frontend/Win32Factory.h"

#include "frontend/Win32WaitCursor.h"

std::unique_ptr<FPWaitCursorImp> Win32Factory::CreateWaitCursor() { return std::make_unique<Win32WaitCursor>(); }
