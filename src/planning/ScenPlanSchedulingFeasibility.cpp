// Mission feasibility: whether a force can carry a mission out, by the enemy
// the side knows at the objective against the force's own strength, weighed
// by the ground and by how close the force stands.

#include "planning/ScenPlanScheduling.h"

#include "allocation/PlanningChecks.h"
#include "allocation/PlanningServices.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kFeasibleBlankType = 26;
constexpr std::int32_t kFeasibleExitType = 16;
constexpr std::int32_t kFeasibleDelayType = 14;
constexpr std::int32_t kFeasibleWithdrawType = 15;
// Within this of its objective a force fights from where it stands.
constexpr std::int32_t kFeasibleCloseRange = 500;
// The formation the ground is judged for.
constexpr std::int32_t kFeasibleJudgedFormation = 8;
constexpr std::int32_t kFeasibleDirectFire = 0;
constexpr std::int32_t kFeasibleJudgedDeployment = 2;
constexpr std::int32_t kFeasibleJudgedTerrainFormation = 9;
constexpr CPodFloat kFeasibleThresholdScale = CPodFloat::FromRaw(410);
// A quarter of the required odds or less never does.
constexpr CPodFloat kFeasibleHopeless = CPodFloat::FromRaw(1024);

// How much less the enemy counts against a force dug in beside it.
CPodFloat FeasibleDeploymentWeight(std::int32_t deployment)
{
    switch (deployment) {
    case 0:
    case 1:
    case 2:
        return CPodFloat::FromRaw(2048);
    case 3:
        return CPodFloat::FromRaw(1352);
    case 4:
        return CPodFloat::FromRaw(1024);
    case 5:
        return CPodFloat::FromRaw(819);
    default:
        return CPodFloat(1);
    }
}

// The intelligence cell of the point, kept inside the side's grid.
GridLoc FeasibleCell(const ScenSide& side, const FPPoint<std::int32_t>& point)
{
    GridLoc cell(point);
    cell.column = std::clamp(cell.column, 0, std::max(0, side.GetIntelGridWidth() - 1));
    cell.row = std::clamp(cell.row, 0, std::max(0, side.GetIntelGridHeight() - 1));
    return cell;
}
} // namespace

