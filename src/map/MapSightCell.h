#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// What line of sight reads of one terrain cell, for one visibility slot: its
// ground, and the feature height and visibility effect of the layers of its
// area, vegetation and line codes. A layer the cell lacks reads as absent.
struct MapSightCell
{
    static constexpr std::int32_t kUrbanGroup = 16;

    // Metres, 0 to 2047.
    std::int32_t height = 0;

    bool hasArea = false;
    std::int32_t areaHeight = 0;
    // The code of the area layer's group (16 "Urban" for the built-up layers).
    std::int32_t areaGroupCode = 0;
    CPodFloat areaVisEffect;

    bool hasVegetation = false;
    std::int32_t vegetationHeight = 0;
    std::int32_t vegetationCode = 0;
    CPodFloat vegetationVisEffect;

    bool hasLine = false;
    CPodFloat lineVisEffect;

    bool IsBuiltUp() const { return hasArea && areaGroupCode == kUrbanGroup; }

    // The cover a target in this cell hides in: the area's group, unless that
    // is not built-up and the cell has vegetation, which then counts instead.
    // 0 when the cell has neither.
    std::int32_t GetCoverCode() const
    {
        std::int32_t cover = hasArea ? areaGroupCode : 0;
        if (cover != kUrbanGroup && hasVegetation)
            cover = vegetationCode;
        return cover;
    }
};
