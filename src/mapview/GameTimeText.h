#pragma once

#include "foundation/FPDateTime.h"

#include <string>

// The game-time texts of the interface: "D<day>, HH:MM", the day counted
// from 1 at midnight of the scenario's start day.
class GameTimeText
{
public:
    // Empty for a time before the start day or an unset time.
    static std::string Format(FPDateTime time, FPDateTime start);
    // With the current scenario's start time (empty without a scenario).
    static std::string Format(FPDateTime time);
};
