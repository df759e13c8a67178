/*
 * Gates the rasteriser by layer: a layer's visit asks IsLayerShown and keeps the answer in
 * m_layerShown, which the area, line and text visits check before handing the shape to the base
 * class. A layer's visit must therefore come before those of its shapes.
 */
#include "mapview/Win32LayeredMapDraw.h"

#include "map/MapAltitudeLayer.h"
#include "map/MapAreaLayer.h"
#include "map/MapLayer.h"
#include "map/MapLineLayer.h"
#include "map/MapRegionLayer.h"
#include "map/MapTextLayer.h"

bool Win32LayeredMapDraw::IsLayerShown(std::int32_t)
{
    return true;
}

void Win32LayeredMapDraw::VisitLayer(MapLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitRegionLayer(MapRegionLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitAreaLayer(MapAreaLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
    // A refused layer does not begin, so the masks of the last shown layer stay pending under that
    // layer's code until the next shown layer or the end of Render flushes them. VisitArea drops
    // the refused shapes, so none lands in those masks.
    if (m_layerShown)
        BeginLayer(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitAltitudeLayer(MapAltitudeLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
    if (m_layerShown)
        BeginLayer(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitLineLayer(MapLineLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
    if (m_layerShown)
        BeginLayer(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitTextLayer(MapTextLayer& layer)
{
    m_layerShown = IsLayerShown(layer.GetLayerCode());
    if (m_layerShown)
        BeginTextLayer(layer.GetLayerCode());
}

void Win32LayeredMapDraw::VisitArea(MapArea& area)
{
    if (m_layerShown)
        Win32MapDrawLayers::VisitArea(area);
}

void Win32LayeredMapDraw::VisitLine(MapLine& line)
{
    if (m_layerShown)
        Win32MapDrawLayers::VisitLine(line);
}

void Win32LayeredMapDraw::VisitText(MapText& text)
{
    if (m_layerShown)
        Win32MapDrawLayers::VisitText(text);
}
