#pragma once

#include "foundation/FPColor.h"

// The six colours of one unit icon: the four of its establishment's icon
// style, then its command's two colours.
struct ForceIconColours
{
    FPColor fill;      // the box's upper panel
    FPColor light;     // its light edges
    FPColor dark;      // its dark edges
    FPColor name;      // the unit's name
    FPColor primary;   // the lower panel: the command's first colour, white when it has none
    FPColor secondary; // the ink on that panel: the command's second colour, black when it has none
};
