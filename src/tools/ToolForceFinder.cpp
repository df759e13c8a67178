/*
 * Finds the units and waypoints of a view by sending visitors over its animation objects. The unit
 * finder filters during the walk: Enter turns down unit handlers the view's switches hide, Visit
 * tests one object at a time, and Found adds each hit to the caller's list. The waypoint finder
 * works in two steps, as WayPointVisitor first gathers what the view shows and Run then narrows
 * that by tag and rectangle. The lookups by order number at the end use the same kind of walk and
 * return a pointer instead of filling a list.
 */
#include "tools/ToolForceFinder.h"

#include "anim/GameAnimUnitHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "foundation/FPMapViewOptions.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <limits>

namespace
{
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then held to the
    // 32-bit range: 2147483640 + 64 gives 2147483647 instead of wrapping to a negative number.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

bool ToolRectContains(const FPRect<std::int32_t>& rect, FPPoint<std::int32_t> point)
{
    return point.x >= rect.GetLeft() && point.x <= rect.GetRight() && point.y >= rect.GetTop() &&
           point.y <= rect.GetBottom();
}

// With dx = 64 the sides 100 and 200 become 36 and 264. Near the ends of the number range a side
// stops at the limit, so a grown rectangle does not turn inside out.
FPRect<std::int32_t> ToolGrowRect(const FPRect<std::int32_t>& rect, std::int32_t dx, std::int32_t dy)
{
    return FPRect<std::int32_t>(SaturatingAdd(rect.GetLeft(), -dx), SaturatingAdd(rect.GetTop(), -dy),
                                SaturatingAdd(rect.GetRight(), dx), SaturatingAdd(rect.GetBottom(), dy));
}

// The result doubles with each zoom step: 8 pixels at zoom 3 give 8 * 8 = 64. Holding the shift to
// 0 to 16 keeps it defined for a negative or very large zoom. The product is not checked, so n
// must stay below 32768 at the largest shift.
std::int32_t ToolPixels(std::int32_t n, std::int32_t zoom)
{
    // Zoom levels are 1 to 6; anything else is held to that range.
    return n * (std::int32_t{1} << std::clamp<std::int32_t>(zoom, 0, 16));
}

// The list and the view are held by reference, so both must outlive the finder.
ToolForceFinder::ToolForceFinder(std::int32_t mode, const FPRect<std::int32_t>& rect, ToolSelections::Entries& out,
                                 ToolView& view)
    : m_mode(mode), m_rect(rect), m_out(out), m_view(view)
{
}

void ToolForceFinder::Run()
{
    // The list is not emptied here, so several passes can gather their hits in one list. Without a
    // manager it stays as it was.
    if (GameAnimManager* manager = m_view.GetAnimManager())
        manager->Visit(*this, false);
}

bool ToolForceFinder::Enter(GameAnimObject& handler)
{
    // Handlers of other kinds are let through; what they hold is sorted out in Visit.
    auto* units = dynamic_cast<GameAnimUnitHandler*>(&handler);
    if (units == nullptr)
        return true;
    const FPMapViewOptions* options = m_view.GetMapViewOptions();
    if (options == nullptr)
        return true;
    // Each pass obeys its own switch, and the handler's own IsShownIn decides last.
    if (m_mode == kOwnSidePass && !options->GetSwitch(FPMapViewOptions::kUnitsShownSwitch))
        return false;
    if (m_mode == kSecondPass && !options->GetSwitch(FPMapViewOptions::kUnitsSwitch))
        return false;
    return units->IsShownIn(*options);
}

bool ToolForceFinder::Visit(GameAnimObject& object)
{
    if (!object.IsVisible())
        return false;
    auto* force = dynamic_cast<GameAnimForceObject*>(&object);
    if (force == nullptr)
        return false;
    const GameAnimForceData& data = force->GetData();
    // The model keeps no unit of the second relation: the own-side pass
    // takes every unit, the second pass none.
    if (m_mode != kOwnSidePass)
        return false;
    const FPMapViewOptions* options = m_view.GetMapViewOptions();
    if (!data.IsPlayerSide()) {
        // Enemy pictures by the view's non-friendly level: the age of the
        // sighting stands for its report state.
        const std::int32_t level = options != nullptr ? options->GetIntelFilter() : 3;
        const std::int32_t age = data.GetInfoAgeClass();
        // Level 0 hides the enemy altogether, level 1 keeps age class 0, level 2 keeps classes 0
        // and 1, and from level 3 on the age does not matter. A view without options counts as
        // level 3.
        if (level <= 0 || (level == 1 && age != 0) || (level == 2 && age > 1))
            return false;
    }
    const std::int32_t status = data.GetStatus();
    if (status != GameAnimForceObject::kShown && !(status == GameAnimForceObject::kShownWhenSelected &&
                                                   force->IsSelected()))
        return false;
    if (options != nullptr && !force->PassesUnitFilter(*options))
        return false;
    // Only the displayed location is tested, not the extent of the picture, so any tolerance must
    // already be in the rectangle.
    if (!ToolRectContains(m_rect, force->GetDisplayLocation()))
        return false;
    Found(*force);
    return true;
}

void ToolForceFinder::Found(GameAnimForceObject& force)
{
    // The kind matters later: the arrow keys walk the order of battle for kForce, but only step
    // among brothers for kForceOther.
    const std::int32_t kind =
        force.GetData().IsPlayerSide() ? ToolSelectionKind::kForce : ToolSelectionKind::kForceOther;
    m_out.push_back(std::make_shared<ToolSelectedForce>(&force, kind));
}

// The search area is fixed here: at zoom 2 the margin is 8 << 2 = 32, so the point (100, 100)
// covers 68 to 132 both ways.
ToolWayPointFinder::ToolWayPointFinder(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom,
                                       std::int32_t tagFilter, ToolSelections::Entries& out)
    : m_view(view),
      m_rect(ToolGrowRect(FPRect<std::int32_t>(point, point), ToolPixels(8, zoom), ToolPixels(8, zoom))),
      m_tagFilter(tagFilter), m_out(out)
{
}

namespace
{
// The route tag of a route: 0 a player's order, 2 an objective, 3 a unit's task.
std::int32_t RouteTag(const GameAnimTask& route)
{
    switch (route.GetMode()) {
    case GameAnimTask::kOrderMode:
        return 0;
    case GameAnimTask::kObjectiveMode:
        return 2;
    default:
        return 3;
    }
}

class WayPointVisitor final : public GameAnimObjectVisitor
{
public:
    // Null options mean that no switch applies, so both orders and objectives are offered.
    explicit WayPointVisitor(const FPMapViewOptions* options) : m_options(options) {}

