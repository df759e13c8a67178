/*
 * Builds and draws one route on the map. A refresh copies the task or order into the snapshot, a
 * rebuild turns its waypoints into markers and legs, and drawing then works from those copies
 * alone. The first leg starts at the predecessors' locations, so their data must be refreshed and
 * SetPredecessors called before RebuildWaypoints runs. The clock given to SetClock feeds the tests
 * for shown, active and pending. A route that follows the unit's planned path stores it whole on
 * waypoint 0 and leaves the later waypoints without legs.
 */
#include "anim/GameAnimTask.h"

#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimWayPoint.h"

#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"

#include "foundation/FPPolarCoord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kLeftEchelon = 6;
constexpr int32_t kRightEchelon = 7;
constexpr FPColor kFootprintYellow(0x00FFFFu);

// The planned route of the unit's current task when it ends at the point;
// empty otherwise.
std::vector<FPPoint<int32_t>> PlannedRouteTo(const ScenRealForce* force, const FPPoint<int32_t>& end)
{
    std::vector<FPPoint<int32_t>> route;
    const ScenTask* current = force != nullptr ? force->GetTask() : nullptr;
    if (current == nullptr || !current->HasRoute())
        return route;
    const auto& points = current->GetRoutePoints();
    // Fewer than two points make no line, and the size test also keeps the index of the last point
    // valid. The end must match exactly: a unit still busy with another task may have a path that
    // leads elsewhere.
    if (points.GetSize() < 2 || points[points.GetSize() - 1] != end)
        return route;
    route.assign(points.begin(), points.end());
    return route;
}

}  // namespace

GameAnimTask::GameAnimTask(int32_t mode, int32_t taskKey) : m_mode(mode), m_taskKey(taskKey) {}

GameAnimTask::~GameAnimTask()
{
    // Sent from the destructor's body, while the members still exist, so a listener can still read
    // the route it is letting go of.
    Notify(kDestroyedCode, this);
}

void GameAnimTask::RefreshData(const ScenTask& task)
{
    m_data.CopyFromScenTask(task);
}

void GameAnimTask::RefreshData(const GameTask& order)
{
    m_data.CopyFromGameTask(order);
}

void GameAnimTask::SetClock(FPDateTime now, bool gameOver)
{
    m_now = now;
    m_gameOver = gameOver;
}

bool GameAnimTask::IsShown() const
{
    if (m_gameOver)
        return true;
    // The end minute itself still counts: a task ending at 10:00 is shown at 10:00 and gone at
    // 10:01.
    if (m_now > m_data.GetEndTime())
        return false;
    if (IsScenarioTask() && m_data.GetTaskClass() == GameAnimTaskData::kSideTaskClass)
        return m_now >= m_data.GetStartTime();
    return m_data.GetStatus() != GameAnimTaskData::kAbandoned;
}

bool GameAnimTask::IsActive() const
{
    if (!IsScenarioTask() || m_data.GetTaskClass() != GameAnimTaskData::kSideTaskClass)
        return true;
    return !m_gameOver && m_data.GetActivationTime() <= m_now && m_now <= m_data.GetEndTime();
}

bool GameAnimTask::IsPending() const
{
    return m_data.GetForceID() != 0 && m_data.GetEndTime() > m_now && m_data.GetTaskType() != kEstabTaskHold;
}

bool GameAnimTask::StartsLater(const GameAnimTask& a, const GameAnimTask& b)
{
    if (a.m_data.GetStartTime() != b.m_data.GetStartTime())
        return a.m_data.GetStartTime() > b.m_data.GetStartTime();
    // The key settles the order when starts are equal, and a route never sorts before itself, as
    // std::sort requires.
    return a.m_taskKey < b.m_taskKey;
}

