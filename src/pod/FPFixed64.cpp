#include "pod/FPFixed64.h"

// The type is header-only so its arithmetic inlines into the simulation's
// inner loops; this unit keeps the header compiling on its own.
static_assert(FPFixed64(3).GetValue() == 3 * 65536);
