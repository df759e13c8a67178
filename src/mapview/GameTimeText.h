#pragma once

#include "foundation/FPDateTime.h"

#include <string>
#include <string_view>

// The game-time texts of the interface: "D<day>, HH:MM", the day counted
// from 1 at midnight of the scenario's start day.
class GameTimeText
{
public:
    // Empty for a time before the start day or an unset time.
    static std::string Format(FPDateTime time, FPDateTime start);
    // With the current scenario's start time (empty without a scenario).
    static std::string Format(FPDateTime time);

    // Reads the text Format writes: "D" or "d", a day of at least 1, a
    // comma, an hour below 24, a colon and a minute below 60, blanks allowed
    // between the parts and nothing after them. False, with time untouched,
    // for anything else or a time the clock cannot hold.
    static bool Parse(std::string_view text, FPDateTime start, FPDateTime& time);
    // With the current scenario's start time (false without a scenario).
    static bool Parse(std::string_view text, FPDateTime& time);
};
