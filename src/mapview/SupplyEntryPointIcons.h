#pragma once

#include "mapview/GameIcons.h"

#include <cstdint>

// The icon set of the supply entry points on the map. Its drawing belongs to
// the data windows; the map view keeps the one instance (MapViewGlobals).
class SupplyEntryPointIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 2406;

    SupplyEntryPointIcons();
};
