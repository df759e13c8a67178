// The small questions planners, units, supply and the victory conditions ask
// a side: is anything near a point or a route, how far is the nearest held
// cell or unit, which condition belongs to a task. None changes the side.

#include "app/GameDocument.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPRect.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenKnownEnemyIndex.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenOwnForceIndex.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include "intel/ScenSideIntel.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::int32_t kScenTaskAssault = 7;
// A sighting older than this is not an enemy seen now.
constexpr std::uint32_t kScenFreshSightingMinutes = 10;
const CPodFloat kScenWellKnownValue = CPodFloat(0.5);

FPDateTime ScenQueryNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool ScenQueryIsRouting(const ScenBaseForce& force)
{
    const std::int32_t status = force.GetRoutStatus();
    return status == kScenRoutRouting || status == kScenRoutRoutRecovery;
}

// Minutes from the time to now; 0 for a time not before now.
std::uint32_t ScenQueryMinutesSince(FPDateTime time, FPDateTime now)
{
    return time < now ? (now - time).GetMinutes() : 0;
}

// The walk shared by the two route queries: the first route point between
// first and last (inclusive) that the unit at location with the footprint
// radius stands by; close tells whether it is within margin of from.
bool ScenQueryStandsByRoute(const FPRouteOutput& route, std::int32_t first, std::int32_t last, std::int32_t reach,
                            bool aheadOnly, const FPPoint<std::int32_t>& from, std::int32_t margin,
                            const FPPoint<std::int32_t>& location, std::int32_t radius, bool& close)
{
    const auto& points = route.GetPoints();
    const std::int32_t count = static_cast<std::int32_t>(points.size());
    const std::int32_t begin = std::max(first, 0);
    const std::int32_t end = std::min(last, count - 1);
    const std::int64_t within = std::int64_t{reach} + margin + radius;
    const std::int32_t near = static_cast<std::int32_t>(std::clamp<std::int64_t>(within, INT32_MIN, INT32_MAX));
    for (std::int32_t i = begin; i <= end; ++i) {
        const FPPoint<std::int32_t>& point = points[static_cast<std::size_t>(i)];
        if (point == from || location.IsFartherThan(point, near))
            continue;
        if (aheadOnly && !IsAheadOnBearing(from.BearingTo(point), from, location))
            continue;
        close = location.DistanceTo(from) < std::int64_t{margin} + radius;
        return true;
    }
    return false;
}
} // namespace

bool ScenSide::IsKnownEnemyWithinRange(const FPPoint<std::int32_t>& point, std::int32_t range) const
{
    return std::any_of(m_knownEnemies.begin(), m_knownEnemies.end(), [&](const CPodIDPtr<ScenIntelEnemyForce>& entry) {
        const ScenIntelEnemyForce* picture = entry.Get();
        return picture != nullptr && picture->IsOnMap() && !ScenQueryIsRouting(*picture) &&
               !picture->GetLocation().IsFartherThan(point, range);
    });
}

bool ScenSide::IsOwnForceWithinRange(const FPPoint<std::int32_t>& point, std::int32_t range) const
{
    const auto steadyNear = [&point, range](const ScenRealForce* force) {
        return force != nullptr && force->IsOnMap() && !ScenQueryIsRouting(*force) &&
               !force->GetLocation().IsFartherThan(point, range);
    };
    if (!IsOwnForceListFiled())
        return std::any_of(m_forces.begin(), m_forces.end(),
                           [&](const CPodIDPtr<ScenRealForce>& entry) { return steadyNear(entry.Get()); });
    // The filing hands back every unit on the map within range, and more:
    // the test chooses, so the answer is the walk's.
    std::vector<std::int32_t>& positions = m_ownForcePositions;
    positions.clear();
    GetOwnForceIndex().CollectPlacedNear(point, range, positions);
    return std::any_of(positions.begin(), positions.end(), [&](std::int32_t position) {
        return steadyNear(m_forces[static_cast<std::size_t>(position)].Get());
    });
}

