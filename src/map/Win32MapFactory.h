#pragma once

#include "map/MapFactory.h"

// The map factory of the program: testers drawn by the integer rasteriser.
// One instance is made at program start and stays the current factory.
class Win32MapFactory : public MapFactory
{
public:
    // A line tester for a line layer (or a kind of it), else an area tester.
    std::unique_ptr<MapLayerTester> CreateLayerTester(std::int32_t cellSize, MapContainer& layer) override;
    std::unique_ptr<MapLayerTester> CreateVectorTester(std::int32_t cellSize, MapVector& vector) override;
};
