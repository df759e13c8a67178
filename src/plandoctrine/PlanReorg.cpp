/*
 * Estimates how long a force needs to reorganise, and leaves the planning of the mission itself to
 * the Rest doctrine. A base time for the group's size is multiplied by factors for commander,
 * staff, training, speed and level. The total estimate calls the plain one first and then adds the
 * lead time before the start. An empty duration means that no estimate could be made.
 */
#include "plandoctrine/PlanReorg.h"

#include "allocation/OperationTiming.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanRest.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kReorgBriefingTable = 2;
// A group at this speed (at its normal move rate) reorganises in the table's
// time; faster ones sooner, slower ones later, within the clamp.
constexpr CPodFloat kReorgReferenceSpeed = CPodFloat(6);
// With the reference speed of 6, the clamp is reached at speed 8 (6 / 8 = 0.75) and at speed 4 (6
// / 4 = 1.5); beyond these, speed makes no more difference.
constexpr CPodFloat kReorgFastestFactor = CPodFloat(0.75);
constexpr CPodFloat kReorgSlowestFactor = CPodFloat(1.5);
constexpr std::int32_t kReorgNormalRate = 1;

// 0.85 for the best rating, 1.15 for the worst.
CPodFloat ReorgRatingFactor(CPodFloat rating)
{
    return CPodFloatLerp(rating, CPodFloat(0.85), CPodFloat(1.15), 1);
}

// Levels 0 and 1 shorten the time, 3 and 4 lengthen it, and level 2 shares the default with
// unknown values.
CPodFloat ReorgLevelFactor(std::int32_t level)
{
    switch (level) {
    case 0: return CPodFloat(0.33);
    case 1: return CPodFloat(0.67);
    case 3: return CPodFloat(2);
    case 4: return CPodFloat(3);
    default: return CPodFloat(1);
    }
}
} // namespace

PlanReorg* PlanReorg::GetInstance()
{
    return GetSingleton<PlanReorg>();
}

PlanReorg::~PlanReorg() = default;

std::int32_t PlanReorg::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                    std::int32_t haltKind)
{
    // The Rest planner makes the subject's own task of the mission's type.
    return PlanRest::GetInstance()->PlanMission(plan, planningMode, planningFlag, haltKind);
}

FPDuration PlanReorg::EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t, std::int32_t level,
                                           std::int32_t tableChoice, const ScenForceGroupValues* values,
                                           ScenTask*)
{
    // Set before the early return, so the caller's flag is written even when there is no estimate.
    exact = false;
    const ScenRealForce* force = task.GetForce();
    // Values handed in by the caller win over the task's own, which are fetched only when none are
    // given.
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);
    if (force == nullptr || group == nullptr)
        return FPDuration();
    const EstabService* service = force->GetService();
    const FPDuration base = tableChoice == kReorgBriefingTable
                                ? GetBriefingDurationForForceSize(service, *group, CPodFloat(1))
                                : GetDurationForForceSize(service, *group, CPodFloat(1));

    const ScenCommander* commander = force->GetCommander();
    // A force without a commander is rated 0.5, neither best nor worst.
    const CPodFloat commanderFactor =
        ReorgRatingFactor(commander != nullptr ? commander->GetEfficiency() : CPodFloat(0.5));
    const CPodFloat staffFactor = ReorgRatingFactor(force->GetEffectiveStaffQuality());
    const CPodFloat trainingFactor = ReorgRatingFactor(group->training);
    // A group that cannot move (speed 0) is as slow as the clamp allows
    // rather than dividing by its speed.
    const CPodFloat speed = group->minSpeed[kReorgNormalRate];
    CPodFloat speedFactor = kReorgSlowestFactor;
    if (speed > CPodFloat())
        speedFactor = std::clamp(kReorgReferenceSpeed / speed, kReorgFastestFactor, kReorgSlowestFactor);

    // The factors multiply, so they compound. With a base of 60 minutes, the three rating factors
    // at 1, speed 4 and level 3, the result is 60 * 1.5 * 2 = 180 minutes.
    return base * (commanderFactor * staffFactor * trainingFactor * speedFactor * ReorgLevelFactor(level));
}

FPDuration PlanReorg::EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t, bool noStartDelay,
                                                std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                                std::int32_t level, std::int32_t tableChoice,
                                                const ScenForceGroupValues* values, ScenTask* otherTask)
{
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);
    FPDuration duration = EstimateTaskDuration(exact, task, mode, level, tableChoice, group, otherTask);
    exact = false;
    // An empty duration stays empty: adding the lead time to it would make a failed estimate look
    // like a real one.
    if (duration > FPDuration() && !noStartDelay)
        duration += task.EstimateLeadTime(start, startDelayMode, FPDateTime(), nullptr);
    return duration;
}
