#pragma once

#include "pod/CPodPtr.h"

#include <cstdint>

class EstabWeapon;

// A weapon of a unit and how many of it the unit has, mounted ones
// multiplied out through every level they are mounted on.
struct WeaponCount
{
    CPodPtr<EstabWeapon> weapon;
    std::int32_t count = 0;
};