bool ScenPlanScheduling::AssessMissionFeasibility(ScenMissionPlan* plan, ScenRealForce* force, CPodFloat* ratioOut,
                                                  ScenForceGroup* exclude, bool strict)
{
    const auto pass = [ratioOut] {
        if (ratioOut != nullptr)
            *ratioOut = CPodFloat(1);
        return true;
    };
    // 1. A player's own orders are the player's to judge.
    if (force == nullptr || plan == nullptr || force->GetPlayerOrdersFlag())
        return pass();
    // 2-3. The objective, and the mission its boss task serves.
    ScenTask* objective = plan->GetObjectiveTask();
    if (objective == nullptr)
        return pass();
    const std::int32_t objType = objective->GetType();
    const FPPoint<std::int32_t> objLoc = objective->GetLocation();
    std::int32_t bossMissionType = kFeasibleBlankType;
    const ScenTask* boss = plan->GetBossTask();
    const ScenMissionPlan* bossPlan = boss != nullptr ? boss->GetMissionPlan() : nullptr;
    if (const ScenTask* bossMission = bossPlan != nullptr ? bossPlan->GetMissionTask() : nullptr) {
        bossMissionType = bossMission->GetType();
        const ScenRealForce* assigner = objective->GetAssigner();
        if ((!strict && assigner != nullptr && assigner != force) || objective->GetForce() != force ||
            bossMissionType == TaskType::kAttack || bossMissionType == TaskType::kProbe ||
            (objType == bossMissionType && objLoc == bossMission->GetLocation()))
            return pass();
    }
    // Without the side's picture of the ground there is nothing to judge by.
    ScenSide* side = force->GetSide();
    if (side == nullptr || side->GetIntelGridWidth() <= 0 || side->GetIntelGridHeight() <= 0)
        return pass();
    // 4. An exit not through enemy ground.
    if (objType == kFeasibleExitType) {
        const ScenTask* own = force->GetTask();
        const std::int32_t frontage = own != nullptr ? own->GetFrontage() : 0;
        if (side->GetDominantControlAround(objLoc, frontage) != ScenSide::kControlEnemyNow)
            return pass();
    }

    // 5. The mission task to judge by, made for the while when there is none.
    std::int32_t effType = objType;
    ScenTask* missionTask = plan->GetMissionTask();
    const bool made = missionTask == nullptr;
    if (made) {
        missionTask = MakeMissionTask(plan, kOrdersFromSuperior, true);
        if (missionTask == nullptr)
            return pass();
        plan->SetMissionTask(missionTask);
    }
    const CPtr<ScenTask> keep(missionTask);
    bool routeSet = false;
    const auto cleanUp = [&] {
        if (routeSet)
            missionTask->ResetRoute();
        if (made) {
            plan->SetMissionTask(nullptr);
            if (missionTask->GetDatabase() != nullptr)
                missionTask->GetDatabase()->DeleteObject(missionTask);
            objective->SetThirdPoint(FPNullPoint);
        }
    };

    // 6. The forces left out.
    ScenForceGroup* group = missionTask->GetForceGroup();
    if (exclude != nullptr && exclude->HasHead() && group != nullptr)
        group->RemoveGroup(*exclude);
    if (group == nullptr || !group->HasHead()) {
        cleanUp();
        return false;
    }
    // 7. A mission under a delay delays, unless it withdraws.
    if (bossMissionType == kFeasibleDelayType && effType != kFeasibleWithdrawType)
        effType = kFeasibleDelayType;
    // 8. A planned mission is judged along its way round the enemy.
    if (!made && objective->HasRoute()) {
        objective->UpdateRoute(false);
        FPRouteOutput route;
        if (PlanTaskRouteAroundEnemies(*missionTask, plan, objLoc, route, nullptr)) {
            missionTask->SetRoute(route);
            routeSet = true;
        }
    }

    // 9-10. The enemy at the objective against the force's own.
    const ScenTaskSituation& situation = missionTask->GetSituation(true);
    const ScenSideIntel& intel = side->GetSideIntel();
    const GridLoc cell = FeasibleCell(*side, objLoc);
    const std::int32_t enemyA = intel.GetLayer16SumNear(cell, 0);
    const std::int32_t enemyB = intel.GetLayer6SumNear(cell, 0);
    const ScenForceGroupValues* values = group->GetValues(false);
    if (values == nullptr)
        values = group->GetValues(true);
    std::int32_t enemy = 0;
    std::int32_t own = 0;
    if (values != nullptr && values->GetCompositionClass() == 1) {
        enemy = intel.GetLayer21MaxNear(cell, 0);
        own = values->afvCount;
    } else if (values != nullptr) {
        enemy = intel.GetLayer20MaxNear(cell, 0);
        own = values->personnel;
    }
    // A force of no strength at all can carry nothing out.
    if (own <= 0) {
        cleanUp();
        if (ratioOut != nullptr)
            *ratioOut = CPodFloat();
        return false;
    }
    CPodFloat ratio = CPodFloat::FromRatio(enemy, own);

    // 11-12. Closeness and ground.
    CPodFloat weight = CPodFloat(1);
    if (!force->GetLocation().IsFartherThan(objLoc, kFeasibleCloseRange))
        weight = FeasibleDeploymentWeight(values->meanDeployment);
    CPodFloat terrain = CPodFloat(1);
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* effects =
        scenario != nullptr ? scenario->GetFormationEffects(kFeasibleJudgedFormation) : nullptr;
    if (MapTerrainTable* table = ScenScenario::GetTerrainTable(); table != nullptr && effects != nullptr) {
        const bool exact = missionTask->GetFormationFlag();
        const std::int32_t depth = effects->GetDepth(values->personnel, exact).ToInt();
        const std::int32_t frontage = effects->GetFrontage(values->personnel, exact).ToInt();
        terrain = table->GetAverageEffect(kFeasibleDirectFire, objLoc, kFeasibleJudgedDeployment,
                                          kFeasibleJudgedTerrainFormation, (depth + frontage) / 2);
    }
    ratio = ratio * (weight * terrain);

    // 13-15. Opposed or not, and the odds the mission type asks.
    const CPodFloat threshold =
        CPodFloatLerp(situation.aggression, CPodFloat::FromRaw(2048), CPodFloat::FromRaw(6144), 0) *
        kFeasibleThresholdScale;
    const bool unopposed = !((enemyB == 0 && enemyA != 0) || ratio > threshold);
    const CPodFloat required = GetTaskStrengthThreshold(effType, unopposed);
    const CPodFloat available = unopposed ? situation.strengthRatio : situation.secondStrengthRatio;

    // 16. Far short fails; a little short fails by chance.
    CPodFloat share = CPodFloat(1);
    bool feasible = true;
    if (available < required) {
        share = available / required;
        if (share <= kFeasibleHopeless)
            feasible = false;
        else if (Random() <= CPodFloat(1) - share)
            feasible = false;
    }
    // 17-18.
    cleanUp();
    if (ratioOut != nullptr)
        *ratioOut = share;
    return feasible;
}
