#pragma once

#include "mapview/Win32MapDrawLayers.h"

#include <cstdint>

// The rasteriser with a switch per layer: a layer that IsLayerShown refuses is
// skipped with all its shapes. The strategic map leaves out what it does not show.
class Win32LayeredMapDraw : public Win32MapDrawLayers
{
public:
    // Every layer here; a subclass chooses.
    virtual bool IsLayerShown(std::int32_t layerCode);

    void VisitLayer(MapLayer& layer) override;
    void VisitRegionLayer(MapRegionLayer& layer) override;
    void VisitAreaLayer(MapAreaLayer& layer) override;
    void VisitAltitudeLayer(MapAltitudeLayer& layer) override;
    void VisitLineLayer(MapLineLayer& layer) override;
    void VisitTextLayer(MapTextLayer& layer) override;
    void VisitArea(MapArea& area) override;
    void VisitLine(MapLine& line) override;
    void VisitText(MapText& text) override;

private:
    bool m_layerShown = true;
};
