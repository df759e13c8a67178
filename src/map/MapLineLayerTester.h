#pragma once

#include "map/MapLayerTester.h"

class MapContainer;

// Answers which cells the lines of a line layer, or one single line, pass
// through: every cell of each one-pixel segment and the last point's cell.
class MapLineLayerTester : public MapLayerTester
{
public:
    void DrawLine(const MapVector& vector);
    // Prepares for the layer's map, then draws every line of the layer.
    void DrawLayer(std::int32_t cellSize, MapContainer& layer);
    // Prepares for the line's map, then draws that line alone.
    void DrawSingleLine(std::int32_t cellSize, MapVector& vector);
};
