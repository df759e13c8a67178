/*
 * Plans the holding of a place, either by moving there or by defending from where the force
 * stands. PlanMission moves only when nothing ties the subject down; otherwise it may detach
 * firebases, creates the subject's own task, and then parts units that should stay put from those
 * that can take up the formation. The subject's task keeps whichever part the subject belongs to,
 * and CreateDefendTask takes the other. The formation targets and factor table are separate
 * lookups, which the bridge doctrine inherits.
 */
#include "plandoctrine/PlanDefend.h"

#include "allocation/CreateTaskForForce.h"
#include "allocation/GetDugInDefendersFunction.h"
#include "allocation/GetLowOnFuelFGFunction.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kDefendInSitu = kEstabFormationInSitu;
constexpr std::int32_t kDefendVee = kEstabFormationVee;
constexpr std::int32_t kDefendRoleMainDefend = 15;
// A mission without a radius holds the ground this far round its place.
constexpr std::int32_t kDefendDefaultRadius = 500;
// Used for the subject's own test and for picking units out of the main group, so both judge low
// fuel by the same limit.
constexpr CPodFloat kDefendLowFuel = CPodFloat(0.1);
// Deployments deeper than Deployed: Dug In, Entrenched, Fortified.
constexpr std::int32_t kDefendDeployed = 2;
} // namespace

PlanDefend* PlanDefend::GetInstance()
{
    return GetSingleton<PlanDefend>();
}

PlanDefend::~PlanDefend() = default;

void PlanDefend::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                     CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.67);
    target2 = CPodFloat();
    target3 = CPodFloat(0.8);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* vee = scenario != nullptr ? scenario->GetFormationEffects(kDefendVee) : nullptr;
    if (vee == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    target4 = vee->GetFrontagePerUnit(personnel, task.GetFormationFlag());
    target5 = vee->GetDepthPerUnit(personnel, task.GetFormationFlag());
}

void PlanDefend::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat ratio = divisor != CPodFloat() ? record.value / divisor : record.value;
    record.flag = false;
    // A value of 0.6 over a divisor of 0.75 gives a ratio of 0.8 and the factors 0.8, 0.8, 0.8, 0,
    // 0.2, 0 and 0.92. Only the last is capped: a ratio of 0.9 would make it 1.035, so it becomes
    // 1, while the first three would exceed 1 if the ratio did.
    const CPodFloat factors[7] = {ratio,
                                  ratio,
                                  ratio,
                                  CPodFloat(),
                                  ratio * CPodFloat(0.25),
                                  CPodFloat(),
                                  std::min(ratio * CPodFloat(1.15), CPodFloat(1))};
    // Each entry stores its own index beside its factor, so the order of the array above fixes
    // which index gets which factor.
    for (std::int32_t i = 0; i < 7; ++i)
        record.entries[static_cast<std::size_t>(i)] = FactorTable::Entry{i, factors[i]};
}

