#pragma once

#include "map/MapContainer.h"

#include <cstdint>

// The contour polygons of one altitude band; the terrain build turns them
// into cell heights.
class MapAltitudeLayer : public MapContainer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 33; }
    static constexpr const char* GetStaticClassName() { return "MapAltitudeLayer"; }

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
    MapObj* Validate() override;

    // Metres above the map's datum.
    std::int32_t GetAltitude() const { return m_altitude; }
    void SetAltitude(std::int32_t altitude);

private:
    std::int32_t m_altitude = 0;
};
