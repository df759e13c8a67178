#pragma once

#include "mapview/MapOffscreenCache.h"
#include "mapview/Win32MapDrawFactory.h"

#include <memory>

class Map;

// A tile cache of the map for the view's tests: drawn from the map's vector
// data, with whatever patterns the content root offers.
inline std::unique_ptr<MapOffscreenCache> MakeMapViewTestCache(Map& map)
{
    auto cache = std::make_unique<MapOffscreenCache>();
    cache->SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
    cache->SetMap(&map, false, MapOffscreenCache::kDefaultGround);
    return cache;
}
