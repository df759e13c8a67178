// Whether a computer-played unit in trouble gives up its mission and falls
// back into a defence: a support unit under fire or losing men, artillery
// whose group is under fire, or a unit outmatched, shaken and giving ground
// weighs a chance that grows as the odds worsen.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// CheckFallBack tests the hold on this procedure only; number 15 below is marked alongside it but
// not asked about here.
constexpr std::int32_t kProcedureFallBack = 3;
constexpr std::int32_t kCheckFallBackProcedurePlanMark = 15;
constexpr std::int32_t kRoleBlockWithdrawal = 13;
constexpr std::int32_t kRoleMainAdvance = 14;
// Raw values count in 4096ths, so 1352 / 4096 gives 0.33 and 27320 / 4096 gives 6.67.
constexpr CPodFloat kAttackFactor = CPodFloat::FromRaw(1352);  // 0.33
constexpr CPodFloat kJitterDivisor = CPodFloat::FromRaw(27320); // 6.67

// The rating is passed as a member pointer, so judgement and determination share one fallback: a
// unit without a commander gets the neutral rating.
CPodFloat CommanderRating(const ScenRealForce& unit, CPodFloat (ScenCommander::*rating)() const noexcept)
{
    const ScenCommander* commander = unit.GetCommander();
    return commander != nullptr ? (commander->*rating)() : ScenRealForce::kNeutralCommanderRating;
}
} // namespace

// A unit with no establishment record does not count as support, and neither does one under human
// control, whatever its role.
bool TaskDoctrine::IsComputerSupportUnit(const ScenRealForce& unit)
{
    const EstabForce* estab = unit.GetEstab();
    return estab != nullptr && !unit.IsHumanControlled() &&
           (estab->GetRole() == kEstabRoleSupport || estab->GetRole() == kEstabRoleBase);
}

// The better a unit is dug in, the less it is inclined to leave. The raw values come to about 0.2,
// 0.05 and 0.01, and every deployment not listed keeps the full chance.
CPodFloat TaskDoctrine::GetDeploymentFactor(std::int32_t deployment)
{
    switch (deployment) {
    case kScenDeploymentDeployed:
        return CPodFloat(0.75);
    case kScenDeploymentDugIn:
        return CPodFloat::FromRaw(819);
    case kScenDeploymentEntrenched:
        return CPodFloat::FromRaw(205);
    case kScenDeploymentFortified:
        return CPodFloat::FromRaw(41);
    default:
        return CPodFloat(1);
    }
}

CPodFloat TaskDoctrine::GetCommanderJitter(const ScenRealForce& unit)
{
    // The swing shrinks as judgement rises: a rating of 0.5 gives 0.5 / 6.67, about 0.075, and a
    // rating of 1 gives none. An even draw then decides whether it adds or subtracts.
    CPodFloat jitter = (CPodFloat(1) - CommanderRating(unit, &ScenCommander::GetJudgement)) / kJitterDivisor;
    if (Random() < CPodFloat(0.5))
        jitter = -jitter;
    return jitter;
}

