#pragma once

class Map;
class MapArea;
class MapAltitudeLayer;
class MapAreaLayer;
class MapLayer;
class MapLine;
class MapLineLayer;
class MapRegionLayer;
class MapText;
class MapTextLayer;

// A walk over a map tree: each node calls the operation of its kind, parents
// before children, children in stored order. Every operation does nothing
// here; a visitor overrides the ones it needs.
class MapCode
{
public:
    virtual ~MapCode() = default;
    virtual void VisitMap(Map&) {}
    virtual void VisitLayer(MapLayer&) {}
    virtual void VisitArea(MapArea&) {}
    virtual void VisitRegionLayer(MapRegionLayer&) {}
    virtual void VisitAreaLayer(MapAreaLayer&) {}
    virtual void VisitAltitudeLayer(MapAltitudeLayer&) {}
    virtual void VisitLine(MapLine&) {}
    virtual void VisitLineLayer(MapLineLayer&) {}
    virtual void VisitText(MapText&) {}
    virtual void VisitTextLayer(MapTextLayer&) {}
};
