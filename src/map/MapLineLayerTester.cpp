/*
 * Draws lines into the cell mask of MapLayerTester, either the vectors directly under a layer or
 * one vector alone. DrawLayer and DrawSingleLine prepare afresh and so drop earlier cells, while
 * DrawLine adds to those already set.
 */
#include "map/MapLineLayerTester.h"

#include "map/MapContainer.h"
#include "map/MapRasterizer.h"
#include "map/MapVector.h"

#include <vector>

void MapLineLayerTester::DrawLine(const MapVector& vector)
{
    std::vector<MapRasterPoint> points;
    if (ToCells(vector, points))
        MapRasterizer::StrokePolyline(GetCells(), points);
}

void MapLineLayerTester::DrawLayer(std::int32_t cellSize, MapContainer& layer)
{
    if (!Prepare(cellSize, layer))
        return;
    for (std::size_t i = 0; i < layer.GetChildCount(); ++i) {
        // Children that are not vectors, and null ones, are passed over.
        if (auto* vector = dynamic_cast<MapVector*>(layer.GetChild(i)))
            DrawLine(*vector);
    }
}

void MapLineLayerTester::DrawSingleLine(std::int32_t cellSize, MapVector& vector)
{
    if (Prepare(cellSize, vector))
        DrawLine(vector);
}
