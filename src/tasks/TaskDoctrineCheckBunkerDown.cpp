// Whether a unit whose group has lost men recently and is shaken, or a
// computer-played support unit under fire, gives up its mission and goes to
// ground where it stands.

#include "tasks/TaskDoctrine.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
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

#include <cstdint>

namespace
{
// The hold that keeps a unit from bunkering down again; CheckBunkerDown sets its length from the
// end of the new defence.
constexpr std::int32_t kProcedureBunkerDown = 4;
constexpr std::int32_t kProcedurePlanMark = 15;
// Losses this small are the ordinary wastage of a march.
constexpr CPodFloat kRecentCasualtiesFloor = CPodFloat(2);

// The men the task's group has lost recently, summed in object-ID order.
CPodFloat GroupRecentCasualties(const ScenTask& task)
{
    // A task without a group is judged by its unit's own losses, and one without either by zero.
    // IDs that no longer lead to a node or a force are skipped.
    const ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr) {
        const ScenRealForce* unit = task.GetForce();
        return unit != nullptr ? unit->GetRecentLosses() : CPodFloat();
    }
    CPodFloat sum;
    for (const std::int32_t id : group->GetIndexedForceIDs()) {
        const ScenForceNode* node = group->FindNodeByID(id);
        if (const ScenRealForce* member = node != nullptr ? node->GetForce() : nullptr)
            sum += member->GetRecentLosses();
    }
    return sum;
}
} // namespace

// The share of strength missing, shifted by the jitter, times five factors. The result is not
// clamped and can lie below 0 or above 1; CheckBunkerDown compares it with a random number as it
// is. Without a unit the chance is 0.
CPodFloat TaskDoctrine::GetBunkerDownChance(ScenTask& task, CPodFloat jitter)
{
    const ScenRealForce* unit = task.GetForce();
    if (unit == nullptr)
        return CPodFloat();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTaskSituation& situation = task.GetSituation(false);
    const CPodFloat aggression = situation.GetAggression();
    CPodFloat missionFactor(1);
    // Attack is asked first, so a unit under both kinds of mission gets 0.5, not 0.75. The factors
    // make a unit on the offensive less ready to go to ground.
    if (unit->IsUnderMissionOfType(TaskType::kAttack, plan, nullptr))
        missionFactor = CPodFloat(0.5);
    else if (unit->IsUnderMissionOfType(TaskType::kProbe, plan, nullptr))
        missionFactor = CPodFloat(0.75);
    const ScenCommander* commander = unit->GetCommander();
    const CPodFloat determination =
        commander != nullptr ? commander->GetDetermination() : ScenRealForce::kNeutralCommanderRating;
    const CPodFloat commanderFactor = CPodFloatLerp(determination, CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat deploymentFactor = GetDeploymentFactor(unit->GetDeployment());
    const CPodFloat lossFactor = GetLossFactor(task, CPodFloat(0.5), CPodFloat(1.5));
    const CPodFloat aggressionFactor = CPodFloatLerp(aggression, CPodFloat(0.5), CPodFloat(1.5), 1);
    const CPodFloat strength = situation.GetLargerStrengthEstimate();
    // A strength estimate of 0.75 with no jitter leaves 0.25; on a probe, with the other factors
    // at 1, the chance is 0.1875. An estimate of 1 or more needs a positive jitter to leave a
    // chance above 0.
    const CPodFloat chance = ((CPodFloat(1) - strength) + jitter) *
                             ((((aggressionFactor * commanderFactor) * deploymentFactor) * lossFactor) * missionFactor);

    return chance;
}

// Works through losses, hold, state and a random draw, and changes nothing until each has passed.
// A failed draw sets no mark, so the next call may draw again.
std::int32_t TaskDoctrine::CheckBunkerDown(ScenTask& task, std::int32_t&)
{
    TraceCheck("CheckBunkerDown");
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenMissionPlan* plan = task.GetMissionPlan();

    const ScenTaskSituation& situation = task.GetSituation(false);
    // Losses must exceed 2: a group that has lost exactly 2 is not considered.
    if (!(GroupRecentCasualties(task) > kRecentCasualtiesFloor))
        return AbandonReason::kNotAbandoned;
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureBunkerDown, now))
        return AbandonReason::kNotAbandoned;

    const CPodFloat aggression = situation.GetAggression();
    const bool shaken = situation.IsUnitShaken() || situation.IsGroupShaken();
    bool supportInTrouble = false;
    // A computer-played support unit needs no shaken state: a non-zero intel value at its own
    // location or a single recent loss of its own is enough.
    if (IsComputerSupportUnit(*unit)) {
        const ScenSideIntel* intel = unit->GetSideIntel();
        const bool underFire = intel != nullptr && intel->GetLayer20MaxNear(GridLoc(unit->GetLocation()), 0) != 0;
        supportInTrouble = underFire || unit->GetRecentLosses() > CPodFloat();
    }
    // Other units must be shaken, alone or as a group, and also have an aggression below 1. At
    // exactly 1 a shaken unit carries on.
    if (!supportInTrouble && !(aggression < CPodFloat(1) && shaken))
        return AbandonReason::kNotAbandoned;

    const CPodFloat jitter = GetCommanderJitter(*unit);
    const CPodFloat chance = GetBunkerDownChance(task, jitter);
    if (!(Random() <= chance))
        return AbandonReason::kNotAbandoned;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    // Read now and kept as a plain flag, because BunkerDown ends the plan this mission task
    // belongs to. On a probe it lets human-controlled units go to ground as well.
    const bool probe = mission != nullptr && mission->GetType() == TaskType::kProbe;
    ScenMissionPlan* newPlan = nullptr;
    const std::int32_t result = BunkerDown(task, newPlan, FPNullPoint, 0, false, probe);
    if (result == AbandonReason::kNotAbandoned)
        return result;
    const ScenTask* defence = newPlan != nullptr ? newPlan->GetMissionTask() : nullptr;
    const FPDateTime end = defence != nullptr ? defence->GetEndTime() : now;
    // The hold runs for as long as the new defence: from 10:00 with a defence ending at 14:00 it
    // is four hours. Without a defence, or with one already over, end is not after now and the
    // duration is zero rather than negative.
    procedures.MarkActioned(kProcedureBunkerDown, now, end > now ? end - now : FPDuration());
    procedures.MarkActioned(kProcedurePlanMark, now, FPDuration());
    unit->GetActionHistory().RecordProcedure(now, kProcedureBunkerDown);
    return result;
}
