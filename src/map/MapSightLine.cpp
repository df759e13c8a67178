/*
 * Sets only the two end points; other fields keep their defaults.
 */
#include "map/MapSightLine.h"

MapSightLine::MapSightLine(const FPPoint<std::int32_t>& observerPoint, const FPPoint<std::int32_t>& targetPoint)
    : observer(observerPoint), target(targetPoint)
{
}