bool ScenSide::ForEachKnownEnemyNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                                     const std::function<bool(const ScenIntelEnemyForce*)>& visit) const
{
    // A short list costs less to walk than to file; the filing pays once a
    // side knows of many enemies, most of them far from any one unit.
    constexpr std::size_t kFiledFrom = 64;
    if (m_knownEnemies.size() < kFiledFrom) {
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies)
            if (visit(entry.Get()))
                return true;
        return false;
    }
    std::vector<std::int32_t> positions;
    const_cast<ScenSide*>(this)->GetKnownEnemyIndex().CollectPlacedNear(point, range, positions);
    for (const std::int32_t position : positions)
        if (visit(m_knownEnemies[static_cast<std::size_t>(position)].Get()))
            return true;
    return false;
}

bool ScenSide::IsKnownEnemyWithin(const ScenRealForce* force, std::int32_t range, FPPoint<std::int32_t> point) const
{
    if (point == FPNullPoint) {
        if (force == nullptr)
            return false;
        point = force->GetLocation();
    }
    const FPDateTime now = ScenQueryNow();
    // Every unit asks this each minute of a battle: the place is tested
    // first, so that the pictures out of range, most of a large battle's,
    // cost no look at their report's age or their real unit. The tests only
    // read, so their order changes no answer.
    const auto assaultsNear = [&](const ScenIntelEnemyForce* picture) {
        if (picture == nullptr || picture->GetLocation().IsFartherThan(point, range) ||
            picture->GetInfoAgeBand() != 0)
            return false;
        const ScenRealForce* real = picture->GetRealForce();
        if (real == nullptr || !real->IsOnMap() || picture->GetTaskType() != kScenTaskAssault)
            return false;
        if (picture->GetRoutStatus() != kScenRoutNormal && picture->GetRoutStatus() != kScenRoutHalted)
            return false;
        return ScenQueryMinutesSince(picture->GetLastSeenTime(), now) <= kScenFreshSightingMinutes;
    };
    return ForEachKnownEnemyNear(point, range, assaultsNear);
}

bool ScenSide::FindOwnForceNearRoute(const FPRouteOutput* route, std::int32_t first, std::int32_t last,
                                     std::int32_t reach, bool aheadOnly, const FPPoint<std::int32_t>& from,
                                     std::int32_t margin, bool* close) const
{
    bool isClose = false;
    bool found = false;
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        const ScenRealForce* force = entry.Get();
        if (force == nullptr || !force->IsOnMap() || ScenQueryIsRouting(*force))
            continue;
        if (force->GetLocation() == from) {
            isClose = true;
            found = true;
            break;
        }
        if (route != nullptr && ScenQueryStandsByRoute(*route, first, last, reach, aheadOnly, from, margin,
                                                       force->GetLocation(), force->GetRadius(), isClose)) {
            found = true;
            break;
        }
    }
    if (close != nullptr)
        *close = found && isClose;
    return found;
}

bool ScenSide::IsKnownEnemyNearRoute(const FPRouteOutput* route, std::int32_t first, std::int32_t last,
                                     std::int32_t reach, bool aheadOnly, const FPPoint<std::int32_t>& from,
                                     std::int32_t margin) const
{
    if (route == nullptr)
        return false;
    const FPDateTime now = ScenQueryNow();
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        const ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || picture->GetInfoAgeBand() != 0)
            continue;
        const ScenRealForce* real = picture->GetRealForce();
        if (real == nullptr || !real->IsOnMap() || picture->GetIntelQuality() <= kScenWellKnownValue)
            continue;
        // Seen later than ten minutes ago: a sighting exactly ten old is not.
        if (ScenQueryMinutesSince(picture->GetLastSeenTime(), now) >= kScenFreshSightingMinutes ||
            ScenQueryIsRouting(*picture))
            continue;
        bool close = false;
        if (ScenQueryStandsByRoute(*route, first, last, reach, aheadOnly, from, margin, picture->GetLocation(),
                                   picture->GetRadius(), close))
            return true;
    }
    return false;
}

bool ScenSide::RoutePassesNearDelayTask(const FPRouteOutput* route, std::int32_t passMargin, std::int32_t endMargin)
{
    if (route == nullptr || route->GetPoints().empty())
        return false;
    const FPPoint<std::int32_t> end = route->GetPoints()[route->GetPoints().size() - 1];
    for (const CPodIDPtr<ScenTask>& entry : m_delayTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        const FPPoint<std::int32_t> start = task->GetDelayStartPoint();
        const std::int64_t spread = (std::int64_t{task->GetFrontage()} + task->GetDepth()) / 4;
        const auto clampDistance = [](std::int64_t value) {
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
        };
        if (end.IsFartherThan(start, clampDistance(endMargin + spread)) &&
            route->PassesWithin(start, clampDistance(passMargin + spread)))
            return true;
    }
    return false;
}

