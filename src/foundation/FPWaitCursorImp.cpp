/*
 * Defines the virtual destructor, through which a derived cursor can be destroyed by base pointer.
 */
#include "foundation/FPWaitCursorImp.h"

FPWaitCursorImp::~FPWaitCursorImp() = default;
