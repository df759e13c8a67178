/*
 * A container layer that adds only its class identity, its own visit and a validation without
 * checks.
 */
#pragma once

#include "map/MapContainer.h"

// The layer holding the map's text labels.
class MapTextLayer : public MapContainer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 39; }
    static constexpr const char* GetStaticClassName() { return "MapTextLayer"; }

    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
    // Looks at no child, so no label is reported.
    MapObj* Validate() override { return nullptr; }
};