bool ScenSide::RoutePassesNearOffensiveTask(const ScenRealForce* force, const FPRouteOutput* route,
                                            std::int32_t clearance, FPPoint<std::int32_t> from,
                                            std::int32_t exclusionRange) const
{
    if (route == nullptr)
        return false;
    for (const CPodVector<CPodIDPtr<ScenTask>>* list : {&m_fupReorgTasks, &m_offensiveTasks})
        for (const CPodIDPtr<ScenTask>& entry : *list) {
            const ScenTask* task = entry.Get();
            if (task == nullptr)
                continue;
            const ScenForceGroup* group = task->GetForceGroup();
            if (group != nullptr && force != nullptr && group->ContainsForce(const_cast<ScenRealForce*>(force)))
                continue;
            const FPPoint<std::int32_t> location = task->GetLocation();
            if (from != FPNullPoint && (from == location || !from.IsFartherThan(location, exclusionRange)))
                continue;
            const std::int64_t spread = (std::int64_t{task->GetFrontage()} + task->GetDepth()) / 4 + clearance;
            if (route->PassesWithin(location,
                                    static_cast<std::int32_t>(std::clamp<std::int64_t>(spread, INT32_MIN, INT32_MAX))))
                return true;
        }
    return false;
}

bool ScenSide::IsNearOffensiveTask(const FPPoint<std::int32_t>& point, std::int32_t extra) const
{
    return std::any_of(m_offensiveTasks.begin(), m_offensiveTasks.end(), [&](const CPodIDPtr<ScenTask>& entry) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            return false;
        const std::int64_t within = std::int64_t{extra} + task->GetFrontage() / 2;
        return !task->GetLocation().IsFartherThan(
            point, static_cast<std::int32_t>(std::clamp<std::int64_t>(within, INT32_MIN, INT32_MAX)));
    });
}

bool ScenSide::IsCellNearOffensiveTask(const FPPoint<std::int32_t>& point, const std::vector<GridLoc>* cells) const
{
    const GridLoc centre(point);
    const ScenSideIntel& intel = *m_intel;
    for (std::int32_t column = centre.column - 1; column <= centre.column + 1; ++column)
        for (std::int32_t row = centre.row - 1; row <= centre.row + 1; ++row) {
            const GridLoc cell(column, row);
            if (!intel.IsInside(cell) || !IsNearOffensiveTask(cell.GetCentre(), GridLoc::GetHalfDiagonal()))
                continue;
            if (cells != nullptr && intel.IsNearAnyCell(cell, *cells))
                continue;
            return true;
        }
    return false;
}

bool ScenSide::IsPathInEnemyControl(const std::vector<FPPoint<std::int32_t>>& points) const
{
    return std::any_of(points.begin(), points.end(), [this](const FPPoint<std::int32_t>& point) {
        const std::int32_t value = GetControlValueAt(point);
        return value == kControlEnemyNow || value == kControlEnemyEarlier;
    });
}

bool ScenSide::IsPointInAnyRect(const std::vector<FPRect<std::int32_t>>& rects, const FPPoint<std::int32_t>& point)
{
    return std::any_of(rects.begin(), rects.end(),
                       [&](const FPRect<std::int32_t>& rect) { return rect.Contains(point); });
}