// Looks only at entries after index, which start no later because the list is sorted by
// StartsLater; an unsorted list could miss candidates. More than one route can come back when
// several end at the same time.
void GameAnimTask::FindPredecessors(std::size_t index, const Routes& sorted, Routes& out)
{
    out.clear();
    if (index >= sorted.size())
        return;
    const GameAnimTask& route = *sorted[index];
    const int32_t force = route.m_data.GetForceID();
    const FPDateTime start = route.m_data.GetStartTime();
    bool exact = false;
    FPDateTime latestEnd;
    for (std::size_t j = index + 1; j < sorted.size(); ++j) {
        const std::shared_ptr<GameAnimTask>& other = sorted[j];
        if (other->m_data.GetForceID() != force)
            continue;
        const FPDateTime end = other->m_data.GetEndTime();
        // An exact follow-on wins over anything gathered so far. With a start of 10:00, others
        // ending 08:00 and 09:30 leave only the 09:30 one; if one ending 09:59 turns up, the list
        // is cleared for it, and from then on only further 09:59 ends are added.
        if (start == end + FPDuration(1)) {
            if (!exact)
                out.clear();
            exact = true;
            out.push_back(other);
        } else if (!exact && start > end) {
            if (out.empty() || end > latestEnd) {
                out.clear();
                latestEnd = end;
                out.push_back(other);
            } else if (end == latestEnd) {
                out.push_back(other);
            }
        }
    }
}

void GameAnimTask::ResizeWaypoints(std::size_t count)
{
    // Surplus waypoints go from the end and the rest stay the same objects, so pointers to them
    // survive a rebuild. Growing must not use resize, which would add null pointers.
    if (m_waypoints.size() > count)
        m_waypoints.resize(count);
    while (m_waypoints.size() < count)
        m_waypoints.push_back(std::make_unique<GameAnimWayPoint>(this));
}

void GameAnimTask::BuildFirstLegs(GameAnimWayPoint& first, const std::vector<FPPoint<int32_t>>& planned,
                                  const FPPoint<int32_t>& start, bool hasStart)
{
    GameAnimWayPointData& data = first.GetData();
    m_routeDrawn = false;
    // Predecessors outrank the planned route, since this task sets out from where they end. There
    // is one leg per predecessor, so routes ending together all join here.
    if (!m_predecessors.empty()) {
        for (const std::shared_ptr<GameAnimTask>& predecessor : m_predecessors)
            data.legs.push_back({predecessor->m_data.GetLocation(), data.location});
        return;
    }
    // The planned route already reaches the last waypoint, so the flag tells the callers to add no
    // legs for waypoints 1 and up.
    if (!planned.empty()) {
        data.legs.push_back(planned);
        m_routeDrawn = true;
        return;
    }
    if (hasStart)
        data.legs.push_back({start, data.location});
}

GameAnimWayPointData& GameAnimTask::ResetWaypointData(std::size_t index)
{
    GameAnimWayPointData& data = m_waypoints[index]->GetData();
    // Clearing also drops the legs of the last rebuild; the rebuilds only append, so without this
    // the old legs would pile up.
    data = GameAnimWayPointData();
    data.routeMode = m_mode;
    data.index = static_cast<int32_t>(index);
    return data;
}

void GameAnimTask::RebuildWaypoints(const ScenTask& task, int32_t legMode, const ScenBaseForce* from)
{
    const auto count = static_cast<std::size_t>(task.GetWaypointCount());
    ResizeWaypoints(count);
    const ScenRealForce* force = task.GetForce();
    const bool defend = task.GetType() == kEstabTaskDefend;
    // The planned route counts only for the unit's own route, drawn from the unit.
    std::vector<FPPoint<int32_t>> planned;
    if (legMode == kPlannedRouteLegs && from == nullptr && count > 0)
        planned = PlannedRouteTo(force, task.GetLocation());
    const ScenBaseForce* startUnit = from != nullptr ? from : force;
    m_routeDrawn = false;
    for (std::size_t i = 0; i < count; ++i) {
        GameAnimWayPointData& data = ResetWaypointData(i);
        data.markerCode = i + 1 < count ? GameAnimWayPointData::kPlainWaypointMarker : task.GetType();
        data.location = task.GetWaypoint(static_cast<int32_t>(i));
        // An objective's selected waypoint is ringed by the task's area; a
        // held one takes the held marker.
        if (m_mode == kObjectiveMode) {
            const GameAnimObjectiveData& objective = m_data.GetObjectiveData();
            data.objectiveRadius = objective.Radius != 0 ? objective.Radius : task.GetRadius();
            data.objectiveFlag = objective.ObjectiveFlag != 0;
        }
        if (defend)
            continue;
        if (i == 0) {
            BuildFirstLegs(*m_waypoints[i], planned, startUnit != nullptr ? startUnit->GetLocation() : data.location,
                           startUnit != nullptr);
        } else if (!m_routeDrawn) {
            data.legs.push_back({m_waypoints[i - 1]->GetData().location, data.location});
        }
    }
}

