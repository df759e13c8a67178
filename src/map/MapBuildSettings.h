#pragma once

#include "map/MapCode.h"

class MapSettings;

// A walk over a map that records which layer codes it holds in a new
// MapSettings object, every layer shown at every level.
class MapBuildSettings : public MapCode
{
public:
    MapBuildSettings() = default;
    ~MapBuildSettings() override;
    MapBuildSettings(const MapBuildSettings&) = delete;
    MapBuildSettings& operator=(const MapBuildSettings&) = delete;

    void VisitMap(Map& map) override;
    void VisitLayer(MapLayer& layer) override;
    void VisitAreaLayer(MapAreaLayer& layer) override;
    void VisitLineLayer(MapLineLayer& layer) override;
    void VisitTextLayer(MapTextLayer& layer) override;

    // The settings built by the last visit of a map (held by this visitor
    // until it ends); null before.
    MapSettings* GetSettings() const { return m_settings; }

private:
    void SetPresent(int code);
    void Reset(MapSettings* settings);

    // Counted reference.
    MapSettings* m_settings = nullptr;
};