    bool Visit(GameAnimObject& object) override
    {
        const bool routes = m_options == nullptr || m_options->GetSwitch(FPMapViewOptions::kObjectivesSwitch);
        if (auto* route = dynamic_cast<GameAnimTask*>(&object)) {
            // The player's orders while the view shows routes; the
            // objectives while it shows them. (The order routes' handler
            // brings them in step with the plan before they are visited.)
            const bool objectives =
                m_options == nullptr || m_options->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
            if (route->GetMode() == GameAnimTask::kObjectiveMode ? objectives : routes)
                Offer(*route);
            return false;
        }
        // The task routes of each selected unit.
        auto* force = dynamic_cast<GameAnimForceObject*>(&object);
        // The task routes hang on their unit and are reached through it, so an unselected unit
        // offers none.
        if (force == nullptr || !force->IsSelected() || !routes)
            return false;
        for (const auto& route : force->GetTaskRoutes().GetRoutes())
            Offer(*route);
        return false;
    }

    void Offer(GameAnimTask& route)
    {
        if (!route.IsVisible())
            return;
        for (const auto& waypoint : route.GetWaypoints())
            candidates.push_back({waypoint.get(), &route, RouteTag(route)});
    }

    struct Candidate
    {
        // Borrowed pointers: the routes own their waypoints, so a candidate must be used before
        // its route is laid out again.
        GameAnimWayPoint* waypoint;
        const GameAnimTask* route;
        std::int32_t tag;
    };
    std::vector<Candidate> candidates;

private:
    const FPMapViewOptions* m_options;
};
} // namespace

bool ToolWayPointFinder::Run()
{
    // Emptied before the manager is looked up, so that a false result comes with an empty list.
    m_out.clear();
    GameAnimManager* manager = m_view.GetAnimManager();
    if (manager == nullptr)
        return false;
    WayPointVisitor visitor(m_view.GetMapViewOptions());
    manager->Visit(visitor, false);
    for (const auto& candidate : visitor.candidates) {
        // RouteTag yields only 0, 2 and 3, so kAnyTag (4) cannot be mistaken for a real tag.
        if (m_tagFilter != kAnyTag && m_tagFilter != candidate.tag)
            continue;
        if (!ToolRectContains(m_rect, candidate.waypoint->GetData().location))
            continue;
        m_out.push_back(std::make_shared<ToolSelectedWayPoint>(candidate.waypoint,
                                                               ToolSelectionKind::WayPointKindOfTag(candidate.tag)));
    }
    return !m_out.empty();
}

GameAnimWayPoint* ToolFindOrderWayPoint(ToolView& view, std::int32_t orderNumber, std::int32_t index)
{
    GameAnimManager* manager = view.GetAnimManager();
    if (manager == nullptr)
        return nullptr;
    // Without options the view's switches do not count, but Offer still leaves out a route that is
    // not visible.
    WayPointVisitor visitor(nullptr);
    manager->Visit(visitor, false);
    for (const auto& candidate : visitor.candidates)
        if (candidate.route->HasGameTask() && candidate.route->GetTaskKey() == orderNumber &&
            candidate.waypoint->GetData().index == index)
            return candidate.waypoint;
    return nullptr;
}

GameAnimTask* ToolFindVisibleOrderRoute(ToolView& view, std::int32_t orderNumber)
{
    // Looks at the route itself rather than at waypoint candidates, so an order whose route has no
    // waypoints is found too. The first match is kept.
    class OrderRouteVisitor final : public GameAnimObjectVisitor
    {
    public:
        explicit OrderRouteVisitor(std::int32_t number) : m_number(number) {}
        bool Visit(GameAnimObject& object) override
        {
            auto* route = dynamic_cast<GameAnimTask*>(&object);
            if (found == nullptr && route != nullptr && route->HasGameTask() && route->GetTaskKey() == m_number &&
                route->IsVisible())
                found = route;
            return false;
        }
        GameAnimTask* found = nullptr;

    private:
        std::int32_t m_number;
    };
    GameAnimManager* manager = view.GetAnimManager();
    if (manager == nullptr)
        return nullptr;
    OrderRouteVisitor visitor(orderNumber);
    manager->Visit(visitor, false);
    return visitor.found;
}
