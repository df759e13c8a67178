#include "foundation/FPAnimation.h"

FPAnimation::~FPAnimation() = default;