std::int32_t PlanDefend::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                     std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* main = plan.GetMainForceGroup();
    if (mission == nullptr || subject == nullptr || main == nullptr)
        return AbandonReason::kNotAbandoned;
    // Captured before planning starts, so the clearing at the end acts on the state at entry.
    const bool derived = plan.GetPendingMissionTask() == mission;

    const bool canBombard = subject->CanBombard();
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    const bool coreEmpty = core == nullptr || core->IsEmpty();
    const bool isStatic = subject->IsStatic();
    std::int32_t radius = mission->GetRadius();
    if (radius == 0)
        radius = kDefendDefaultRadius;
    const std::int32_t formation = mission->GetFormationType();
    const bool lowFuel = subject->IsLowOnFuel(kDefendLowFuel);
    // A facing fixed under player orders switches off both dug-in tests, the subject's below and
    // the group's later on, so being dug in no longer holds units in place.
    const bool manualFacing = subject->GetPlayerOrdersFlag() && !mission->GetFacingAuto();
    const FPPoint<std::int32_t> location = mission->GetLocation();
    // Digging in counts only near the mission's place. With no radius set, a subject at deployment
    // 3 and 400 away is held; at 600 away it is not, and may be sent to move.
    const bool dugIn = subject->GetDeployment() > kDefendDeployed &&
                       !subject->GetLocation().IsFartherThan(location, radius) && !manualFacing;

    const ScenForceGroupValues* values = main->GetValues(false);
    // Being within close range can count as arrival only for a subject that cannot bombard.
    const bool inPosition = IsSubjectInPosition(plan, values != nullptr ? values->personnel : 0,
                                                IsCloseRangeAllowed(plan) && !canBombard);

    std::int32_t result = AbandonReason::kNotAbandoned;
    // Any one of these conditions rules out the move. A subject low on fuel therefore defends
    // where it stands, even far from the mission's place.
    if (!isStatic && formation != kDefendInSitu && !inPosition && !dugIn && !lowFuel) {
        result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, true);
    } else {
        // Asked for, the main group's long-range guns take firebases of
        // their own before the subject's task takes the group; a reserve, a
        // force bound for an exit or one standing in situ keeps them.
        const ScenTask* objective = plan.GetObjectiveTask();
        FPPoint<std::int32_t> exitPoint = FPNullPoint;
        std::int32_t exitRadius = 0;
        if (mission->GetMainGroupTaskFlag() && !canBombard && !coreEmpty && formation != kDefendInSitu &&
            (objective == nullptr || objective->GetPlanTaskType() != ScenPlanRole::kReserve) &&
            !subject->FindExitPoint(exitPoint, exitRadius, &plan, mission))
            CreateTaskForForce(plan, *main, nullptr, false, nullptr);
        // A subject that can bombard stands by for support instead of defending. If no task comes
        // back, the splitting below is skipped and the result still reads as not abandoned.
        ScenTask* own = CreatePlanTask(plan, planningMode, canBombard ? TaskType::kOnCallSupport : TaskType::kDefend,
                                       kDefendRoleMainDefend);
        ScenForceGroup split;
        // An in situ mission already keeps everyone in place, so there is nobody to part off.
        if (own != nullptr && formation != kDefendInSitu) {
            ScenForceGroup lowOnFuel;
            GetLowOnFuelFG(*main, lowOnFuel, kDefendLowFuel);
            ScenForceGroup dug;
            if (!manualFacing)
                GetDugInDefenders(*main, dug, location, radius);
            if (lowOnFuel.HasHead()) {
                lowOnFuel.CopyTo(split);
                if (dug.HasHead())
                    split.AddGroup(dug);
            } else if (dug.HasHead()) {
                dug.CopyTo(split);
            }
        }
        if (own != nullptr && split.HasHead()) {
            // Every unit is split off: compared as sets of forces, since
            // the split group is headed by its first unit low on fuel, not
            // necessarily by the subject.
            if (main->IsSubsetOf(split)) {
                own->SetFormationType(kDefendInSitu);
            } else {
                ScenForceGroup rest;
                // The subtraction is done on a copy, leaving the plan's main group whole.
                main->CopyTo(rest);
                rest.RemoveGroup(split);
                ScenForceGroup* ownGroup = own->GetForceGroup();
                // Take a main group of A, B, C and D headed by the subject A, with B low on fuel.
                // If A is fit, A, C and D keep the mission's formation and B defends in situ. If A
                // is low too, A and B stay in situ and C and D get the separate Defend task.
                if (lowFuel || dugIn) {
                    // The subject stays put with the split units; the rest
                    // defend in the mission's formation.
                    own->SetFormationType(kDefendInSitu);
                    if (ownGroup != nullptr)
                        split.CopyTo(*ownGroup);
                    if (rest.HasHead())
                        CreateDefendTask(plan, rest, formation);
                } else {
                    // The subject is neither low on fuel nor dug in here, so it belongs to the
                    // rest, and its task keeps the formation it was created with.
                    if (ownGroup != nullptr)
                        rest.CopyTo(*ownGroup);
                    CreateDefendTask(plan, split, kDefendInSitu);
                }
            }
        }
    }
    // Runs after the move as well as after the defence, but leaves a different pending task alone.
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}
