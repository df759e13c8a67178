#pragma once

#include "foundation/FPAnimation.h"

// The silent player, used when no sound system was installed.
class Win32DefaultAnimation : public FPAnimation {};
