/*
 * Draws one waypoint in two passes that its route calls, the legs first and then the marker. Both
 * need a shown route; only the legs vanish on selection.
 */
#include "anim/GameAnimWayPoint.h"

#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimTask.h"

GameAnimWayPoint::~GameAnimWayPoint() = default;

bool GameAnimWayPoint::Draw(GameAnimRefreshContext& /*context*/)
{
    return false;
}

void GameAnimWayPoint::DrawLeg(GameAnimRefreshContext& context)
{
    if (m_route == nullptr || !m_route->IsShown() || IsSelected())
        return;
    if (m_data.legs.empty() || m_data.legs.front().size() < 2)
        return;
    for (const auto& leg : m_data.legs) {
        // The check above covers the first leg only; a later leg too short to form a line is
        // passed over here.
        if (leg.size() < 2)
            continue;
        if (m_route->GetMode() == GameAnimTask::kOrderMode)
            context.DrawRouteWhite(leg);
        else if (m_route->GetMode() == GameAnimTask::kUnitTaskMode)
            context.DrawRouteGrey(leg);
    }
}

void GameAnimWayPoint::DrawMarker(GameAnimRefreshContext& context)
{
    if (m_route == nullptr || !m_route->IsShown())
        return;
    // A named local, so it lasts until the marker is drawn; a temporary would end with this
    // statement.
    GameAnimSetDrawOffset shift(context, -7, -8);
    if (IsSelected())
        context.DrawWaypointMarkerSelected(m_data);
    else
        context.DrawWaypointMarker(m_data);
}
