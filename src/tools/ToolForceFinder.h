#pragma once

#include "anim/GameAnimObjectVisitor.h"
#include "foundation/FPRect.h"
#include "tools/ToolSelections.h"

#include <cstdint>

class GameAnimForceObject;
class ToolView;

// The hit test of units over the animation objects of a view: every unit
// shown in the view whose displayed location lies in the rectangle, in the
// manager's forward order, so that the last one found is the one drawn on
// top. Mode 0 is the own-side pass, mode 1 the second pass (units whose
// display relation is 1; the model keeps none, so it finds nothing).
class ToolForceFinder final : public GameAnimObjectVisitor
{
public:
    static constexpr std::int32_t kOwnSidePass = 0;
    static constexpr std::int32_t kSecondPass = 1;

    ToolForceFinder(std::int32_t mode, const FPRect<std::int32_t>& rect, ToolSelections::Entries& out, ToolView& view);

    bool Visit(GameAnimObject& object) override;
    bool Enter(GameAnimObject& handler) override;
    // Walks the view's animation objects.
    void Run();

private:
    void Found(GameAnimForceObject& force);

    std::int32_t m_mode;
    FPRect<std::int32_t> m_rect;
    ToolSelections::Entries& m_out;
    ToolView& m_view;
};

// The hit test of waypoints: the routes of the player's orders, the routes
// of the selected units' tasks and the victory objectives, whichever of them
// the view shows, with the waypoint's route tag passing the filter (4: any).
class ToolWayPointFinder final
{
public:
    static constexpr std::int32_t kAnyTag = 4;

    // The point grown by 8 << zoom on every side.
    ToolWayPointFinder(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom, std::int32_t tagFilter,
                       ToolSelections::Entries& out);
    // Clears out and fills it; true when a waypoint was found.
    bool Run();

private:
    ToolView& m_view;
    FPRect<std::int32_t> m_rect;
    std::int32_t m_tagFilter;
    ToolSelections::Entries& m_out;
};

// Whether the point lies in the rectangle, edges included.
bool ToolRectContains(const FPRect<std::int32_t>& rect, FPPoint<std::int32_t> point);
// The rectangle grown by dx and dy on the sides, without overflow.
FPRect<std::int32_t> ToolGrowRect(const FPRect<std::int32_t>& rect, std::int32_t dx, std::int32_t dy);
// n screen pixels at the zoom level in map metres.
std::int32_t ToolPixels(std::int32_t n, std::int32_t zoom);
// The waypoint of the player's order with that number at the index, as its
// route shows it once laid out again; null when there is none.
class GameAnimWayPoint;
GameAnimWayPoint* ToolFindOrderWayPoint(ToolView& view, std::int32_t orderNumber, std::int32_t index);
// The route of the player's order with that number while it is shown; null
// when it has none or it is hidden.
class GameAnimTask;
GameAnimTask* ToolFindVisibleOrderRoute(ToolView& view, std::int32_t orderNumber);
