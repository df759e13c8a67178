#pragma once

#include "map/MapContainer.h"

// A group container under the map: the layers of one terrain family
// ("Ground", "Water", "Roads", ...).
class MapLayer : public MapContainer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 29; }
    static constexpr const char* GetStaticClassName() { return "MapLayer"; }

    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
    // Groups hold layers, not drawn objects: nothing to check.
    MapObj* Validate() override { return nullptr; }
};
