#pragma once
// A folder the layer table does not know: the check must ask for its place.
#include "foundation/FPException.h"