CPodFloat TaskDoctrine::GetFallBackChance(ScenTask& task, CPodFloat jitter)
{
    const ScenRealForce* unit = task.GetForce();
    if (unit == nullptr)
        return CPodFloat();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTaskSituation& situation = task.GetSituation(false);
    const CPodFloat ratio = situation.GetLargerStrengthEstimate();
    const EstabForce* estab = unit->GetEstab();
    const bool artillerySupport =
        estab != nullptr && estab->GetArm() == kEstabArmArtillery && estab->GetRole() == kEstabRoleSupport;
    // Attack is tested before probe, so a unit under both kinds of mission takes the lower factor
    // of 0.33.
    CPodFloat missionFactor(1);
    if (unit->IsUnderMissionOfType(TaskType::kAttack, plan, nullptr))
        missionFactor = kAttackFactor;
    else if (unit->IsUnderMissionOfType(TaskType::kProbe, plan, nullptr))
        missionFactor = CPodFloat(0.5);
    const CPodFloat commanderFactor =
        CPodFloatLerp(CommanderRating(*unit, &ScenCommander::GetDetermination), CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat deploymentFactor = GetDeploymentFactor(unit->GetDeployment());
    const CPodFloat lossFactor = GetLossFactor(task, CPodFloat(0.5), CPodFloat(1.5));
    const CPodFloat driveFactor = CPodFloatLerp(situation.drive, CPodFloat(0.5), CPodFloat(1.5), 1);
    CPodFloat distressFactor(1);
    // Without distress the factor stays at exactly 1 and the interpolation is skipped.
    if (situation.distress > CPodFloat())
        distressFactor = CPodFloatLerp(situation.distress, CPodFloat(1), CPodFloat(1.5), 1);

    CPodFloat chance = CPodFloatLerp(ratio * distressFactor, CPodFloat(0.01), CPodFloat(1), 1);
    // The bonus and the jitter are added before the factors multiply, so they are scaled too: for
    // a fortified unit, other factors being 1, the 0.5 is worth only 0.005.
    if (artillerySupport && situation.IsGroupReacting())
        chance += CPodFloat(0.5);
    chance += jitter;
    chance = chance * ((((driveFactor * commanderFactor) * deploymentFactor) * lossFactor) * missionFactor);
    if (situation.IsUnitShaken())
        chance = chance * CPodFloat(1.5);

    // The chance is not clamped: a negative jitter can take it below 0, and the factors can lift
    // it above 1.
    return chance;
}

std::int32_t TaskDoctrine::CheckFallBack(ScenTask& task, std::int32_t& out)
{
    TraceCheck("CheckFallBack");
    // Cleared before any early return, so a caller never reads a stale value when the unit stays.
    out = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureFallBack, now) || unit->IsHumanControlled())
        return AbandonReason::kNotAbandoned;

    const ScenTaskSituation& situation = task.GetSituation(false);
    const CPodFloat ratio = situation.GetLargerStrengthEstimate();
    const EstabForce* estab = unit->GetEstab();
    const bool artillerySupport =
        estab != nullptr && estab->GetArm() == kEstabArmArtillery && estab->GetRole() == kEstabRoleSupport;
    const bool shaken = situation.IsUnitShaken() || situation.IsGroupShaken();

    // Trouble: a support unit under fire or losing men, artillery whose
    // group is under fire, or a unit outmatched, shaken and giving way.
    bool trouble = false;
    // Human-controlled units have already left above, so here the test comes down to the role.
    if (IsComputerSupportUnit(*unit)) {
        const ScenSideIntel* intel = unit->GetSideIntel();
        const bool underFire = intel != nullptr && intel->GetLayer20MaxNear(GridLoc(unit->GetLocation()), 0) != 0;
        trouble = underFire || unit->GetRecentLosses() > CPodFloat();
    }
    trouble = trouble || (artillerySupport && situation.IsGroupReacting());
    // A ratio of exactly 1 does not count as outmatched, and being shaken is not enough without
    // one of the signs of giving way below.
    if (!trouble && ratio < CPodFloat(1) && shaken) {
        const bool givingWay = unit->GetRoutStatus() >= kScenRoutRetreating || situation.retreatingCount > 0 ||
                               situation.routingCount > 0 || situation.withdrawingCount > 0;
        trouble = givingWay;
    }
    if (!trouble)
        return AbandonReason::kNotAbandoned;

    ScenMissionPlan* plan = task.GetMissionPlan();
    // A unit engaged in an assault carries on while its plan's mission task has the flag set;
    // without a plan this exemption cannot apply.
    if (unit->IsEngagedInTaskType(TaskType::kAssault) && plan != nullptr && plan->TestTaskFlag(plan->GetMissionTask()))
        return AbandonReason::kNotAbandoned;
    // Only these two plan roles are exempt during a withdrawal; a unit in another role can still
    // fall back.
    if (unit->IsUnderMissionOfType(TaskType::kWithdraw, plan, nullptr) &&
        (task.GetPlanTaskType() == kRoleBlockWithdrawal || task.GetPlanTaskType() == kRoleMainAdvance))
        return AbandonReason::kNotAbandoned;

    const CPodFloat jitter = GetCommanderJitter(*unit);
    // The jitter is drawn first and handed in, then a separate draw is weighed against the
    // finished chance.
    const CPodFloat chance = GetFallBackChance(task, jitter);
    if (!(Random() <= chance))
        return AbandonReason::kNotAbandoned;
    ScenMissionPlan* newPlan = nullptr;
    const std::int32_t result = FallBackToDefend(task, newPlan, out);
    // A failed attempt leaves no mark, so the procedure is not held and a later check may try
    // again.
    if (result == AbandonReason::kNotAbandoned)
        return result;
    // The hold is measured from the new plan's mission, not the one given up: if that ends 180
    // minutes from now, the hold is 180 minutes. With no new mission, or an end already past, the
    // duration is zero.
    const ScenTask* mission = newPlan != nullptr ? newPlan->GetMissionTask() : nullptr;
    const FPDateTime end = mission != nullptr ? mission->GetEndTime() : now;
    procedures.MarkActioned(kProcedureFallBack, now, end > now ? end - now : FPDuration());
    procedures.MarkActioned(kCheckFallBackProcedurePlanMark, now, FPDuration());
    unit->GetActionHistory().RecordProcedure(now, kProcedureFallBack);
    return result;
}
