#pragma once

#include "mapview/GameIcons.h"

#include <cstdint>

// The icon set of the crossing points on the map. Its drawing belongs to the
// data windows; the map view keeps the one instance (MapViewGlobals).
class Win32CrossingPointIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 1076;

    Win32CrossingPointIcons();
};
