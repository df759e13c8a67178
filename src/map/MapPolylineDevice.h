#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <span>

// What the vector drawing needs of a drawing surface: one polyline through
// device points. The map view implements it on its own painter.
class MapPolylineDevice
{
public:
    virtual ~MapPolylineDevice() = default;
    // False when the surface could not draw.
    virtual bool Polyline(std::span<const FPPoint<std::int32_t>> points) = 0;
};
