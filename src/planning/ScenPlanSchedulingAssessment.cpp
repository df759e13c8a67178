// Mission assessment: before a headquarters shares its forces among its
// current missions it judges each once, by the ground around its objective,
// the enemy near it, the victory points it carries and the share of forces
// it starts with.

#include "planning/ScenPlanScheduling.h"
#include "planning/MissionAssessment.h"

#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// How far the control grid and the other missions are looked for.
constexpr std::int32_t kAssessSearchLimit = 99999;
// The reach round an objective within which the enemy counts for it.
constexpr std::int32_t kAssessMaxReach = 3000;
// Beyond this from held ground an enemy or contested objective is taken to
// hold the enemy a planner knows nothing about.
constexpr std::int32_t kAssessFarFromHeld = 2000;
// Compared with the distance to the nearest own-held cell, not with the depth, so it can lower the
// factor on either side of the balance.
constexpr std::int32_t kAssessFarBeyondHeld = 5000;
// The depth at which interpolation is complete: a magnitude of 2500 gives a quarter of the way,
// and 10000 or more gives the whole.
constexpr std::int32_t kAssessDepthScale = 10000;
constexpr std::int32_t kAssessExitType = 16;
constexpr CPodFloat kAssessHeldMargin = CPodFloat::FromRaw(40960);
// Up to eight missions share the forces without crowding each other.
constexpr std::int32_t kAssessUncrowded = 8;

// The task a mission is located by: its boss task, else its objective.
const ScenTask* AssessLocatingTask(const ScenMissionPlan& plan)
{
    const ScenTask* boss = plan.GetBossTask();
    return boss != nullptr ? boss : plan.GetObjectiveTask();
}

// Gives FPNullPoint when the plan has neither task. The searches below skip such missions, since a
// distance measured to that point would mean nothing.
FPPoint<std::int32_t> AssessLocation(const ScenMissionPlan& plan)
{
    const ScenTask* task = AssessLocatingTask(plan);
    return task != nullptr ? task->GetLocation() : FPNullPoint;
}

// How much the victory points of an objective count, by how far it lies
// inside held ground (depth 0 or more) or beyond it (negative depth).
CPodFloat AssessVictoryFactor(const MissionAssessment& record, CPodFloat victoryRatio)
{
    const std::int32_t depth = record.controlDepth;
    const bool ahead = depth >= 0;
    // The two clear-cut cases skip the interpolation: full value when the ground is held and own
    // cells are no farther than enemy ones, and the lowest factor this function gives when both
    // signs point to the enemy.
    if (ahead && record.controlClass == ScenSide::kControlHeldNow)
        return CPodFloat(1);
    if (!ahead && record.controlClass == ScenSide::kControlEnemyNow)
        return CPodFloat::FromRaw(2048);
    CPodFloat low = ahead ? CPodFloat::FromRaw(3277) : CPodFloat::FromRaw(2458);
    const CPodFloat high = ahead ? CPodFloat::FromRaw(3891) : CPodFloat::FromRaw(3277);
    const CPodFloat step = CPodFloat::FromRaw(205);
    // Each of the two conditions takes one step off the lower bound only; the upper bound stays
    // put. Both together turn 3277 into 2867 ahead, or 2458 into 2048 behind.
    if (record.distanceToClear > kAssessFarBeyondHeld)
        low -= step;
    if (victoryRatio >= CPodFloat::FromRaw(2048))
        low -= step;
    // The floors equal the starting bounds less both steps, so the clamp changes nothing with the
    // present numbers. It starts to matter if a step is enlarged or a third reduction is added.
    const CPodFloat floor = ahead ? CPodFloat::FromRaw(2867) : CPodFloat::FromRaw(2048);
    low = std::clamp(low, floor, ahead ? CPodFloat::FromRaw(3277) : CPodFloat::FromRaw(2458));
    const std::int32_t magnitude = std::abs(depth);
    const CPodFloat t = std::min(CPodFloat(1), CPodFloat::FromRatio(magnitude, kAssessDepthScale));
    return CPodFloatLerp(t, low, high, ahead ? 0 : 1);
}

