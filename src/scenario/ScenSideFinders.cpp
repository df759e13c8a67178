// Which of the side's units, tasks, known enemies, conditions or cells is
// nearest or near: each finder walks one list once, in list order. Nearest
// searches take an element only when it is strictly nearer than the best so
// far, so of equally near elements the earlier wins.

#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "scenario/ScenOwnForceIndex.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace
{
// Starting bound of the nearest searches. The bound is strict, so an element this far off or
// farther is never found, and a null result can mean too far as well as none.
constexpr std::int32_t kScenNoBound = 99999;
// A sighting of this age is already stale: nine minutes pass, ten do not.
constexpr std::uint32_t kScenFreshMinutes = 10;
// Quality must exceed this; a picture at exactly 0.5 is passed over.
const CPodFloat kScenWellKnown = CPodFloat(0.5);
constexpr std::int32_t kScenTaskCurrent = 1;
constexpr std::int32_t kScenTaskFuture = 2;
// Establishment types that fire at aircraft.
constexpr std::array<std::int32_t, 3> kScenFlakTypes{213, 214, 220};
// Events during which a gun is busy with other targets.
constexpr std::int32_t kScenBombardmentEvent = 3;
constexpr std::int32_t kScenFireEvent = 7;
constexpr std::int32_t kScenAntiAircraftTable = 2;
// Entry i belongs to band i of the establishment's band row, so the two must keep the same order
// and length.
constexpr std::array<std::int32_t, 8> kScenBandRanges{0, 100, 250, 500, 1000, 1500, 2000, 3000};

// Without a current scenario this yields a default-constructed time, so callers need no null check
// of their own.
FPDateTime ScenFinderNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// The nearest force of the list that passes the filter, searched from the bound.
template <class Filter>
ScenRealForce* ScenFindNearestForce(const CPodVector<CPodIDPtr<ScenRealForce>>& forces,
                                    const FPPoint<std::int32_t>& point, Filter filter)
{
    ScenRealForce* nearest = nullptr;
    std::int32_t best = kScenNoBound;
    for (const CPodIDPtr<ScenRealForce>& entry : forces) {
        ScenRealForce* force = entry.Get();
        // The filter comes last, so it may rely on getting a real force that is on the map.
        if (force == nullptr || !force->IsOnMap() || !filter(*force))
            continue;
        // The bound shrinks with each hit. With forces at 500, 300 and 300 it goes from 99999 to
        // 500 to 300, and the third force fails the test.
        if (force->GetLocation().IsWithinDistance(point, best)) {
            best = force->GetLocation().DistanceTo(point);
            nearest = force;
        }
    }
    return nearest;
}

// The same walk for tasks. There is no on-map test here, so a filter that cares where a task lies
// must check it itself.
template <class Filter>
ScenTask* ScenFindNearestTask(const CPodVector<CPodIDPtr<ScenTask>>& tasks, const FPPoint<std::int32_t>& point,
                              Filter filter)
{
    ScenTask* nearest = nullptr;
    std::int32_t best = kScenNoBound;
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !filter(*task))
            continue;
        const FPPoint<std::int32_t> location = task->GetLocation();
        if (location.IsWithinDistance(point, best)) {
            best = location.DistanceTo(point);
            nearest = task;
        }
    }
    return nearest;
}

// How far a flak unit's anti-aircraft fire reaches: the band before its first
// silent band of the establishment's table.
std::int32_t ScenFlakReach(const EstabForce& estab)
{
    EstabForce::BandRow bands{};
    estab.GetAAirTable(1, bands);
    // Only the first zero counts; fire in bands beyond a gap is ignored. A row that starts 5, 5,
    // 5, 0 stops at band 3 and reaches kScenBandRanges[2], which is 250. A zero in band 0 gives
    // reach 0, and a row without zeros gives the full 3000.
    for (std::size_t band = 0; band < bands.size(); ++band)
        if (bands[band] == 0)
            return band == 0 ? 0 : kScenBandRanges[band - 1];
    return kScenBandRanges.back();
}
} // namespace

