#include "anim/GameAnimSelections.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimUnitHandler.h"
#include "anim/GameAnimWayPoint.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPSubject.h"
#include "foundation/ThreadResource.h"

#include <algorithm>

namespace
{
// Interface thread only, as all drawing.
GameAnimSelections::ToolStateReader g_selectionsReader = nullptr;
FPSubject* g_selectionsSubject = nullptr;
// The layers alive, to follow a selection installed after them.
std::vector<GameAnimSelections*> g_selectionsLayers;
bool g_wayPointDragging = false;
int32_t g_dragX = 0;
int32_t g_dragY = 0;

// The fewest rings kept as a picture where they cannot be kept as runs.
constexpr std::size_t kKeptRingsAtLeast = 24;
// The fewest links to subordinates drawn from a kept picture.
constexpr std::size_t kKeptLinksAtLeast = 2;
// The fewest waypoints whose routes are drawn from a kept picture.
constexpr std::size_t kKeptRouteWaypointsAtLeast = 8;
constexpr FPColor kSelectionsBlack(0x000000u);
constexpr FPColor kSelectionsBlue(0xFF0000u);
// Command links: to a subordinate, the superior and the plan's superior;
// each a dark 3-pixel line under a light 1-pixel one.
constexpr FPColor kSubordinateDark(0x206020u);
constexpr FPColor kSubordinateLight(0x40C040u);
constexpr FPColor kSuperiorDark(0x802020u);
constexpr FPColor kSuperiorLight(0xFF4040u);
constexpr FPColor kSecondDark(0x705656u);
constexpr FPColor kSecondLight(0x947070u);

bool SelectionsIsShown(const GameAnimForceObject& unit)
{
    const int32_t status = unit.GetData().GetStatus();
    return status == GameAnimForceObject::kShown || status == GameAnimForceObject::kShownWhenSelected;
}

bool SelectionsPassesFilter(const GameAnimForceObject& unit, const FPMapViewOptions* options)
{
    return options == nullptr || unit.PassesUnitFilter(*options);
}

void SelectionsDrawLink(GameAnimRefreshContext& context, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to, FPColor dark,
              FPColor light)
{
    context.DrawLine(from, to, dark, 3);
    context.DrawLine(from, to, light, 1);
}

// A supply line: along the route when the unit has one (then a blue line
// from its end to the unit), else straight from the unit to its base.
void SelectionsDrawSupplyLine(GameAnimRefreshContext& context, const FPPoint<int32_t>& unit, const FPPoint<int32_t>& base,
                    const std::vector<FPPoint<int32_t>>& route, FPColor colour)
{
    if (route.empty()) {
        SelectionsDrawLink(context, unit, base, kSelectionsBlack, colour);
        return;
    }
    context.DrawRouteInColour(route, colour);
    SelectionsDrawLink(context, route.back(), unit, kSelectionsBlack, kSelectionsBlue);
}
} // namespace

void GameAnimSelections::InstallToolState(ToolStateReader reader, FPSubject* selection)
{
    g_selectionsReader = reader;
    g_selectionsSubject = selection;
    for (GameAnimSelections* layer : g_selectionsLayers)
        layer->FollowSelection();
}

GameAnimSelections::ToolState GameAnimSelections::ReadToolState()
{
    ToolState state;
    if (g_selectionsReader != nullptr) {
        g_selectionsReader(state);
    } else {
        state.draggingWaypoints = g_wayPointDragging;
        state.dragOffset = FPPoint<int32_t>(g_dragX, g_dragY);
    }
    return state;
}

GameAnimForceObject* GameAnimSelections::GetFirstSelectedUnit()
{
    if (g_selectionsReader == nullptr)
        return nullptr;
    ToolState state;
    g_selectionsReader(state);
    return state.units.empty() ? nullptr : state.units.front();
}

void GameAnimSelections::NotifySelectionChanged()
{
    if (g_selectionsSubject != nullptr)
        g_selectionsSubject->Notify(kSelectionChangedCode, g_selectionsSubject);
}

void GameAnimSelections::SetWayPointDrag(bool dragging, int32_t dx, int32_t dy)
{
    g_wayPointDragging = dragging;
    g_dragX = dragging ? dx : 0;
    g_dragY = dragging ? dy : 0;
}