namespace
{
// The nearest centre of a cell the test accepts, over the square of cells
// around the point (lower edges inclusive, upper exclusive). The answer is the
// smallest whole distance below maxRange whichever order the cells are taken
// in, so the square is searched in rings outward from the point's cell and
// the search stops at the first ring whose every cell lies at least the best
// distance away along one axis: such cells could not be taken.
template <class Accepts>
std::int32_t ScenSideNearestCellCentre(const CPodVector<unsigned char>& grid, std::int32_t width, std::int32_t height,
                                       const FPPoint<std::int32_t>& point, std::int32_t maxRange, Accepts accepts)
{
    const std::int64_t cellSize = ScenSide::GetControlGridCellSize();
    const std::int64_t cells = maxRange / cellSize;
    const std::int64_t centreColumn = point.x / cellSize;
    const std::int64_t centreRow = point.y / cellSize;
    const std::int64_t firstColumn = std::max<std::int64_t>(0, centreColumn - cells);
    const std::int64_t endColumn = std::min<std::int64_t>(width, centreColumn + cells);
    const std::int64_t firstRow = std::max<std::int64_t>(0, centreRow - cells);
    const std::int64_t endRow = std::min<std::int64_t>(height, centreRow + cells);
    std::int32_t best = maxRange;
    if (firstColumn >= endColumn || firstRow >= endRow)
        return best;
    const auto take = [&](std::int64_t column, std::int64_t row) {
        const FPPoint<std::int32_t> centre(static_cast<std::int32_t>(column * cellSize + cellSize / 2),
                                           static_cast<std::int32_t>(row * cellSize + cellSize / 2));
        if (centre.IsWithinDistance(point, best))
            best = centre.DistanceTo(point);
    };
    // A stretch of one row, its columns already clipped to the square.
    const auto visitRow = [&](std::int64_t row, std::int64_t left, std::int64_t right) {
        if (row < firstRow || row >= endRow)
            return;
        const unsigned char* values = grid.data() + row * width;
        for (std::int64_t column = left; column <= right; ++column)
            if (accepts(values[column]))
                take(column, row);
    };
    // A stretch of one column, its rows already clipped to the square.
    const auto visitColumn = [&](std::int64_t column, std::int64_t top, std::int64_t bottom) {
        if (column < firstColumn || column >= endColumn)
            return;
        for (std::int64_t row = top; row <= bottom; ++row)
            if (accepts(grid[static_cast<std::size_t>(row * width + column)]))
                take(column, row);
    };
    // The rings that can hold a cell of the square.
    const std::int64_t lastRing = std::max(
        {centreColumn - firstColumn, endColumn - 1 - centreColumn, centreRow - firstRow, endRow - 1 - centreRow});
    for (std::int64_t ring = 0; ring <= lastRing; ++ring) {
        // Every cell of this ring and beyond is more than (ring - 1) cells
        // away along one axis, wherever the point lies in its cell.
        if ((ring - 1) * cellSize >= best)
            break;
        const std::int64_t left = std::max(firstColumn, centreColumn - ring);
        const std::int64_t right = std::min(endColumn - 1, centreColumn + ring);
        visitRow(centreRow - ring, left, right);
        if (ring == 0)
            continue;
        visitRow(centreRow + ring, left, right);
        const std::int64_t top = std::max(firstRow, centreRow - ring + 1);
        const std::int64_t bottom = std::min(endRow - 1, centreRow + ring - 1);
        visitColumn(centreColumn - ring, top, bottom);
        visitColumn(centreColumn + ring, top, bottom);
    }
    return best;
}
} // namespace

