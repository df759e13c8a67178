#pragma once

#include <cstdint>

class MapRegionLayer;

// The cached view of one terrain cell that line of sight and the terrain
// effects read again and again: its height and the map's layers of its area,
// vegetation and line codes (null when the cell has none of that kind or the
// map lacks the layer). The layers belong to the map.
struct TerrainCellDescriptor
{
    static constexpr std::int32_t kNotFilled = -1;
    static constexpr std::int32_t kFilled = 0;

    std::int32_t height = 0;
    std::int32_t state = kNotFilled;
    MapRegionLayer* areaLayer = nullptr;
    MapRegionLayer* vegetationLayer = nullptr;
    MapRegionLayer* lineLayer = nullptr;
};
