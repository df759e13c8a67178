/*
 * Makes tester objects and draws the layer or single vector into them before returning, so the
 * caller, who owns the result, gets one already filled. The kind of layer picks the tester class.
 */
#include "map/Win32MapFactory.h"

#include "map/MapAreaLayerTester.h"
#include "map/MapContainer.h"
#include "map/MapLineLayer.h"
#include "map/MapLineLayerTester.h"
#include "map/MapVector.h"

namespace
{
// The program's factory, current from start-up on.
Win32MapFactory s_factory;
} // namespace

std::unique_ptr<MapLayerTester> Win32MapFactory::CreateLayerTester(std::int32_t cellSize, MapContainer& layer)
{
    if (layer.IsKindOf(MapLineLayer::GetStaticClassID())) {
        auto tester = std::make_unique<MapLineLayerTester>();
        tester->DrawLayer(cellSize, layer);
        return tester;
    }
    auto tester = std::make_unique<MapAreaLayerTester>();
    tester->DrawLayer(cellSize, layer);
    return tester;
}

std::unique_ptr<MapLayerTester> Win32MapFactory::CreateVectorTester(std::int32_t cellSize, MapVector& vector)
{
    // No check of the vector's kind here: each one is tested as a line.
    auto tester = std::make_unique<MapLineLayerTester>();
    tester->DrawSingleLine(cellSize, vector);
    return tester;
}