// How much more than its estimate the enemy near an objective is feared:
// by the ground round it, less so by a bold commander.
CPodFloat AssessRiskMultiplier(std::int32_t controlClass, CPodFloat rating)
{
    // Classes 2 and 3 have both the highest bounds and the widest spread, so the commander's
    // rating matters most there. A new control class needs its own case, or it falls to the
    // default-constructed factor.
    switch (controlClass) {
    case 0:
    case 1:
        return CPodFloatLerp(rating, CPodFloat::FromRaw(1352), CPodFloat(1), 1);
    case 2:
    case 3:
        return CPodFloatLerp(rating, CPodFloat::FromRaw(6144), CPodFloat::FromRaw(18432), 1);
    case 4:
        return CPodFloatLerp(rating, CPodFloat::FromRaw(3072), CPodFloat::FromRaw(5120), 1);
    default:
        return CPodFloat();
    }
}
} // namespace

// Appends one record per collected mission and leaves whatever is already in the list, so a caller
// wanting a fresh assessment must pass an empty one.
void ScenPlanScheduling::AssessMissions(MissionAssessments& out, const MissionList* missionFilter)
{
    if (m_owner == nullptr)
        return;
    MissionList missions;
    CollectCurrentMissions(missions, missionFilter);
    const std::int32_t count = static_cast<std::int32_t>(missions.size());
    if (count == 0)
        return;
    ScenSide* side = m_owner->GetSide();
    const ScenCommander* commander = m_owner->GetCommander();
    const CPodFloat rating = commander != nullptr ? commander->GetAggression() : CPodFloat();
    // With 8 missions or fewer this is 1; with 16 it is one half. The early return on an empty
    // list keeps the divisor above zero.
    const CPodFloat crowding = std::min(CPodFloat(1), CPodFloat(kAssessUncrowded) / count);

    // Gathered before the main loop because each mission's enemy count is given the locations of
    // all of them, its own included.
    ScenSideIntel::PointList points;
    for (const CPtr<ScenMissionPlan>& plan : missions)
        points.push_back(AssessLocation(*plan));

    for (const CPtr<ScenMissionPlan>& plan : missions) {
        // Despite its name this may be the objective task, when the plan has no boss task, and it
        // may still be null.
        const ScenTask* boss = AssessLocatingTask(*plan);
        const ScenTask* objective = plan->GetObjectiveTask();
        MissionAssessment record;
        record.plan = plan;
        record.active = true;
        record.location = boss != nullptr ? boss->GetLocation() : FPNullPoint;
        record.objectiveRadius = boss != nullptr ? boss->GetRadius() : 0;
        // Place and radius come from the locating task, but the frontage is the objective's; the
        // two can be different tasks.
        const std::int32_t frontage = objective != nullptr ? objective->GetFrontage() : 0;
        if (side != nullptr) {
            record.controlClass = side->GetDominantControlAround(record.location, frontage);
            record.distanceToClear = side->GetDistanceToNearestOwnHeldCell(record.location, kAssessSearchLimit);
            record.distanceToContested =
                side->GetDistanceToNearestEnemyHeldCell(record.location, kAssessSearchLimit);
        }
        // Positive when own-held ground is nearer than the enemy's: 3000 to the enemy and 1000 to
        // own cells gives 2000.
        record.controlDepth = record.distanceToContested - record.distanceToClear;

        const std::int32_t nearest = NearestOtherMissionDistance(missions, record.location);
        // Half the gap to the nearest other mission, capped at 3000, but never less than the
        // objective's own radius, which may exceed that cap. A gap of 5000 with radius 800 gives
        // 2500; a lone mission gets 3000.
        const std::int32_t reach = std::max(record.objectiveRadius, std::min(kAssessMaxReach, nearest / 2));

        CPodFloat victoryRatio = CPodFloat(1);
        if (boss != nullptr && boss->IsSideTask()) {
            record.isSideTask = true;
            if (const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*boss))
                record.objectiveHeld = doctrine->IsObjectiveSecured(*boss, kAssessHeldMargin);
            const ScenVictoryCondition* condition = boss->GetVictoryCondition();
            if (condition != nullptr && condition->HasPoints()) {
                record.hasVictoryPoints = true;
                record.victoryScore = condition->GetPointsScored();
                // Guards the division; a zero score leaves the ratio at 1, which is then unused
                // because the factor is not computed for it.
                if (record.victoryScore != 0)
                    victoryRatio = CPodFloat(condition->GetTimePointsScored()) / record.victoryScore;
            }
        }

        std::vector<MissionNeighbour> neighbours;
        // A neighbour's circle is at most half the reach wide in radius, so one farther off than
        // one and a half reaches could not overlap this search area. For a reach of 3000 the limit
        // is 4500.
        CollectNeighbourMissions(missions, *plan, reach / 2 + reach, reach, neighbours);
        if (side != nullptr && record.location != FPNullPoint) {
            std::vector<ScenSideIntel::Circle> circles;
            for (const MissionNeighbour& neighbour : neighbours)
                circles.push_back({neighbour.centre, neighbour.radius});
            const ScenSideIntel& intel = side->GetSideIntel();
            ScenSideIntel::CellList cells;
            intel.CollectCellsOutsideCircles(GridLoc(record.location), reach, cells, circles, false, false);
            if (!cells.empty()) {
                // The default counts below are a fallback for an empty cell list only. Cells that
                // were found but hold no enemy leave the estimate as summed.
                intel.SumEnemyCountsAroundCells(record.enemyEstimate, cells, record.location, points);
            } else if ((boss != nullptr && boss->GetType() == kAssessExitType) ||
                       (record.distanceToClear > kAssessFarFromHeld && record.controlClass >= 2 &&
                        record.controlClass <= 4)) {
                record.enemyEstimate = kDefaultStrengthCounts;
            }
        }
        // Without personnel in the estimate, both strengths keep their initial values.
        if (record.enemyEstimate.counters[ScenStrengthCounts::kPersonnel] > 0) {
            record.enemyStrength = record.enemyEstimate.GetCombatValue();
            record.riskStrength = record.enemyStrength * AssessRiskMultiplier(record.controlClass, rating);
        }

        const CPodFloat factor = record.victoryScore != 0 ? AssessVictoryFactor(record, victoryRatio) : CPodFloat(1);
        record.victoryWeight = (factor * record.victoryScore).ToInt();

        CPodFloat share = boss != nullptr ? boss->GetPriority() : CPodFloat();
        // Only missions without victory points are thinned out by crowding; the others keep their
        // full priority however many there are.
        if (!record.hasVictoryPoints)
            share *= crowding;
        record.baseShare = share;
        record.forceShare = share;
        record.spareShare = share;
        record.priorityScore = share;
        out.push_back(record);
    }
}

