#pragma once

#include <cstdint>
#include <memory>

class MapContainer;
class MapLayerTester;
class MapVector;

// Where the terrain build gets the testers that rasterise a layer or a line
// onto its grid. The last factory constructed is the current one.
class MapFactory
{
public:
    MapFactory();
    // Stops being the current factory when it is.
    virtual ~MapFactory();
    MapFactory(const MapFactory&) = delete;
    MapFactory& operator=(const MapFactory&) = delete;

    // A tester holding every object of the layer, on cells of cellSize.
    virtual std::unique_ptr<MapLayerTester> CreateLayerTester(std::int32_t cellSize, MapContainer& layer) = 0;
    // A tester holding the one vector, drawn as a line.
    virtual std::unique_ptr<MapLayerTester> CreateVectorTester(std::int32_t cellSize, MapVector& vector) = 0;

    static MapFactory* Get();
};
