#pragma once

#include "map/MapVector.h"

// A closed polygon of a terrain layer: the last point joins the first.
class MapArea : public MapVector
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 30; }
    static constexpr const char* GetStaticClassName() { return "MapArea"; }

    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
};