GameAnimSelections::GameAnimSelections(std::vector<GameAnimUnitHandler*> unitHandlers, GameAnimGameTaskHandler* orders,
                                       bool inGame)
    : m_unitHandlers(std::move(unitHandlers)), m_orders(orders), m_inGame(inGame)
{
    g_selectionsLayers.push_back(this);
    FollowSelection();
}

void GameAnimSelections::FollowSelection()
{
    // The tools' selection may come after the layers (or again after a
    // release): the layer observes whichever is installed.
    if (g_selectionsSubject != nullptr && !g_selectionsSubject->IsAttached(this))
        g_selectionsSubject->Attach(this);
}

GameAnimSelections::~GameAnimSelections()
{
    std::erase(g_selectionsLayers, this);
    StopObserving();
}

void GameAnimSelections::Update(int32_t code, void* data)
{
    std::unique_lock<ThreadResource> managed;
    if (GameAnimManager* manager = GetManager())
        managed = std::unique_lock<ThreadResource>(manager->GetLock());
    if (code == kMoveAppliedCode) {
        const ToolState state = ReadState();
        if (state.draggingUnits)
            for (GameAnimForceObject* unit : state.units)
                unit->ResetMotion();
        return;
    }
    if (code == kSelectionChangedCode) {
        // A unit just selected shows its routes and rings and every figure
        // of its record at once, also in a paused game, whose clock would
        // build them only when it runs again.
        for (GameAnimForceObject* unit : ReadState().units) {
            unit->CopyCompleteNow();
            if (unit->GetTaskRoutes().IsEmpty() || !unit->GetData().GetRingRanges().valid)
                unit->SyncFromModel(false);
        }
        return;
    }
    FPObserver::Update(code, data);
}

GameAnimSelections::ToolState GameAnimSelections::ReadState() const
{
    ToolState state = ReadToolState();
    // The objects' selected bytes tell too: the tools keep them in step with
    // their selection, and without the tools they are all there is.
    std::vector<GameAnimForceObject*> marked;
    for (const GameAnimUnitHandler* handler : m_unitHandlers)
        if (handler != nullptr)
            handler->CollectSelected(marked);
    for (GameAnimForceObject* unit : marked)
        if (std::find(state.units.begin(), state.units.end(), unit) == state.units.end())
            state.units.push_back(unit);
    const auto collect = [&state](const GameAnimTask::Routes& routes) {
        for (const auto& route : routes)
            for (const auto& waypoint : route->GetWaypoints()) {
                if (!waypoint->IsSelected())
                    continue;
                if (std::find(state.waypoints.begin(), state.waypoints.end(), waypoint.get()) == state.waypoints.end())
                    state.waypoints.push_back(waypoint.get());
                const bool objective = route->GetMode() == GameAnimTask::kObjectiveMode;
                state.kinds |= 1u << (objective ? kObjectiveWayPointKind : kWayPointsKind);
            }
    };
    if (m_orders != nullptr) {
        collect(m_orders->GetRoutes());
        collect(m_orders->GetObjectiveRoutes());
    }
    for (const GameAnimForceObject* unit : state.units)
        collect(unit->GetTaskRoutes().GetRoutes());
    // Units marked without the tools' selection: held as the player's own
    // units (kind 4) or as others' (kind 5) by the first.
    const uint32_t forceKinds = (1u << kForceKind) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << kForceAddedKind);
    if (!state.units.empty() && (state.kinds & forceKinds) == 0)
        state.kinds |= 1u << (state.units.front()->GetData().IsPlayerSide() ? kForceKind : 5);
    return state;
}

// ----- Links of the single selected unit -----

void GameAnimSelections::DrawThreatLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit)
{
    const FPPoint<int32_t> from = unit.GetDisplayLocation();
    for (const GameAnimForceData::Threat& threat : unit.GetData().GetVisibleThreats()) {
        const GameAnimForceObject* picture = threat.picture.Resolve();
        if (picture == nullptr || picture->GetData().GetStatus() != GameAnimForceObject::kShown)
            continue;
        const FPPoint<int32_t> to = picture->GetDisplayLocation();
        context.DrawLine(from, to, kSelectionsBlack, 5);
        context.DrawLine(from, to, BlackToRedGradient(threat.intensity), 3);
    }
}

