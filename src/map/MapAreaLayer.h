#pragma once

#include "map/MapRegionLayer.h"

// A terrain layer of polygons (woods, towns, marsh, lakes, ...).
class MapAreaLayer : public MapRegionLayer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 32; }
    static constexpr const char* GetStaticClassName() { return "MapAreaLayer"; }

    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
    MapObj* Validate() override;
};
