#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"

// The four legs of a single-axis attack laid out in time while one attack
// is being timed: the advance to the forming-up point, the reorganisation
// there, the assault and the final reorganisation. Each leg starts (the
// task's Start), moves off (its go time) and ends (the task's End); spans
// are inclusive, so a leg of d minutes that goes at g ends at g + d - 1.
// The zero date marks a time not yet laid out.
struct AttackTimeline
{
    struct Leg
    {
        FPDateTime start = FPZeroDateTime;
        FPDateTime go = FPZeroDateTime;
        FPDateTime end = FPZeroDateTime;
        FPDuration duration;
        // The shortest the leg may be squeezed to; the assault and the
        // final reorganisation have none of their own.
        FPDuration minimum;
    };

    // A minute after now: the first minute any leg may start.
    FPDateTime windowStart = FPZeroDateTime;
    // The later of windowStart and the mission's start-at time.
    FPDateTime earliestStart = FPZeroDateTime;
    FPDateTime deadline = FPZeroDateTime;
    FPDateTime hHour = FPZeroDateTime;
    bool waitingForHour = false;
    // False when the H-hour is the attacking boss task's as well.
    bool ownHour = true;
    FPDuration leadTime;
    bool hasAdvance = true;
    bool hasIndependentAdvances = false;
    bool hasIndependentDefends = false;
    Leg advance;
    Leg reorg;
    Leg assault;
    bool hasFinalReorg = true;
    Leg finalReorg;

    // The minutes from windowStart to the end of the deadline's minute.
    FPDuration GetWindow() const;
    // The lead time and the four legs.
    FPDuration GetTotal() const;
    // The minutes from windowStart to the H-hour; none when it has passed.
    FPDuration GetTimeToHour() const;
};