void GameAnimSelections::DrawCommandLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit)
{
    const FPMapViewOptions* options = context.GetOptions();
    const GameAnimForceData& data = unit.GetData();
    const GameAnimForceData::Context& game = unit.GetContext();
    // The links follow the view's command level: the unit's children in the
    // group of that kind, falling back to the task's group, then the side's.
    int32_t level = options != nullptr ? options->GetCommandLevel() : 1;
    std::vector<GameAnimForceObject*> subordinates = data.GetSubordinatesOfKind(level, game);
    if (!data.HasGroupOfKind(level, game) || (subordinates.empty() && level == 6)) {
        level = 5;
        subordinates = data.GetSubordinatesOfKind(level, game);
    }
    if (subordinates.empty()) {
        level = 0;
        subordinates = data.GetSubordinatesOfKind(level, game);
    }
    if (data.GetStatus() != GameAnimForceObject::kShown)
        return;
    const FPPoint<int32_t> at = unit.GetDisplayLocation();
    std::vector<GameAnimForceObject*> linked;
    for (GameAnimForceObject* subordinate : subordinates)
        if (subordinate->GetData().GetStatus() == GameAnimForceObject::kShown && SelectionsPassesFilter(*subordinate, options)) {
            subordinate->DrawUnit(context);
            linked.push_back(subordinate);
        }
    // The links to the subordinates, from a picture kept while they and the
    // unit stand where they were: a wide line costs the painter many times
    // its pixels, paint after paint.
    std::vector<int32_t> ends = {at.x, at.y};
    for (const GameAnimForceObject* subordinate : linked) {
        const FPPoint<int32_t> from = subordinate->GetDisplayLocation();
        ends.insert(ends.end(), {from.x, from.y});
    }
    const auto drawLinks = [&ends](GameAnimRefreshContext& on) {
        const FPPoint<int32_t> to(ends[0], ends[1]);
        for (std::size_t i = 2; i + 1 < ends.size(); i += 2)
            SelectionsDrawLink(on, FPPoint<int32_t>(ends[i], ends[i + 1]), to, kSubordinateDark, kSubordinateLight);
    };
    if (linked.size() < kKeptLinksAtLeast) {
        m_linksPicture.reset();
        drawLinks(context);
    } else {
        context.DrawKeptPicture(m_linksPicture, ends, drawLinks);
    }
    struct Up {
        GameAnimForceObject* unit;
        FPColor dark;
        FPColor light;
    };
    const Up superiors[] = {{data.GetDisplaySuperior(level, game), kSuperiorDark, kSuperiorLight},
                            {data.GetPlanSuperior(), kSecondDark, kSecondLight}};
    for (const Up& up : superiors) {
        if (up.unit == nullptr || up.unit == &unit)
            continue;
        up.unit->DrawUnit(context);
        if (SelectionsPassesFilter(*up.unit, options))
            SelectionsDrawLink(context, up.unit->GetDisplayLocation(), at, up.dark, up.light);
    }
}

void GameAnimSelections::DrawSupplyLinks(GameAnimRefreshContext& context, GameAnimForceObject& unit)
{
    const FPMapViewOptions* options = context.GetOptions();
    const GameAnimForceData& data = unit.GetData();
    const FPPoint<int32_t> at = unit.GetDisplayLocation();
    const FPColor baseColour = GetLevelColour(data.GetSupplyState(), true);
    if (const GameAnimForceObject* base = data.GetBaseAnim())
        if (base->IsVisible() && SelectionsPassesFilter(*base, options))
            SelectionsDrawSupplyLine(context, at, base->GetDisplayLocation(), data.GetSupplyRoute(), baseColour);
    if (!data.IsBase())
        return;
    if (data.IsAtEntryPoint())
        SelectionsDrawSupplyLine(context, at, data.GetEntryPointLocation(), {}, baseColour);
    for (const int32_t id : data.GetDrawingUnits()) {
        const GameAnimForceObject* drawing =
            GameAnimForceData::Link{ScenRealForce::GetStaticClassID(), id}.Resolve();
        if (drawing == nullptr || drawing == &unit || !drawing->IsVisible() || !SelectionsPassesFilter(*drawing, options))
            continue;
        const GameAnimForceData& supplied = drawing->GetData();
        SelectionsDrawSupplyLine(context, drawing->GetDisplayLocation(), at, supplied.GetSupplyRoute(),
                       GetLevelColour(supplied.GetSupplyState(), false));
    }
}