ScenRealForce* ScenSide::FindNearestUnit(const FPPoint<std::int32_t>& point) const
{
    return ScenFindNearestForce(m_forces, point, [](const ScenRealForce&) { return true; });
}

ScenRealForce* ScenSide::FindNearestBase(const FPPoint<std::int32_t>& point) const
{
    return ScenFindNearestForce(m_forces, point, [](const ScenRealForce& force) { return force.IsBase(); });
}

// The passed distance is both the search bound and the answer when nothing is nearer, so the
// result never exceeds it. With 1000 passed and other units at 1200 and 700 the answer is 700;
// with only the one at 1200 it stays 1000. A null force also returns the distance unchanged.
std::int32_t ScenSide::GetDistanceToNearestOtherUnit(const ScenRealForce* force, std::int32_t distance) const
{
    if (force == nullptr)
        return distance;
    std::int32_t best = distance;
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        const ScenRealForce* other = entry.Get();
        if (other == nullptr || other == force || !other->IsOnMap())
            continue;
        if (other->GetLocation().IsWithinDistance(force->GetLocation(), best))
            best = other->GetLocation().DistanceTo(force->GetLocation());
    }
    return best;
}

ScenTask* ScenSide::FindNearestSideTask(std::int32_t taskType, const FPPoint<std::int32_t>& point) const
{
    return ScenFindNearestTask(m_sideTasks, point,
                               [taskType](const ScenTask& task) { return task.GetType() == taskType; });
}

// Active means inside the task's time window, with the start included and the end excluded: a task
// from 10:00 to 12:00 is found at 10:00 but no longer at 12:00. The clock is read once, so every
// task is judged at the same moment.
ScenTask* ScenSide::FindNearestActiveSideTask(std::int32_t taskType, const FPPoint<std::int32_t>& point) const
{
    const FPDateTime now = ScenFinderNow();
    return ScenFindNearestTask(m_sideTasks, point, [taskType, now](const ScenTask& task) {
        return task.GetType() == taskType && task.GetEndTime() > now && task.GetStartTime() <= now;
    });
}

// Finds the nearest picture that is recent, well known and backed by a real unit still on the map.
// Distance is measured to where the picture places the enemy, not to where the real unit stands.
// Returns null if no picture passes every test.
ScenIntelEnemyForce* ScenSide::FindNearestFreshKnownEnemy(const FPPoint<std::int32_t>& point, std::int32_t range) const
{
    const FPDateTime now = ScenFinderNow();
    ScenIntelEnemyForce* nearest = nullptr;
    // The nearest test is strict, so the bound starts one above range to let in an enemy at
    // exactly that distance: range 500 starts at 501. INT32_MAX is left alone because adding one
    // would overflow.
    std::int32_t best = range < INT32_MAX ? range + 1 : range;
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || picture->GetInfoAgeBand() != 0)
            continue;
        const ScenRealForce* real = picture->GetRealForce();
        if (real == nullptr || !real->IsOnMap() || picture->GetIntelQuality() <= kScenWellKnown)
            continue;
        const FPDateTime seen = picture->GetLastSeenTime();
        // Age is computed only for sightings before now; one stamped at or after now counts as
        // fresh.
        if (seen < now && (now - seen).GetMinutes() >= kScenFreshMinutes)
            continue;
        const FPPoint<std::int32_t>& location = picture->GetLocation();
        // The first test holds the caller's range, the second only the best so far, which starts
        // one wider. Both are needed to keep the range exact.
        if (location.IsFartherThan(point, range) || !location.IsWithinDistance(point, best))
            continue;
        best = location.DistanceTo(point);
        nearest = picture;
    }
    return nearest;
}

// Compares the personnel shown by the pictures, with no test of age or quality, unlike
// FindNearestFreshKnownEnemy. Since the best starts at 0, a picture showing no personnel is never
// chosen, and null can be returned although enemies are near. On a tie the earlier picture stays.
ScenIntelEnemyForce* ScenSide::FindStrongestKnownEnemyNear(const FPPoint<std::int32_t>& point) const
{
    std::vector<ScenIntelEnemyForce*> near;
    // The search area is a circle around the point itself, not the grid cell that holds the point.
    CollectKnownEnemiesWithin(near, point, GridLoc::GetHalfDiagonal());
    ScenIntelEnemyForce* strongest = nullptr;
    std::int32_t most = 0;
    for (ScenIntelEnemyForce* picture : near)
        if (picture->GetPersonnel() > most) {
            most = picture->GetPersonnel();
            strongest = picture;
        }
    return strongest;
}

