/*
 * Turns each polygon of a layer into cell coordinates, then fills and strokes it on the tester's
 * cells.
 */
#include "map/MapAreaLayerTester.h"

#include "map/MapContainer.h"
#include "map/MapRasterizer.h"
#include "map/MapVector.h"

#include <vector>

void MapAreaLayerTester::DrawArea(const MapVector& vector)
{
    std::vector<MapRasterPoint> points;
    if (ToCells(vector, points))
        MapRasterizer::FillAndStrokePolygon(GetCells(), points);
}

void MapAreaLayerTester::DrawLayer(std::int32_t cellSize, MapContainer& layer)
{
    if (!Prepare(cellSize, layer))
        return;
    for (std::size_t i = 0; i < layer.GetChildCount(); ++i) {
        // A missing child casts to null and is skipped like one that is no vector.
        if (auto* vector = dynamic_cast<MapVector*>(layer.GetChild(i)))
            DrawArea(*vector);
    }
}