void GameAnimTask::RebuildWaypoints(const GameTask& order, const ScenTask* mirror)
{
    std::vector<FPPoint<int32_t>> points(order.GetWaypoints().begin(), order.GetWaypoints().end());
    // The waypoints the unit has passed are gone from the task it carries out.
    if (points.size() > 1 && !m_waypoints.empty() && mirror != nullptr && mirror->GetWaypointCount() > 0) {
        const FPPoint<int32_t> first = mirror->GetFirstWaypoint();
        // Points before the first match with the mirror's first waypoint are dropped: with A, B, C
        // in the order and B first in the mirror, j is 1 and B, C remain. With no match nothing is
        // dropped. A route without waypoints yet skips this, so its first build keeps every point.
        for (std::size_t j = 0; j < points.size(); ++j) {
            if (points[j] == first) {
                points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
        }
    }
    const std::size_t count = points.size();
    ResizeWaypoints(count);
    const ScenRealForce* force = order.GetForce();
    // Copied so that Draw can place the name without touching the unit; an empty name means no
    // label.
    m_takerName = force != nullptr ? force->GetName() : std::string();
    m_takerLocation = force != nullptr ? force->GetLocation() : FPPoint<int32_t>();
    const int32_t type = order.GetType();
    std::vector<FPPoint<int32_t>> planned;
    if (count > 0)
        planned = PlannedRouteTo(force, points.back());
    m_routeDrawn = false;
    for (std::size_t i = 0; i < count; ++i) {
        GameAnimWayPointData& data = ResetWaypointData(i);
        // An attack with three waypoints gets plain, form-up and attack markers; with only one it
        // gets just the attack marker.
        if (i + 1 == count)
            data.markerCode = type;
        else if (i + 2 == count && (type == kEstabTaskAttack || type == kEstabTaskProbe))
            data.markerCode = GameAnimWayPointData::kFormUpMarker;
        else
            data.markerCode = GameAnimWayPointData::kPlainWaypointMarker;
        data.location = points[i];
        if (i == 0) {
            BuildFirstLegs(*m_waypoints[i], planned, force != nullptr ? force->GetLocation() : data.location,
                           force != nullptr);
        } else if (!m_routeDrawn) {
            data.legs.push_back({m_waypoints[i - 1]->GetData().location, data.location});
        }
    }
}

bool GameAnimTask::Draw(GameAnimRefreshContext& context)
{
    if (m_mode != kObjectiveMode)
        DrawLegs(context);
    DrawMarkers(context);
    // Named where the units are (16 metres a pixel and closer); further out
    // the names of many orders would bury the icons around their ends.
    // An order that ends where its unit stands (a defence in place) leaves
    // the name to the unit's icon, which carries it already.
    const int zoom = context.GetZoomLevel();
    if (m_mode == kOrderMode && !m_waypoints.empty() && !m_takerName.empty() && zoom <= kMaxTakerLabelZoom) {
        const FPPoint<int32_t>& end = m_waypoints.back()->GetData().location;
        // Each zoom level halves the pixels: at zoom 4, 500 metres is 500 >> 4 = 31 pixels, under
        // the limit of 32, and 512 metres is just enough. The 64-bit difference cannot overflow,
        // and a negative zoom is taken as 0 because shifting by a negative count is undefined.
        const auto pixels = [zoom](int32_t from, int32_t to) {
            return (std::abs(static_cast<int64_t>(to) - from) >> std::max(zoom, 0));
        };
        if (pixels(m_takerLocation.x, end.x) >= kTakerLabelNearPixels ||
            pixels(m_takerLocation.y, end.y) >= kTakerLabelNearPixels)
            context.DrawRouteLabel(end, m_takerName);
    }
    return IsShown() && !m_waypoints.empty();
}

void GameAnimTask::DrawLegs(GameAnimRefreshContext& context)
{
    for (const auto& waypoint : m_waypoints)
        if (!waypoint->IsSelected())
            waypoint->DrawLeg(context);
}

void GameAnimTask::DrawMarkers(GameAnimRefreshContext& context)
{
    for (const auto& waypoint : m_waypoints)
        if (!waypoint->IsSelected())
            waypoint->DrawMarker(context);
}

void GameAnimTask::AppendLegsAndMarkers(std::vector<int32_t>& out) const
{
    // Counts go before each list, so that no two routes give the same values.
    out.insert(out.end(), {m_mode, IsShown() ? 1 : 0, static_cast<int32_t>(m_waypoints.size())});
    for (const auto& waypoint : m_waypoints) {
        const GameAnimWayPointData& data = waypoint->GetData();
        // Selected waypoints are skipped in drawing, so selection has to change the values too.
        // One waypoint with one straight leg appends 6 + 1 + 4 = 11 values after the route's 3.
        out.insert(out.end(), {waypoint->IsSelected() ? 1 : 0, data.markerCode, data.GetMarkerStyle(), data.location.x,
                               data.location.y, static_cast<int32_t>(data.legs.size())});
        for (const auto& leg : data.legs) {
            out.push_back(static_cast<int32_t>(leg.size()));
            for (const FPPoint<int32_t>& point : leg)
                out.insert(out.end(), {point.x, point.y});
        }
    }
}

void GameAnimTask::DrawFootprint(GameAnimRefreshContext& context, const FPPoint<int32_t>& point)
{
    const int32_t width = m_data.GetShownFrontage();
    const int32_t depth = m_data.GetShownDepth();
    const int32_t split = m_data.GetDepthSplit();
    // Despite the name, this is the share of the width on the left of the point: half by default,
    // about 340 of 400 for a left echelon and about 60 for a right one.
    int32_t half = width / 2;
    if (m_data.GetFormationType() == kLeftEchelon)
        half = (CPodFloat(width) * CPodFloat(0.85)).ToInt();
    else if (m_data.GetFormationType() == kRightEchelon)
        half = (CPodFloat(width) * CPodFloat(0.15)).ToInt();
    const int32_t rest = width - half;
    const CPodFloat facing = m_data.GetShownFacing();
    const CPodFloat quarter = CPodFloat(M_PI / 2);
    const auto offset = [](CPodFloat bearing, int32_t length) {
        return FPPoint<int32_t>(FPPolarCoord<int32_t>(bearing, length));
    };
    const auto add = [](FPPoint<int32_t> a, FPPoint<int32_t> b) { return FPPoint<int32_t>(a.x + b.x, a.y + b.y); };
    const auto sub = [](FPPoint<int32_t> a, FPPoint<int32_t> b) { return FPPoint<int32_t>(a.x - b.x, a.y - b.y); };
    const FPPoint<int32_t> forward = offset(facing, split);
    const FPPoint<int32_t> back = offset(facing, depth - split);
    const FPPoint<int32_t> left = offset(facing + quarter, half);
    const FPPoint<int32_t> right = offset(facing + quarter, rest);
    const FPPoint<int32_t> backLeft = add(sub(point, back), left);
    const FPPoint<int32_t> frontLeft = add(add(point, forward), left);
    const FPPoint<int32_t> frontRight = sub(add(point, forward), right);
    const FPPoint<int32_t> backRight = sub(sub(point, back), right);
    GameAnimPackedPoints outline;
    // The four corners alone give three edges, leaving the back open; starting at the back right
    // corner as well adds the fourth.
    if (m_data.IsClosedFootprint())
        outline.push_back(GameAnimPackedPoint::Make(backRight.x, backRight.y, false));
    for (const FPPoint<int32_t>& corner : {backLeft, frontLeft, frontRight, backRight})
        outline.push_back(GameAnimPackedPoint::Make(corner.x, corner.y, false));
    context.DrawLines(outline, kFootprintYellow, 2);
}
