#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class FPMapViewOptions;

// What the unit drawing tells a force icon renderer about one drawing; the
// renderers only read it. The force-icon settings come from the view's
// options; without options the defaults of a new view apply.
struct ForceIconDrawParams
{
    const FPMapViewOptions* viewOptions = nullptr;
    // When set, the icon's colours pass through the unit's colour filter.
    std::uint8_t colourFilter = 0;
    // The unit's map position; the renderers place the icon from the unit's data instead.
    FPPoint<int32_t> position;
    // The unit is selected: the fuller form of an icon is drawn.
    std::uint8_t selected = 0;
    // The caller draws the extended-information form of the icon.
    std::uint8_t extended = 0;

    // The unit information mode the icons show (0 Task .. 14 Supply Status; default 3).
    std::int32_t GetUnitInfoMode() const;
    // True when the view's military symbols are off.
    bool UsePictorialSymbols() const;
    bool IsExtendedInfoOn() const;
    bool IsSelected() const { return selected != 0; }
    bool IsExtended() const { return extended != 0; }
};