// Goes by each task's stored status and not by the clock, and counts future tasks too, whereas
// FindNearestActiveSideTask leaves out a task that has not started.
std::int32_t ScenSide::CountActiveTasks() const
{
    return static_cast<std::int32_t>(
        std::count_if(m_sideTasks.begin(), m_sideTasks.end(), [](const CPodIDPtr<ScenTask>& entry) {
            const ScenTask* task = entry.Get();
            return task != nullptr && (task->GetStatus() == kScenTaskCurrent || task->GetStatus() == kScenTaskFuture);
        }));
}

// Links a game record to its task through the player order number. If several tasks carry the same
// number, the first in the list is returned.
ScenTask* ScenSide::FindSideTaskByPlanId(const GameTask& record) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_sideTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlayerOrderNumber() == record.GetNumber())
            return task;
    return nullptr;
}

// Replaces whatever the list held. An enemy at exactly range is included, and the return value
// says whether any was found.
bool ScenSide::CollectKnownEnemiesWithin(std::vector<ScenIntelEnemyForce*>& list, const FPPoint<std::int32_t>& point,
                                         std::int32_t range) const
{
    list.clear();
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture != nullptr && picture->IsOnMap() && !picture->GetLocation().IsFartherThan(point, range))
            list.push_back(picture);
    }
    return !list.empty();
}

// The area is a plain list of cells, searched linearly for each picture that passes the other
// tests. Pictures without an establishment have no size to compare and are left out; a size equal
// to maximumSize is accepted. An empty area matches nothing.
bool ScenSide::CollectKnownEnemiesInArea(std::vector<ScenIntelEnemyForce*>& list, const std::vector<GridLoc>& area,
                                         std::int32_t maximumSize) const
{
    list.clear();
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        // The size class of the establishment the picture shows.
        const EstabForce* estab = picture->GetEstab();
        if (estab == nullptr || estab->GetSize() > maximumSize)
            continue;
        const GridLoc cell(picture->GetLocation());
        if (std::find(area.begin(), area.end(), cell) != area.end())
            list.push_back(picture);
    }
    return !list.empty();
}

// Has two ways to the same answer: a walk over all forces, or a lookup in the filing when the list
// is filed. Both must give the same units in the same order, so a change to one has to be matched
// in the other.
bool ScenSide::CollectOwnForcesWithin(std::vector<ScenRealForce*>& list, const FPPoint<std::int32_t>& point,
                                      std::int32_t range) const
{
    list.clear();
    // Applied on both paths. The filing only bounds each axis, so its corners must still be cut
    // off: with range 100, a unit offset by 80 on both axes is handed back but lies about 113 away
    // and is rejected.
    const auto near = [&point, range](const ScenRealForce* force) {
        return force != nullptr && force->IsOnMap() && !force->GetLocation().IsFartherThan(point, range);
    };
    if (!IsOwnForceListFiled()) {
        for (const CPodIDPtr<ScenRealForce>& entry : m_forces)
            if (ScenRealForce* force = entry.Get(); near(force))
                list.push_back(force);
        return !list.empty();
    }
    // Every unit not farther than range lies within range on both axes, and
    // the filing hands those back in list order: the walk's answer.
    std::vector<std::int32_t>& positions = m_ownForcePositions;
    // The buffer is a member so that its storage is reused from call to call. It must be emptied
    // first, and two calls on the same side must not overlap.
    positions.clear();
    GetOwnForceIndex().CollectPlacedNear(point, range, positions);
    // Positions are indices into m_forces, so they hold only while the filing matches the list's
    // current order.
    for (const std::int32_t position : positions)
        if (ScenRealForce* force = m_forces[static_cast<std::size_t>(position)].Get(); near(force))
            list.push_back(force);
    return !list.empty();
}

