// A force holding a static objective with an automatic facing, idle for a
// while, now and then turns its defence toward the nearest known enemy and
// takes up the formation its situation calls for.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabService.h"
#include "estab/EstabSizeClass.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
// Standing procedures: a formation change, a facing change, and the small
// and large changes of a unit.
constexpr std::int32_t kProcedureFormation = 8;
constexpr std::int32_t kProcedureFacing = 9;
constexpr std::int32_t kCheckFacingProcedureSmallChange = 13;
constexpr std::int32_t kProcedureLargeChange = 14;

constexpr std::int32_t kFormationAllRound = 9;
constexpr std::int32_t kFormationInSitu = 10;
constexpr std::int32_t kFormationUnspecified = 11;

// How far beyond the formation's radius the force looks for the enemy.
constexpr std::int32_t kThreatSearchReach = 10000;

// How readily a group of each mean deployment turns: a dug-in group hardly.
CPodFloat DeploymentFactor(std::int32_t meanDeployment)
{
    static constexpr std::array<CPodFloat, 6> kFactors = {CPodFloat(1.0),  CPodFloat(0.8),  CPodFloat(0.1),
                                                          CPodFloat(0.04), CPodFloat(0.02), CPodFloat(0.01)};
    if (meanDeployment < 0 || meanDeployment >= static_cast<std::int32_t>(kFactors.size()))
        return CPodFloat(1.0);
    return kFactors[static_cast<std::size_t>(meanDeployment)];
}

// How readily a formation turns toward a threat in the same (0), a
// neighbouring (1) or the opposite (2) quarter of its facing; a formation
// outside the table never turns.
CPodFloat FormationFactor(std::int32_t formationType, std::int32_t relation)
{
    if (formationType < 0 || formationType >= ScenConstantTables::kFormationTypeCount)
        return CPodFloat(0);
    const auto at = static_cast<std::size_t>(std::clamp(relation, 0, ScenConstantTables::kSectorRelationCount - 1));
    return ScenConstantTables::kFacingChangeChance[static_cast<std::size_t>(formationType)][at];
}

std::int32_t QuadrantRelation(std::int32_t a, std::int32_t b)
{
    return ScenConstantTables::kSectorRelation[static_cast<std::size_t>(a & 3)][static_cast<std::size_t>(b & 3)];
}

bool IsStaticObjective(std::int32_t type)
{
    return type == TaskType::kDefend || type == TaskType::kSecure || type == TaskType::kExit ||
           type == TaskType::kSecureCrossing || type == TaskType::kDenyCrossing;
}

// The force's service's time for a group of that many men.
FPDuration DurationForSize(const ScenRealForce& force, std::int32_t personnel)
{
    const EstabService* service = force.GetService();
    return service != nullptr ? service->GetTime6(GetSizeClassForPersonnel(personnel)) : FPDuration();
}
} // namespace

std::int32_t TaskDoctrine::BearingToQuadrant(CPodFloat bearing)
{
    const FPPoint<CPodFloat> unit(FPPolarCoord<CPodFloat>(bearing, CPodFloat(1)));
    return OctantToSector(unit.GetOctant());
}

// The facing-change roll (RollFacingChange) over the constant tables.
bool TaskDoctrine::DecideFacingChange(CPodFloat facing, CPodFloat bearing, std::int32_t formationType,
                                      std::int32_t meanDeployment, CPodFloat closeness)
{
    const std::int32_t relation = QuadrantRelation(BearingToQuadrant(facing), BearingToQuadrant(bearing));
    const CPodFloat chance = DeploymentFactor(meanDeployment) * CPodFloatLerp(closeness, CPodFloat(0.5), CPodFloat(1), 0) *
                             FormationFactor(formationType, relation);
    return Random() <= chance;
}

