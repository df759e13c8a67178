#pragma once

#include "mapview/Win32LayeredMapDraw.h"

#include <cstdint>

// The rasteriser of the overview map: every layer from 3 to 56 except the
// fort areas, map texts and dikes (8, 11, 16, 22, 23, 24, 41, 51, 54); the
// altitude bands are shown.
class Win32MiniMapDraw final : public Win32LayeredMapDraw
{
public:
    bool IsLayerShown(std::int32_t layerCode) override;
};
