// The small tests a unit's reactions share: whether it reacts to the direct
// fire, shelling or air attack it has just taken, turning to face a threat,
// and whether the danger at a point ahead is enough to stop it. Each draw
// comes from the simulation's one generator, in the order written here.

#include "tasks/TaskDoctrine.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/ThreatLevelAt.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr CPodFloat kReactionAssaultFactor = CPodFloat(0.75);
constexpr CPodFloat kReactionRatioScale = CPodFloat(20);
constexpr CPodFloat kTurnCohesionCost = CPodFloat(0.9);
constexpr CPodFloat kHaltThreshold = CPodFloat(0.005);
constexpr CPodFloat kHaltAssaultFactor = CPodFloat(4);
constexpr CPodFloat kHaltScale = CPodFloat(0.025);

// The roll the three reactions share: the ratio (an assault weighs it less)
// twenty times over against one draw.
bool ReactionRoll(const ScenTask& task, CPodFloat ratio)
{
    if (task.GetType() == TaskType::kAssault)
        ratio = ratio * kReactionAssaultFactor;
    ratio = ratio * kReactionRatioScale;
    return Random() <= ratio;
}

void TurnCostsCohesion(ScenRealForce& force)
{
    CPodFloat cohesion = force.GetCohesion() * kTurnCohesionCost;
    Clamp(CPodFloat(0), cohesion, CPodFloat(1));
    force.SetCohesion(cohesion);
}
} // namespace

bool TaskDoctrine::RollDirectFireReaction(const ScenTask& task, const CPodFloat* groupRatio)
{
    const ScenRealForce* force = task.GetForce();
    const CPodFloat ratio = groupRatio != nullptr ? *groupRatio
                            : force != nullptr   ? force->GetRecentLossRatio()
                                                 : CPodFloat(0);
    return ReactionRoll(task, ratio);
}

bool TaskDoctrine::RollBombardmentReaction(const ScenTask& task, const CPodFloat* groupRatio)
{
    const ScenRealForce* force = task.GetForce();
    const CPodFloat ratio = groupRatio != nullptr ? *groupRatio
                            : force != nullptr   ? force->GetRecentBombardmentLossRatio()
                                                 : CPodFloat(0);
    return ReactionRoll(task, ratio);
}

bool TaskDoctrine::RollAirAttackReaction(const ScenTask& task, const CPodFloat* groupRatio)
{
    const ScenRealForce* force = task.GetForce();
    const CPodFloat ratio = groupRatio != nullptr ? *groupRatio
                            : force != nullptr   ? force->GetRecentAirLossRatio()
                                                 : CPodFloat(0);
    return ReactionRoll(task, ratio);
}

void TaskDoctrine::TurnToFaceThreat(ScenTask& task, bool useBearing, CPodFloat bearing)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    if (force->GetRoutStatus() == kScenRoutNormal) {
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
        force->SetRoutStatus(kScenRoutHalted);
        force->SetHaltedSince(now);
        force->GetActionHistory().RecordAction(now, ScenRealForce::kActionHalted);
    }
    // Dug in, assaulting or in column: it stops where it is, facing as it was.
    if (force->GetDeployment() >= kScenDeploymentDugIn || task.GetType() == TaskType::kAssault ||
        force->GetFormation() == kScenFormationRoadColumn)
        return;
    const CPodFloat wanted = useBearing ? bearing : force->GetLossBearing();
    const TaskDoctrine* doctrine = GetDoctrineForTask(task);
    const bool achieved = doctrine != nullptr && doctrine->IsAchieved(task);
    if (task.GetFacingAuto() || !(task.IsForceAtLocation() || achieved)) {
        if (wanted != force->GetFacing()) {
            force->SetFacing(wanted);
            TurnCostsCohesion(*force);
        }
    } else if (task.GetFacing() != force->GetFacing()) {
        // A facing set by hand holds once the unit is where it was sent.
        force->SetFacing(task.GetFacing());
        TurnCostsCohesion(*force);
    }
}

bool TaskDoctrine::ShouldHaltForThreatAhead(ScenTask& task, const FPPoint<std::int32_t>& point)
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || point == force->GetLocation())
        return false;
    const CPodFloat level = ThreatLevelAt(point, *force);
    if (!(level > CPodFloat(0)))
        return false;
    CPodFloat aggression;
    ComputeForceAggression(aggression, force, &task);
    const bool assault = task.GetType() == TaskType::kAssault;
    CPodFloat threshold = kHaltThreshold * CPodFloatLerp(aggression, CPodFloat(0.5), CPodFloat(2), 0);
    if (assault)
        threshold = threshold * kHaltAssaultFactor;
    const CPodFloat casualties = ExpectedCasualtiesAt(point, *force);
    if (!(level > threshold) || casualties == CPodFloat(0))
        return false;
    const CPodFloat scale = assault ? kHaltScale * kHaltAssaultFactor : kHaltScale;
    const CPodFloat chance = CPodFloatLerp(std::min(CPodFloat(1), level / scale), CPodFloat(0.5), CPodFloat(0.99), 0);
    return Random() <= chance;
}
