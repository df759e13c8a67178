#pragma once

#include "mapview/MapOffscreenCache.h"

#include <memory>

class Map;

// A tile cache of the map for the view's tests.
inline std::unique_ptr<MapOffscreenCache> MakeMapViewTestCache(Map& map)
{
    auto cache = std::make_unique<MapOffscreenCache>();
    cache->SetMapForTest(&map);
    return cache;
}
