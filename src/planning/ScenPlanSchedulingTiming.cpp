// Orders that change only their timing: the headquarters retimes the
// mission plans it holds instead of planning them again.

#include "planning/ScenPlanScheduling.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

bool ScenPlanScheduling::RetimeMissionPlan(ScenMissionPlan& plan, ScenRealForce* sender,
                                           const BossTaskVersions* versions, const std::vector<ScenTask*>& newTasks,
                                           MissionList& missionsToPlan, bool& remove, bool& reopened, bool& replan)
{
    remove = false;
    reopened = false;
    replan = false;
    ScenTask* boss = plan.GetBossTask();
    if (newTasks.empty() || boss == nullptr || (boss->GetAssigner() != nullptr && boss->GetAssigner() != sender))
        return false;
    if (std::find(newTasks.begin(), newTasks.end(), boss) == newTasks.end()) {
        // An order no longer sent that was done: the plan goes.
        if (boss->GetStatus() != TaskStatus::kCompleted)
            return false;
        reopened = true;
        remove = true;
        return true;
    }

    // The revision the orders carry for the boss task; a plan that has
    // taken over a later one ignores these stale orders.
    std::int32_t revision = boss->GetRevision();
    if (versions != nullptr) {
        const auto found = std::find_if(versions->begin(), versions->end(),
                                        [boss](const BossTaskVersion& version) { return version.bossTask.Get() == boss; });
        if (found != versions->end())
            revision = found->revision;
    }
    if (plan.GetTimingRevision() > revision)
        return false;

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const std::int32_t status = plan.GetStatus();
    ScenTask* objective = plan.GetObjectiveTask();
    bool result = false;
    if (status == ScenMissionPlan::kStatusCompleted) {
        // A mission done whose order now runs longer is taken up again.
        if (!(boss->GetEndTime() > now))
            return false;
        reopened = true;
        plan.SetStatus(ScenMissionPlan::kStatusCurrent);
        if (objective != nullptr) {
            objective->SetStatus(TaskStatus::kCurrent);
            if (CopyTaskTimings(*objective, *boss))
                replan = true;
        }
        for (ScenForceGroup* group : {plan.GetTotalForceGroup(), plan.GetCoreForceGroup(), plan.GetMainForceGroup()})
            if (group != nullptr)
                group->Clear();
        missionsToPlan.emplace_back(&plan);
        return true;
    }

    const ScenTask* mission = plan.GetMissionTask();
    if (mission != nullptr) {
        const std::int32_t retimed = plan.ApplyBossTaskTiming();
        if (retimed == ScenMissionPlan::kRetimeBossTaskOver) {
            remove = true;
            return result;
        }
        if (retimed == ScenMissionPlan::kRetimeMissionOver) {
            missionsToPlan.emplace_back(&plan);
            result = true;
        } else if (retimed != ScenMissionPlan::kRetimeUnchanged) {
            replan = true;
        }
    } else if (objective != nullptr) {
        if (CopyTaskTimings(*objective, *boss) && status != ScenMissionPlan::kStatusAbandoned)
            replan = true;
    }
    // A running mission that now starts later is no longer running.
    if (mission != nullptr && status == ScenMissionPlan::kStatusCurrent &&
        mission->GetStartTime() > now + FPDuration(1)) {
        remove = true;
        return result;
    }
    if (plan.GetTimingRevision() < revision)
        plan.SetTimingRevision(revision);
    return result;
}