// ----- Waypoints -----

bool GameAnimSelections::DrawSelectedWayPoints(GameAnimRefreshContext& context, const ToolState& state)
{
    const std::vector<GameAnimWayPoint*>& waypoints = state.waypoints;
    if (waypoints.empty())
        return false;
    const auto highlight = [&context](const GameAnimWayPoint& waypoint) {
        const int32_t mode = waypoint.GetRoute()->GetMode();
        for (const auto& leg : waypoint.GetData().legs) {
            if (leg.size() < 2)
                continue;
            if (mode == GameAnimTask::kOrderMode)
                context.DrawRouteYellow(leg);
            else if (mode == GameAnimTask::kUnitTaskMode)
                context.DrawRouteOlive(leg);
        }
    };
    // A route's first waypoint (or one without legs) highlights the legs
    // into the route's start; any other only its own.
    std::vector<const GameAnimTask*> routes;
    for (const GameAnimWayPoint* waypoint : waypoints) {
        if (waypoint->GetData().index == 0 || waypoint->GetData().legs.empty()) {
            if (std::find(routes.begin(), routes.end(), waypoint->GetRoute()) == routes.end())
                routes.push_back(waypoint->GetRoute());
        } else {
            highlight(*waypoint);
        }
    }
    for (const GameAnimTask* route : routes)
        if (!route->GetWaypoints().empty())
            highlight(*route->GetWaypoints().front());
    for (const GameAnimWayPoint* waypoint : waypoints) {
        const GameAnimTask* route = waypoint->GetRoute();
        if (route->GetMode() == GameAnimTask::kObjectiveMode) {
            context.DrawObjectiveCircle(waypoint->GetData());
        } else if (route->GetMode() == GameAnimTask::kOrderMode) {
            if (m_inGame)
                const_cast<GameAnimTask*>(route)->DrawFootprint(context, waypoint->GetData().location);
            else
                context.DrawFootprintCircle(waypoint->GetData(), route->GetData());
        }
    }
    GameAnimSetDrawOffset shift(context, -7, -8);
    for (const GameAnimWayPoint* waypoint : waypoints)
        context.DrawWaypointMarkerSelected(waypoint->GetData());
    if (state.draggingWaypoints) {
        const int zoom = context.GetZoomLevel();
        GameAnimSetDrawOffset dragged(context, state.dragOffset.x >> zoom, state.dragOffset.y >> zoom);
        for (const GameAnimWayPoint* waypoint : waypoints)
            context.DrawWaypointOutline(waypoint->GetData());
    }
    return true;
}

void GameAnimSelections::DrawRangeRings(GameAnimRefreshContext& context,
                                        const std::vector<GameAnimForceObject*>& units)
{
    std::vector<int32_t> rings;
    for (const GameAnimForceObject* unit : units)
        unit->AppendSelectedRangeRings(context, rings);
    if (rings.empty())
        return;
    // Kept as runs, even one unit's few rings cost less to write than to
    // draw; as a picture, a few cost less to draw than it costs to make.
    context.DrawKeptRings(m_ringsPicture, rings, 2, rings.size() >= 4 * kKeptRingsAtLeast);
}

