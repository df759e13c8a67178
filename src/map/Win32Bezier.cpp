/*
 * Passes the curve points already generated to the polyline device.
 */
#include "map/Win32Bezier.h"

#include "map/MapPolylineDevice.h"

bool Win32Bezier::Draw(MapPolylineDevice& device) const
{
    return device.Polyline(GetOutput());
}
