/*
 * Turns clicks on the map into a trial route and shows it without giving an order. The constructor
 * fills the request from a movement type or from the first selected unit. OnLeftClick then sets
 * the start or takes the point as the end, Search runs the route finder, and the result goes to
 * the selection's path display and to the listeners of the tool subject. The last travel time is
 * shared by all path tools and is stored before the listeners are told.
 */
#include "tools/ToolPath.h"

#include "allocation/PrepareRouteSearch.h"
#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tools/ToolArrow.h"
#include "tools/ToolLOS.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <QApplication>

#include <mutex>
#include <span>

namespace
{
FPDuration g_lastPathDuration;

constexpr std::int32_t kFootSpeed = 6;
constexpr std::int32_t kMotorisedSpeed = 18;
// The threat layers of modes 6 and 7 when the unit is not one of the
// player's real forces: the side's own picture and its opponent's.
constexpr int kOwnThreatLayer = 20;
constexpr int kOpponentThreatLayer = 17;

// Null when nothing is selected, and also when the first entry is held as a plain
// ToolSelectedObject rather than a ToolSelectedForce.
GameAnimForceObject* FirstSelectedUnit()
{
    const ToolSelections::Entries& forces = GetToolSelections().GetSelectedForces();
    if (forces.empty())
        return nullptr;
    const auto* force = dynamic_cast<const ToolSelectedForce*>(forces.front().get());
    return force != nullptr ? force->GetAnimForce() : nullptr;
}

// An empty span stands for a missing layer, so the caller can hand the result on without a test.
std::span<const std::uint16_t> LayerOf(const ScenSideIntel& intel, int layer)
{
    const std::uint16_t* cells = intel.GetLayer(layer);
    if (cells == nullptr || intel.GetCellCount() <= 0)
        return {};
    return {cells, static_cast<std::size_t>(intel.GetCellCount())};
}

ScenSide* PlayerSide()
{
    auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument());
    return game != nullptr ? game->GetSide() : nullptr;
}
} // namespace

// A mode outside 0 to 7 becomes 0, so both -1 and 8 give the quickest route by movement type.
ToolPath::ToolPath(std::int32_t mode, std::int32_t value)
    : m_mode(mode >= 0 && mode < kModeCount ? mode : 0), m_value(value)
{
    // Each new path tool clears the shared time, so that the time of an earlier tool's route is
    // not taken for its own.
    g_lastPathDuration = FPDuration();
    if (UsesUnit())
        InitFromUnit();
    else
        InitForMovementType();
}

ToolPath::~ToolPath() = default;

FPDuration ToolPath::GetLastPathDuration()
{
    return g_lastPathDuration;
}

std::int32_t ToolPath::GetEstimateSpeed(const FPRouteInput& request)
{
    return request.IsMiddleLegMotorised() ? kMotorisedSpeed : kFootSpeed;
}

void ToolPath::SetTables(std::int32_t movementType)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // m_table holds the table that the request is given by bare pointer, so it is set first.
    // Without terrain the table is null, and OnLeftClick then ignores every click.
    m_table = terrain != nullptr ? terrain->GetMovementTable(movementType, 0) : CPtr<const MapMovementTable>();
    // All three legs move by the same table, since a trial route has no separate first or last
    // leg. Route type 1 is used for modes 1, 4 and 7 and 0 for the rest.
    m_request.SetFirstLegTable(m_table.Get())
        .SetMiddleLegTable(m_table.Get())
        .SetLastLegTable(m_table.Get())
        .SetTerrainTable(terrain)
        .SetCellSize(terrain != nullptr ? terrain->GetCellSize() : 0)
        .SetMap(scenario != nullptr ? scenario->GetMap() : nullptr)
        .SetRouteType(IsCovered() ? 1 : 0);
}

void ToolPath::InitForMovementType()
{
    m_request.Reset();
    m_haveStart = false;
    m_unit = nullptr;
    m_group.reset();
    m_request.SetStartPoint(FPNullPoint).SetFirstWaypoint(FPNullPoint);
    SetTables(m_value);
}

void ToolPath::InitFromUnit()
{
    m_request.Reset();
    m_group.reset();
    m_unit = FirstSelectedUnit();
    m_haveStart = m_unit != nullptr;
    if (m_unit == nullptr) {
        // With no unit the tables still come from the value given, so the request is usable and
        // the next click sets a start by hand.
        SetTables(m_value);
        return;
    }
    const GameAnimForceData& data = m_unit->GetData();
    // The unit's own movement type replaces the value passed to the constructor, and
    // PrepareThreats later reads it from there.
    m_value = data.GetMoveType();
    m_request.SetStartPoint(data.GetLocation()).SetFirstWaypoint(data.GetLocation());
    SetTables(m_value);
    auto* real = dynamic_cast<ScenRealForce*>(m_unit->GetForce());
    m_request.SetForce(real, nullptr);
    // Only the player's own real force gets a group; any other unit leaves it null, and
    // PrepareThreats then falls back to the sides' threat layers.
    if (WeighsThreats() && real != nullptr && data.IsPlayerSide()) {
        m_group = std::make_unique<ScenForceGroup>();
        m_group->SetRootForce(real);
    }
}