void GameAnimSelections::DrawRoutes(GameAnimRefreshContext& context, const std::vector<GameAnimForceObject*>& units)
{
    // The units' routes as values: each unit's task routes, then each
    // unit's pending orders, as they are drawn.
    std::vector<int32_t> routes;
    std::size_t waypoints = 0;
    for (const GameAnimForceObject* unit : units) {
        const GameAnimTask::Routes& tasks = unit->GetTaskRoutes().GetRoutes();
        routes.push_back(static_cast<int32_t>(tasks.size()));
        for (const auto& route : tasks) {
            route->AppendLegsAndMarkers(routes);
            waypoints += route->GetWaypoints().size();
        }
    }
    if (m_orders != nullptr)
        for (const GameAnimForceObject* unit : units)
            waypoints += m_orders->AppendTasksOfForce(unit->GetForce(), routes);
    const auto draw = [this, &units](GameAnimRefreshContext& on) {
        for (GameAnimForceObject* unit : units)
            unit->DrawTaskRoutes(on);
        if (m_orders != nullptr)
            for (GameAnimForceObject* unit : units)
                m_orders->DrawTasksOfForce(unit->GetForce(), on);
    };
    // A few legs and markers, their curves kept, cost less to draw than
    // their picture costs to make.
    if (waypoints < kKeptRouteWaypointsAtLeast) {
        m_routesPicture.reset();
        draw(context);
        return;
    }
    context.DrawKeptPicture(m_routesPicture, routes, draw);
}

bool GameAnimSelections::Draw(GameAnimRefreshContext& context)
{
    FollowSelection();
    const FPMapViewOptions* options = context.GetOptions();
    const auto shows = [options](FPMapViewOptions::Switch which) {
        return options == nullptr || options->GetSwitch(which);
    };
    const ToolState state = ReadState();
    bool drawn = false;
    // 1. The side's victory objectives, under the selected units.
    if (m_orders != nullptr && shows(FPMapViewOptions::kVictoryObjectivesSwitch)) {
        m_orders->DrawObjectives(context);
        drawn = !m_orders->GetObjectiveRoutes().empty();
    }
    std::vector<GameAnimForceObject*> selected;
    for (GameAnimForceObject* unit : state.units)
        if (unit != nullptr && SelectionsIsShown(*unit))
            selected.push_back(unit);
    const bool lineOfSightTool = state.activeTool == kUnitToUnitLOSTool;
    // 2. The units, with their links or rings.
    if (!selected.empty() && shows(FPMapViewOptions::kUnitsShownSwitch)) {
        const int zoom = context.GetZoomLevel();
        const int dx = state.draggingUnits ? state.dragOffset.x >> zoom : 0;
        const int dy = state.draggingUnits ? state.dragOffset.y >> zoom : 0;
        GameAnimSetDrawOffset dragged(context, dx, dy);
        const int32_t lines = options != nullptr ? options->GetDisplayLines() : 0;
        const bool single = m_inGame && selected.size() == 1 &&
                            (state.HasSelection(kForceKind) || state.HasSelection(kForceAddedKind)) &&
                            (lines != 2 || lineOfSightTool);
        if (single) {
            GameAnimForceObject& unit = *selected.front();
            if (lineOfSightTool)
                DrawThreatLinks(context, unit);
            else if (lines == 0)
                DrawCommandLinks(context, unit);
            else if (lines == 1)
                DrawSupplyLinks(context, unit);
            unit.DrawUnit(context, GameAnimForceObject::ReadViewSettings(options), 0);
            DrawRangeRings(context, {&unit});
        } else {
            for (GameAnimForceObject* unit : selected)
                unit->DrawUnit(context, GameAnimForceObject::ReadViewSettings(options), 0);
            if (options == nullptr || options->GetUnitDetailsShown())
                DrawRangeRings(context, selected);
        }
        drawn = true;
    }
    // 3. Routes over the units, when the view shows objectives.
    if (shows(FPMapViewOptions::kObjectivesSwitch) && !lineOfSightTool) {
        for (GameAnimForceObject* unit : selected)
            drawn = drawn || !unit->GetTaskRoutes().IsEmpty();
        DrawRoutes(context, selected);
    } else {
        m_routesPicture.reset();
    }
    // 4. The selected waypoints.
    const bool objectivePoints =
        options == nullptr || (options->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch) &&
                               state.HasSelection(kObjectiveWayPointKind));
    const bool orderPoints = options == nullptr || (options->GetSwitch(FPMapViewOptions::kObjectivesSwitch) &&
                                                    state.HasSelection(kWayPointsKind) &&
                                                    !state.HasSelection(kObjectiveWayPointKind));
    if (!lineOfSightTool && (objectivePoints || orderPoints))
        drawn = DrawSelectedWayPoints(context, state) || drawn;
    return drawn;
}