std::int32_t TaskDoctrine::CheckDefenceFacing(ScenTask& task)
{
    TraceCheck("CheckDefenceFacing");
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || plan == nullptr || scenario == nullptr)
        return 0;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (force->IsResting(false) || force->IsRefueling() || force->IsReorganising(false))
        return 0;
    if (!procedures.IsPastHold(kProcedureFormation, now) && !procedures.IsPastHold(kProcedureFacing, now))
        return 0;
    if (plan->GetBossTask() == nullptr || !task.GetFacingAuto() || task.GetPlanTaskType() == PlanTaskType::kFupReorg)
        return 0;
    ScenForceGroup* group = task.GetForceGroup();
    ScenForceFormation* formation = task.GetForceFormation();
    if (group == nullptr || group->IsEmpty() || formation == nullptr)
        return 0;
    const std::int32_t formationType = task.GetFormationType();
    if (formationType == kFormationAllRound || formationType == kFormationInSitu || !IsStaticObjective(task.GetType()))
        return 0;

    // Idle for six of the service's planning times of a group its size.
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (values == nullptr)
        return 0;
    const FPDuration planning = DurationForSize(*force, values->personnel);
    const FPDuration idle = planning * CPodFloat(6);
    if (idle.GetMinutes() > now.GetMinutes() || values->latestActivity > now - idle)
        return 0;
    if (task.GetSituation(false).subordinatesAttacking)
        return 0;
    FPPoint<std::int32_t> missionPoint;
    bool waiting = false;
    if (force->FindMissionLocation(missionPoint, waiting, plan, nullptr, false, false))
        return 0;

    const FPDuration interval = GetReassessInterval(*force, 0);
    CPodFloat gate(1);
    if (planning.GetMinutes() > 0) {
        const CPodFloat ratio = CPodFloat::FromRatio(static_cast<std::int32_t>(interval.GetMinutes()),
                                                     static_cast<std::int32_t>(planning.GetMinutes()) * 10);
        gate = std::min(gate, ratio);
    }
    if (Random() > gate)
        return 0;

    // The nearest cell where the side knows of enemies.
    const std::int32_t radius = formation->GetRadius();
    const std::int32_t reach = radius + kThreatSearchReach;
    const ScenSideIntel* intel = force->GetSideIntel();
    if (intel == nullptr)
        return 0;
    const GridLoc here(force->GetLocation());
    ScenSideIntel::CellList cells;
    intel->CollectCellsNearLayer16(here, reach, cells, false, false);
    if (cells.empty())
        return 0;
    const auto squaredDistance = [&here](const GridLoc& cell) {
        const std::int64_t dx = cell.column - here.column;
        const std::int64_t dy = cell.row - here.row;
        return dx * dx + dy * dy;
    };
    const GridLoc nearest = *std::min_element(cells.begin(), cells.end(), [&](const GridLoc& a, const GridLoc& b) {
        const std::int64_t da = squaredDistance(a);
        const std::int64_t db = squaredDistance(b);
        if (da != db)
            return da < db;
        if (a.column != b.column)
            return a.column < b.column;
        return a.row < b.row;
    });
    const FPPoint<std::int32_t> target = nearest.GetCentre();
    // An enemy must stand clear of the formation by half its radius, but
    // never more than 2000 m: a formation of radius 3000 turns for an enemy
    // 4500 m off.
    const std::int32_t distance = force->GetLocation().DistanceTo(target);
    if (distance < radius + std::min(2000, radius / 2))
        return 0;

    std::int32_t computedDistance = 0;
    const CPodFloat bearing = task.ComputeFacing(computedDistance, nullptr);
    const CPodFloat closeness = std::min(CPodFloat(1), CPodFloat(distance) / CPodFloat(reach));
    if (!DecideFacingChange(task.GetFacing(), bearing, formationType, values->meanDeployment, closeness))
        return 0;
    if (!procedures.IsPastHold(kProcedureFacing, now))
        return 0;

    task.SetFacing(bearing);
    const std::int32_t size = GetSizeClassForPersonnel(values->personnel);
    procedures.MarkActioned(size <= 6 ? kCheckFacingProcedureSmallChange : kProcedureLargeChange, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureFormation);
    task.RaisePlannerValue(6);
    task.SetTimestamp(now, false);

    const ScenTask* objective = plan->GetObjectiveTask();
    const bool keepsOwn = force->IsHumanControlled() && objective != nullptr &&
                          objective->GetFormationType() != kFormationUnspecified &&
                          task.GetType() == objective->GetType();
    const std::int32_t wanted = keepsOwn ? formationType : kFormationAllRound;
    if (!procedures.IsPastHold(kProcedureFormation, now))
        return AbandonReason::kLackOfTime;
    if (formationType != wanted)
        task.SetFormationType(wanted);
    task.SetExecutionFlag(true);
    procedures.MarkActioned(kProcedureFormation, now, FPDuration());
    procedures.MarkActioned(size <= 5 ? kCheckFacingProcedureSmallChange : kProcedureLargeChange, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureFormation);
    task.RaisePlannerValue(6);
    task.SetTimestamp(now, false);
    if (force->GetRoutStatus() == kScenRoutHalted)
        force->ClearHalt();
    return AbandonReason::kLackOfTime;
}