std::int32_t ScenSide::GetDistanceToNearestOwnHeldCell(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const
{
    return ScenSideNearestCellCentre(m_controlGrid, m_controlGridWidth, m_controlGridHeight, point, maxRange,
                                     [](unsigned char value) { return value == kControlHeldNow; });
}

std::int32_t ScenSide::GetDistanceToNearestEnemyHeldCell(const FPPoint<std::int32_t>& point,
                                                         std::int32_t maxRange) const
{
    return ScenSideNearestCellCentre(
        m_controlGrid, m_controlGridWidth, m_controlGridHeight, point, maxRange,
        [](unsigned char value) { return value == kControlEnemyNow || value == kControlEnemyEarlier; });
}

std::int32_t ScenSide::GetDistanceToNearestKnownEnemy(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const
{
    // Every defending unit asks this each minute: the filing by place reads
    // only the cells within maxRange instead of the whole list. It is a cache
    // of the list, so a const question may bring it up to date.
    return const_cast<ScenSide*>(this)->GetKnownEnemyIndex().GetDistanceToNearest(point, maxRange);
}

std::int32_t ScenSide::GetDistanceToNearestOwnForce(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const
{
    std::int32_t best = maxRange;
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        const ScenRealForce* force = entry.Get();
        if (force != nullptr && force->IsOnMap() && force->GetLocation().IsWithinDistance(point, best))
            best = force->GetLocation().DistanceTo(point);
    }
    return best;
}

namespace
{
// The control value of the cell's corner point, or nothing for a corner off
// the current map.
bool ScenSideCellCornerValue(const ScenSide& side, std::int32_t column, std::int32_t row, std::int32_t& value)
{
    const std::int64_t cellSize = ScenSide::GetControlGridCellSize();
    const std::int64_t x = column * cellSize;
    const std::int64_t y = row * cellSize;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    if (map == nullptr || x < 0 || y < 0 || x > map->GetSize().cx - 1 || y > map->GetSize().cy - 1)
        return false;
    value = side.GetControlValueAt(FPPoint<std::int32_t>(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
    return true;
}
} // namespace

void ScenSide::AddEnemyCell(std::int32_t column, std::int32_t row, std::vector<GridLoc>& cells) const
{
    std::int32_t value = 0;
    if (ScenSideCellCornerValue(*this, column, row, value) &&
        (value == kControlEnemyNow || value == kControlContested))
        cells.emplace_back(column, row);
}

void ScenSide::AddEnemyCellPreferringCurrent(std::int32_t column, std::int32_t row, bool* foundCurrent,
                                             bool* haveEarlier, std::vector<GridLoc>& cells) const
{
    std::int32_t value = 0;
    if (!ScenSideCellCornerValue(*this, column, row, value))
        return;
    if (value == kControlEnemyNow || value == kControlContested) {
        if (*haveEarlier) {
            cells.clear();
            *haveEarlier = false;
        }
        *foundCurrent = true;
        cells.emplace_back(column, row);
    } else if (!*foundCurrent && value == kControlEnemyEarlier) {
        *haveEarlier = true;
        cells.emplace_back(column, row);
    }
}

ScenVictoryCondition* ScenSide::FindVictoryCondition(const ScenTask* task)
{
    ScenVictoryCondition* found = nullptr;
    if (task == nullptr)
        return found;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions)
        if (ScenVictoryCondition* condition = entry.Get(); condition != nullptr && condition->GetObjective() == task)
            found = condition;
    return found;
}

bool ScenSide::IsScoringObjective(const ScenTask* task)
{
    const ScenVictoryCondition* condition = FindVictoryCondition(task);
    return condition != nullptr &&
           std::int64_t{condition->GetOccupationPoints()} + condition->GetTimePoints() > 0;
}

bool ScenSide::HasNoObjectiveMissions()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    bool result = false;
    for (const CPodIDPtr<ScenTask>& entry : m_sideTasks) {
        const ScenTask* task = entry.Get();
        const ScenVictoryCondition* condition = FindVictoryCondition(task);
        if (condition == nullptr || !condition->HasPoints() || task->GetStartTime() > now ||
            task->GetEndTime() < now)
            continue;
        std::vector<ScenMissionPlan*> plans;
        condition->CollectObjectiveMissions(plans);
        if (plans.empty())
            continue;
        result = true;
        for (const ScenMissionPlan* plan : plans)
            if (plan->GetStatus() != ScenMissionPlan::kStatusAbandoned)
                return false;
    }
    return result;
}

bool ScenSide::HasCurrentObjectiveMission()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions) {
        ScenVictoryCondition* condition = entry.Get();
        const ScenTask* objective = condition != nullptr ? condition->GetObjective().Get() : nullptr;
        if (objective == nullptr || condition->GetRemainingPoints() == 0 || objective->GetStartTime() > now ||
            objective->GetEndTime() < now || condition->IsHeld())
            continue;
        std::vector<ScenMissionPlan*> plans;
        condition->CollectObjectiveMissions(plans);
        for (const ScenMissionPlan* plan : plans)
            if (plan->GetStatus() == ScenMissionPlan::kStatusCurrent)
                return true;
    }
    return false;
}

std::int32_t ScenSide::GetEntryPointCount() const
{
    // The entry points the side's iterator walks: those of the schedule in
    // force when it has one.
    if (const ScenReinforcementSchedule* schedule = m_reinforcementSchedule.Get())
        return static_cast<std::int32_t>(schedule->GetEntryPoints().size());
    return static_cast<std::int32_t>(m_entryPoints.size());
}

bool ScenSide::IsDocumentSide() const
{
    const GameDocument* document = GameDocument::GetCurrentGame();
    return document != nullptr && document->GetSide() == this;
}