void ToolPath::PrepareThreats(const FPPoint<std::int32_t>& end)
{
    if (!WeighsThreats() || m_unit == nullptr)
        return;
    // Copied now, because the request may be replaced as a whole below.
    const FPPoint<std::int32_t> start = m_request.GetStartPoint();
    if (m_group != nullptr) {
        RouteSearchSettings settings;
        // The enemy's fire weighed at full strength (divisor 1).
        settings.avoidanceFactor = CPodFloat(1);
        settings.threatDivisor = CPodFloat(1);
        settings.routeType = IsCovered() ? 1 : 0;
        settings.overrideMovement = true;
        settings.movementType = m_value;
        FPRouteInput prepared;
        PrepareRouteSearch(prepared, m_group.get(), start, end, settings);
        // The prepared request replaces everything set so far, end point included, which is why
        // both points are passed in. Without a middle leg table it is dropped and the search runs
        // on the plain request.
        if (prepared.GetMiddleLegTable() != nullptr)
            m_request = std::move(prepared);
        return;
    }
    ScenSide* side = PlayerSide();
    ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    if (side == nullptr || enemy == nullptr)
        return;
    const ScenSideIntel& own = side->GetSideIntel();
    // Both grids share one width and cell size, taken from the player's side, so the two layers
    // must have the same layout.
    m_request.SetThreatGrid(LayerOf(own, kOwnThreatLayer))
        .SetSecondThreatGrid(LayerOf(enemy->GetSideIntel(), kOpponentThreatLayer))
        .SetThreatGridWidth(own.GetWidth())
        .SetThreatGridCellSize(GetTerrainCellSize());
}

bool ToolPath::SelectUnitAt(const ToolEvent& event)
{
    ToolSelections& selections = GetToolSelections();
    ToolSelections::Entries found;
    const bool any = selections.FindForcesAt(*event.view, event.GetMapPoint(), event.GetZoom(), found);
    // The waypoints are dropped even when no unit is found at the point.
    selections.ClearSelection(ToolSelectionKind::kWayPoints);
    if (!any || found.empty())
        return false;
    const ToolSelections::Entry chosen = found[ToolArrow::PickIndex(found)];
    // Clearing first matters when the unit found is already selected: Select ignores a selected
    // object, so without this the other units would stay selected beside it.
    selections.ClearSelection(ToolSelectionKind::kAll);
    selections.Select(*chosen);
    ToolView::InvalidateAllViews();
    return true;
}

bool ToolPath::Search(const FPPoint<std::int32_t>& end)
{
    MapTerrainTable* terrain = m_request.GetTerrainTable();
    if (terrain == nullptr)
        return false;
    // The threat pictures and the unit are the simulation's: read under its
    // state lock while a game runs.
    std::unique_lock<std::mutex> lock;
    // With no game or no event thread the lock stays empty and the search runs without one. It
    // ends with this method, so OnLeftClick shows the route and tells the listeners without
    // holding it.
    if (auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument()))
        if (GameEventThread* thread = game->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    m_request.SetEndPoint(end).SetSecondWaypoint(end);
    PrepareThreats(end);
    // The grid must have the terrain's size before the finder marks the visited cells in it.
    m_grid.Reset(terrain->GetColumnCount(), terrain->GetRowCount(), terrain->GetCellSize());
    FPRouteOutput found;
    MapRouteFinder finder(*terrain);
    const bool ok = UsesDirectSearch() ? finder.FindDirectRoute(m_request, found, &m_grid)
                                       : finder.FindAStarRoute(m_request, found, &m_grid);
    // The result is kept in a local until it is known to be a route, so a failed search leaves
    // m_route alone.
    if (!ok || !found.HasRoute())
        return false;
    m_route = found;
    return true;
}

void ToolPath::OnLeftClick(const ToolEvent& event)
{
    if (event.view == nullptr || !ToolLOS::IsOnMap(event))
        return;
    // A missing or invalid table on one leg stops the click here, before a start could be set or a
    // search begun.
    for (int leg = 0; leg < 3; ++leg) {
        const MapMovementTable* table = m_request.GetLegTable(leg);
        if (table == nullptr || !table->IsValid())
            return;
    }
    // Ctrl+click changes the selection in every mode, but the request is rebuilt only in modes 3
    // to 7. A miss keeps the request as it is.
    if (event.ctrl) {
        if (SelectUnitAt(event) && UsesUnit())
            InitFromUnit();
        return;
    }
    const FPPoint<std::int32_t> point = event.GetMapPoint();
    ToolSelections& selections = GetToolSelections();
    if (m_haveStart) {
        // A click on the start itself searches nothing and, in modes 0 to 2, leaves the tool
        // waiting for the end.
        if (point != m_request.GetStartPoint()) {
            if (!Search(point)) {
                QApplication::beep();
            } else {
                std::vector<FPPoint<std::int32_t>> route(m_route.GetPoints().begin(), m_route.GetPoints().end());
                selections.SetPathDisplay(route, m_grid);
                g_lastPathDuration = m_route.GetTravelTime(CPodFloat(GetEstimateSpeed(m_request)));
                GetToolSubject().Notify(kPathFoundCode, this);
            }
            // Modes 0 to 2 need a new start after the search, even a failed one. Modes 3 to 7 keep
            // theirs, so each further click tries another end.
            if (!UsesUnit())
                m_haveStart = false;
        }
    } else {
        selections.DeletePathDisplay();
        m_request.SetStartPoint(point).SetFirstWaypoint(point);
        m_haveStart = true;
    }
    ToolView::InvalidateAllViews();
}

void ToolPath::OnLeftDragEnd(const ToolEvent& event)
{
    // The end of a left drag counts as a click at the point of release.
    OnLeftClick(event);
}

void ToolPath::OnLeftDoubleClick(const ToolEvent&)
{
    SelectTool(ToolId::kArrow);
    ToolView::InvalidateAllViews();
}

std::int32_t ToolPath::GetCursorId() const
{
    return IsRightDragging() ? 3 : 6;
}
