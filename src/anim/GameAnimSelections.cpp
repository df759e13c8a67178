#include "anim/GameAnimSelections.h"

#include "anim/GameAnimForceHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"

#include "foundation/FPMapViewOptions.h"

GameAnimSelections::GameAnimSelections(std::vector<GameAnimForceHandler*> unitHandlers,
                                       GameAnimGameTaskHandler* orders)
    : m_unitHandlers(std::move(unitHandlers)), m_orders(orders)
{
}

GameAnimSelections::~GameAnimSelections() = default;

namespace
{
// Interface thread only, as all drawing.
bool g_wayPointDragging = false;
int32_t g_dragX = 0;
int32_t g_dragY = 0;
} // namespace

void GameAnimSelections::SetWayPointDrag(bool dragging, int32_t dx, int32_t dy)
{
    g_wayPointDragging = dragging;
    g_dragX = dragging ? dx : 0;
    g_dragY = dragging ? dy : 0;
}

bool GameAnimSelections::DrawSelectedWayPoints(GameAnimRefreshContext& context,
                                               const std::vector<GameAnimForceObject*>& selected)
{
    std::vector<GameAnimWayPoint*> waypoints;
    const auto collect = [&waypoints](const GameAnimTask::Routes& routes) {
        for (const auto& route : routes)
            if (route->IsShown())
                for (const auto& waypoint : route->GetWaypoints())
                    if (waypoint->IsSelected())
                        waypoints.push_back(waypoint.get());
    };
    if (m_orders != nullptr)
        collect(m_orders->GetRoutes());
    for (const GameAnimForceObject* unit : selected)
        collect(unit->GetTaskRoutes().GetRoutes());
    if (waypoints.empty())
        return false;
    for (GameAnimWayPoint* waypoint : waypoints) {
        const bool order = waypoint->GetRoute()->GetMode() == GameAnimTask::kOrderMode;
        for (const auto& leg : waypoint->GetData().legs) {
            if (leg.size() < 2)
                continue;
            if (order)
                context.DrawRouteYellow(leg);
            else if (waypoint->GetRoute()->GetMode() == GameAnimTask::kUnitTaskMode)
                context.DrawRouteOlive(leg);
        }
    }
    {
        GameAnimSetDrawOffset shift(context, -7, -8);
        for (GameAnimWayPoint* waypoint : waypoints)
            context.DrawWaypointMarkerSelected(waypoint->GetData());
        if (g_wayPointDragging) {
            GameAnimWayPointData moved;
            for (GameAnimWayPoint* waypoint : waypoints) {
                moved = waypoint->GetData();
                moved.location = FPPoint<int32_t>(moved.location.x + g_dragX, moved.location.y + g_dragY);
                context.DrawWaypointOutline(moved);
            }
        }
    }
    return true;
}

bool GameAnimSelections::Draw(GameAnimRefreshContext& context)
{
    const FPMapViewOptions* options = context.GetOptions();
    bool drawn = false;
    // The side's victory objectives first, under the selected units.
    if (m_orders != nullptr &&
        (options == nullptr || options->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch))) {
        m_orders->DrawObjectives(context);
        drawn = !m_orders->GetObjectiveRoutes().empty();
    }
    std::vector<GameAnimForceObject*> selected;
    for (const GameAnimForceHandler* handler : m_unitHandlers)
        if (handler != nullptr)
            handler->CollectSelected(selected);
    if (selected.empty())
        return DrawSelectedWayPoints(context, selected) || drawn;
    const GameAnimForceObject::ViewSettings settings = GameAnimForceObject::ReadViewSettings(options);
    if (settings.showForces) {
        for (GameAnimForceObject* unit : selected) {
            const int32_t status = unit->GetData().GetStatus();
            if (status == GameAnimForceObject::kShown || status == GameAnimForceObject::kShownWhenSelected)
                drawn = unit->DrawUnit(context, settings, 0) || drawn;
        }
    }
    // Routes over the units, when the view shows objectives.
    if (options == nullptr || options->GetSwitch(FPMapViewOptions::kObjectivesSwitch)) {
        for (GameAnimForceObject* unit : selected) {
            unit->DrawTaskRoutes(context);
            if (m_orders != nullptr)
                m_orders->DrawTasksOfForce(unit->GetForce(), context);
            drawn = drawn || !unit->GetTaskRoutes().IsEmpty();
        }
    }
    if (options == nullptr || options->GetSwitch(FPMapViewOptions::kObjectivesSwitch))
        drawn = DrawSelectedWayPoints(context, selected) || drawn;
    return drawn;
}
