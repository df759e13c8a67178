#pragma once

#include "foundation/Bezier.h"

class MapPolylineDevice;

// The smoothed outline with its drawing: the computed polyline, as it stands,
// onto a device. It does not compute the polyline itself.
class Win32Bezier : public Bezier
{
public:
    // Draws the output points in order; the device's success.
    bool Draw(MapPolylineDevice& device) const;
};