// Returns 99999 when no other mission qualifies. The mission itself is passed over by its
// position, not its identity, so another mission at exactly the same point is ignored too.
std::int32_t ScenPlanScheduling::NearestOtherMissionDistance(const MissionList& missions,
                                                             const FPPoint<std::int32_t>& point)
{
    std::int32_t best = kAssessSearchLimit;
    for (const CPtr<ScenMissionPlan>& plan : missions) {
        if (plan == nullptr)
            continue;
        const FPPoint<std::int32_t> at = AssessLocation(*plan);
        if (at == FPNullPoint || at == point || !at.IsWithinDistance(point, best))
            continue;
        best = std::min(best, at.DistanceTo(point));
    }
    return best;
}

// Unlike the nearest-distance search, this skips the plan by identity, so a mission at the same
// point is kept, with radius 0.
void ScenPlanScheduling::CollectNeighbourMissions(const MissionList& missions, const ScenMissionPlan& plan,
                                                  std::int32_t reach, std::int32_t limit,
                                                  std::vector<MissionNeighbour>& out)
{
    const FPPoint<std::int32_t> own = AssessLocation(plan);
    if (missions.size() < 2 || own == FPNullPoint)
        return;
    for (const CPtr<ScenMissionPlan>& other : missions) {
        if (other == nullptr || other.Get() == &plan)
            continue;
        const FPPoint<std::int32_t> at = AssessLocation(*other);
        if (at == FPNullPoint)
            continue;
        const std::int32_t distance = at.DistanceTo(own);
        if (distance > reach)
            continue;
        // A third of the distance keeps the circle clear of this mission's own point, and leaves a
        // middle strip that neither side cuts from the other. With limit 3000, a distance of 3600
        // gives 1200, and 4500 gives 1500.
        out.push_back({at, std::min(limit / 2, distance / 3)});
    }
}
