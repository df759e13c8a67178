#pragma once

#include "map/MapLayerTester.h"

class MapContainer;

// Answers which cells the polygons of an area layer cover: the cells inside
// a polygon (even-odd rule) or on its outline.
class MapAreaLayerTester : public MapLayerTester
{
public:
    void DrawArea(const MapVector& vector);
    // Prepares for the layer's map, then draws every polygon of the layer.
    void DrawLayer(std::int32_t cellSize, MapContainer& layer);
};