// Lists the units able to fire at aircraft over the point now. Each test drops a unit for one
// reason: off the map, routing, wrong type, weapons not deployed, busy with another event, or out
// of reach.
bool ScenSide::CollectFlakUnitsNear(std::vector<ScenRealForce*>& list, const FPPoint<std::int32_t>& point) const
{
    list.clear();
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        ScenRealForce* force = entry.Get();
        if (force == nullptr || !force->IsOnMap())
            continue;
        if (force->GetRoutStatus() != kScenRoutNormal && force->GetRoutStatus() != kScenRoutHalted)
            continue;
        const EstabForce* estab = force->GetEstab();
        if (estab == nullptr ||
            std::find(kScenFlakTypes.begin(), kScenFlakTypes.end(), estab->GetSubType()) == kScenFlakTypes.end())
            continue;
        // This relies on the order of the deployment values: everything up to and including
        // kScenDeploymentTakingCover counts as not deployed. Units that do not rely on deployed
        // weapons skip the test.
        if (force->ReliesOnDeployedWeapons(kScenAntiAircraftTable) &&
            force->GetDeployment() <= kScenDeploymentTakingCover)
            continue;
        if (const ScenEvent* event = force->GetCurrentEvent();
            event != nullptr &&
            (event->GetEventType() == kScenBombardmentEvent || event->GetEventType() == kScenFireEvent))
            continue;
        // The range is each unit's own, so a distant unit may be listed while a nearer one with a
        // shorter reach is not.
        if (!point.IsFartherThan(force->GetLocation(), ScenFlakReach(*estab)))
            list.push_back(force);
    }
    return !list.empty();
}

// Finds the other conditions that share this one's objective. Unlike the force collectors above,
// it appends without clearing, so the return value reports only what this call added.
bool ScenSide::CollectMatchingVictoryConditions(const ScenVictoryCondition* condition,
                                                std::vector<ScenVictoryCondition*>& list)
{
    if (condition == nullptr)
        return false;
    const ScenTask* objective = const_cast<ScenVictoryCondition*>(condition)->GetObjective().Get();
    // Without this exit, a condition that has no objective would match every other condition that
    // has none.
    if (objective == nullptr)
        return false;
    bool added = false;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions) {
        ScenVictoryCondition* other = entry.Get();
        if (other != nullptr && other != condition && other->GetObjective() == objective) {
            list.push_back(other);
            added = true;
        }
    }
    return added;
}

// Appends like CollectMatchingVictoryConditions. A null task is refused first, because it would
// compare equal to conditions without an objective.
bool ScenSide::CollectVictoryConditionsFor(const ScenTask* task, std::vector<ScenVictoryCondition*>& list)
{
    if (task == nullptr)
        return false;
    bool added = false;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions) {
        ScenVictoryCondition* condition = entry.Get();
        if (condition != nullptr && condition->GetObjective() == task) {
            list.push_back(condition);
            added = true;
        }
    }
    return added;
}

// Appends each location once, also checked against points the caller already had in the list. The
// return value tells whether the list holds anything at all, so it is true for a list that came in
// filled even if nothing was added.
bool ScenSide::CollectTaskPoints(std::vector<FPPoint<std::int32_t>>& points) const
{
    for (const CPodVector<CPodIDPtr<ScenTask>>* tasks : {&m_fupReorgTasks, &m_offensiveTasks})
        for (const CPodIDPtr<ScenTask>& entry : *tasks) {
            const ScenTask* task = entry.Get();
            if (task == nullptr)
                continue;
            const FPPoint<std::int32_t> location = task->GetLocation();
            if (std::find(points.begin(), points.end(), location) == points.end())
                points.push_back(location);
        }
    return !points.empty();
}

