#pragma once

// Complete here: the record copies and destroys its weapon reference.
#include "estab/EstabWeapon.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "pod/FPFixed64.h"

#include <cstdint>

// One blast, or one weapon's rounds in a bombardment: the firing unit names
// the weapon and how many rounds it fires, the bombardment or strike fills
// in the effect of one round and the reach and area it covers. A demolition
// has no weapon. Copied by value; never stored.
struct ScenBlastEffect
{
    CPodPtr<EstabWeapon> weapon;
    std::int32_t rounds = 0;
    // Effect value of one round.
    CPodFloat effect;
    // Metres.
    CPodFloat radius;
    CPodFloat effectiveRadius;
    // Square metres.
    FPFixed64 area;
};
