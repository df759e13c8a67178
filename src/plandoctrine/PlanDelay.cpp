#include "plandoctrine/PlanDelay.h"

#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabFormationEffects.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kPlanDelayFormationVee = 8;
// A bound is at least this many route points long, and ends no nearer the
// route's end than its last six points.
constexpr std::int32_t kPlanDelayLeastSteps = 8;
constexpr std::int32_t kPlanDelayEndPoints = 6;
// Distances at which a far objective deepens the bounds.
constexpr std::int32_t kPlanDelayNearObjective = 5000;
constexpr std::int32_t kPlanDelayFarObjective = 25000;
constexpr std::int32_t kPlanDelayBaseDepth = 2000;
// The cover effect read from the ground: personnel, taking cover, in the open.
constexpr std::int32_t kPlanDelayCoverEffect = 0;
constexpr std::int32_t kPlanDelayCoverDeployment = 2;
constexpr std::int32_t kPlanDelayCoverFormation = 9;
// Without a terrain table the grid's mean cell step for 100 m cells.
constexpr std::int32_t kPlanDelayDefaultCellStep = 120;

std::int32_t PlanDelayCellStep()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    return step > 0 ? step : kPlanDelayDefaultCellStep;
}

// The route points of a bound of the depth: RandomRound(depth / cell step)
// less one. One draw.
std::int32_t PlanDelayBoundSteps(std::int32_t depth)
{
    return RandomRound(CPodFloat::FromRatio(depth, PlanDelayCellStep())) - 1;
}

ScenPlanScheduling* PlanDelaySubjectPlanner(const ScenMissionPlan& plan)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    return subject != nullptr ? &subject->GetPlanScheduling() : nullptr;
}
} // namespace

PlanDelay* PlanDelay::GetInstance()
{
    return GetSingleton<PlanDelay>();
}

PlanDelay::~PlanDelay() = default;

std::int32_t PlanDelay::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

bool PlanDelay::CutRouteAtPoint(ScenForceGroup* group, const FPRouteOutput& source, FPRouteOutput& cut,
                                const FPPoint<std::int32_t>& point) const
{
    const std::int32_t count = source.GetPointCount();
    std::int32_t index = count > 0 ? source.FindNearestPoint(point) : 0;
    if (index >= 1 && index == count - 1)
        --index;
    if (index >= 1) {
        FPRouteOutput part;
        source.CopySubRoute(part, index, count - 1);
        cut = part;
    } else {
        cut = source;
    }
    if (!cut.HasRoute())
        return false;
    FPRouteInput request;
    RouteSearchSettings settings;
    if (source.GetMiddleLegMovementKind() > 0) {
        settings.overrideMovement = true;
        settings.movementType = source.GetMiddleLegMovementKind();
    }
    PrepareRouteSearch(request, group, cut.GetPoints()[0], cut.GetPoints()[cut.GetPointCount() - 1], settings);
    // A failed evaluation empties the route it ran on: the cut keeps its
    // points, so the caller still has the way on.
    FPRouteOutput evaluated = cut;
    if (!evaluated.Evaluate(request, nullptr))
        return false;
    cut = evaluated;
    return true;
}

std::int32_t PlanDelay::GetDelayDepth(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                                      std::int32_t personnel, CPodFloat factor) const
{
    const std::int32_t distance = from.DistanceTo(to);
    CPodFloat distanceTerm(1);
    if (distance > kPlanDelayFarObjective)
        distanceTerm = CPodFloat(2);
    else if (distance > kPlanDelayNearObjective)
        distanceTerm = CPodFloat(1.5) + CPodFloat::FromRatio(distance - kPlanDelayNearObjective,
                                                              kPlanDelayFarObjective - kPlanDelayNearObjective);
    CPodFloat factorTerm(1);
    if (factor < CPodFloat(1))
        factorTerm = CPodFloatLerp(factor - CPodFloat(0.1), CPodFloat(1), CPodFloat(2), 1);
    const std::int32_t base = ((CPodFloat(kPlanDelayBaseDepth) * factorTerm) * distanceTerm).ToInt();
    std::int32_t depth = base;
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (const EstabFormationEffects* vee = scenario->GetFormationEffects(kPlanDelayFormationVee))
            depth = vee->GetDepth(personnel, true).ToInt() / 2 + base;
    // Without ground to read, the bound is the depth itself.
    CPodFloat cover(0.5);
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        cover = terrain->GetAverageEffect(kPlanDelayCoverEffect, from, kPlanDelayCoverDeployment, kPlanDelayCoverFormation, depth);
    const std::int64_t scaled = (std::int64_t{depth} * cover.GetRaw() * 2) >> 12;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, 0, INT32_MAX));
}

FPPoint<std::int32_t> PlanDelay::FindDelayPosition(const ScenMissionPlan& plan, const FPRouteOutput& route,
                                                   std::int32_t personnel) const
{
    const ScenTask* objective = plan.GetObjectiveTask();
    const FPPoint<std::int32_t> objectiveAt = objective != nullptr ? objective->GetLocation() : FPNullPoint;
    if (!route.HasRoute())
        return objectiveAt;
    const std::int32_t depth = GetDelayDepth(route.GetPoints()[0], objectiveAt, personnel, CPodFloat(1));
    const std::int32_t index = std::max(kPlanDelayLeastSteps, PlanDelayBoundSteps(depth));
    const std::int32_t limit = std::max(0, route.GetPointCount() - kPlanDelayEndPoints);
    // The route's own points are ground the group already passes over, so
    // the point of the bound is where it stands.
    if (index < limit)
        return route.GetPoints()[index];
    return objectiveAt;
}

std::int32_t PlanDelay::PlanDefendAlong(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag,
                                        std::int32_t haltKind, ScenTask* task,
                                        const std::vector<FPPoint<std::int32_t>>& points) const
{
    (void)points;
    ScenPlanScheduling* planner = PlanDelaySubjectPlanner(plan);
    return planner != nullptr ? planner->CheckMissionPlan(&plan, mode, flag, haltKind, task) : 0;
}

std::int32_t PlanDelay::PlanFallBack(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag,
                                     std::int32_t haltKind, ScenTask& withdrawal, const FPRouteOutput& enemyRoute,
                                     const FPPoint<std::int32_t>& reference) const
{
    (void)reference;
    if (enemyRoute.HasRoute())
        withdrawal.SetRoute(enemyRoute);
    withdrawal.SetType(TaskType::kWithdraw);
    if (const ScenTask* objective = plan.GetObjectiveTask())
        withdrawal.SetLocation(objective->GetLocation());
    ScenPlanScheduling* planner = PlanDelaySubjectPlanner(plan);
    return planner != nullptr ? planner->CheckMissionPlan(&plan, mode, flag, haltKind, &withdrawal) : 0;
}
