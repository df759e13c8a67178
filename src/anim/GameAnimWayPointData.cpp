/*
 * Picks the marker's icon style: 18 or 2 for an objective, depending on its flag, otherwise the
 * route mode itself.
 */
#include "anim/GameAnimWayPointData.h"

int GameAnimWayPointData::GetMarkerStyle() const
{
    if (routeMode == kObjectiveMode)
        return objectiveFlag ? 18 : 2;
    return routeMode;
}