// Appends the cell and its neighbours, clipped to the intel grid. In a grid of 10 by 10, cell (0,
// 5) gives columns 0 to 1 and rows 4 to 6, six cells in all. The end values are exclusive and
// computed in 64 bits so that adding 2 cannot overflow.
void ScenSide::AddCellsAround(const GridLoc& cell, std::vector<GridLoc>& cells) const
{
    const std::int32_t endColumn =
        static_cast<std::int32_t>(std::min<std::int64_t>(m_intelGridWidth, std::int64_t{cell.column} + 2));
    const std::int32_t endRow =
        static_cast<std::int32_t>(std::min<std::int64_t>(m_intelGridHeight, std::int64_t{cell.row} + 2));
    for (std::int32_t column = std::max(0, cell.column - 1); column < endColumn; ++column)
        for (std::int32_t row = std::max(0, cell.row - 1); row < endRow; ++row)
            cells.emplace_back(column, row);
}

namespace
{
// Visits the rings of cells around the point's cell, nearest first; after
// each ring that collected a cell, one is drawn and its centre returned.
template <class Visit>
FPPoint<std::int32_t> ScenFindCellInRings(const FPPoint<std::int32_t>& point, std::int32_t radius, Visit visit)
{
    const std::int32_t cellSize = ScenSide::GetControlGridCellSize();
    const std::int32_t centreColumn = point.x / cellSize;
    const std::int32_t centreRow = point.y / cellSize;
    // Rounds the radius to the nearest whole number of cells. If cells were 1000 wide, a radius of
    // 1600 would give 2 rings, 1400 would give 1, and 499 none, which ends in FPNullPoint.
    const std::int64_t rings = (std::int64_t{cellSize} / 2 + radius) / cellSize;
    std::vector<GridLoc> cells;
    // Rings start at 1, so the point's own cell is never visited or returned.
    for (std::int64_t ring64 = 1; ring64 <= rings; ++ring64) {
        // Farther rings lie wholly off any map a grid can cover.
        if (ring64 > INT32_MAX / 4)
            break;
        const std::int32_t ring = static_cast<std::int32_t>(ring64);
        // Full top and bottom edges, corners included. Coordinates may be negative or past the
        // grid, so visit has to cope with cells outside it.
        for (std::int32_t column = centreColumn - ring; column <= centreColumn + ring; ++column) {
            visit(column, centreRow - ring, cells);
            visit(column, centreRow + ring, cells);
        }
        // The sides leave out the corners, so no cell is visited twice and none gets a double
        // chance in the draw. Ring 1 has 3 + 3 + 1 + 1 = 8 cells.
        for (std::int32_t row = centreRow - ring + 1; row <= centreRow + ring - 1; ++row) {
            visit(centreColumn - ring, row, cells);
            visit(centreColumn + ring, row, cells);
        }
        if (!cells.empty()) {
            // The argument is the last valid index. The draw happens only once a ring has yielded
            // a cell, so a search that finds nothing uses up no random number.
            const GridLoc& chosen = cells[static_cast<std::size_t>(RandomUpTo(static_cast<int>(cells.size()) - 1))];
            return FPPoint<std::int32_t>(chosen.column * cellSize + cellSize / 2, chosen.row * cellSize + cellSize / 2);
        }
    }
    return FPNullPoint;
}
} // namespace

FPPoint<std::int32_t> ScenSide::FindEnemyCellNear(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    return ScenFindCellInRings(point, radius,
                               [this](std::int32_t column, std::int32_t row, std::vector<GridLoc>& cells) {
                                   AddEnemyCell(column, row, cells);
                               });
}

FPPoint<std::int32_t> ScenSide::FindEnemyOrFormerEnemyCellNear(const FPPoint<std::int32_t>& point,
                                                                std::int32_t radius) const
{
    // Both flags live outside the visitor, so what one cell sets is still known for later cells
    // and rings of the same search.
    bool foundCurrent = false;
    bool haveEarlier = false;
    return ScenFindCellInRings(point, radius, [&](std::int32_t column, std::int32_t row, std::vector<GridLoc>& cells) {
        AddEnemyCellPreferringCurrent(column, row, &foundCurrent, &haveEarlier, cells);
    });
}

std::int32_t ScenSide::SumExitedUnits() const
{
    // Summed in 64 bits and clamped at the end, so an extreme total stops at the 32-bit limit
    // instead of wrapping: two counts of 2000000000 return 2147483647.
    std::int64_t sum = 0;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions)
        if (const ScenVictoryCondition* condition = entry.Get())
            sum += condition->GetExitedUnits();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}
