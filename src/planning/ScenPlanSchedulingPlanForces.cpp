// The other forces of a unit's mission whose tasks run out before the
// unit's own are kept at work: run on, or left defending where they stand.

#include "planning/ScenPlanSchedulingPlanForces.h"

#include "allocation/DetermineUncommittedFGFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr FPDuration kPlanForcesOneMinute = FPDuration::FromMinutes(1);

// Roles whose end is the mission's own business: the interim steps of a
// leg, the feeder moves and the assault.
bool PlanForcesIsLeftToTheMission(const ScenTask& task)
{
    const std::int32_t role = task.GetPlanTaskType();
    return task.IsInterimRole() || role == ScenPlanRole::kFeederMove || role == ScenPlanRole::kAssault;
}

// Whether the unit has an abandon-mission event pending for the task.
bool PlanForcesIsBeingAbandoned(const ScenRealForce& unit, const ScenTask& task)
{
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
        if (const auto* abandon = dynamic_cast<const ScenAbandonMissionEvent*>(entry.Get());
            abandon != nullptr && abandon->GetTask() == &task)
            return true;
    return false;
}

bool PlanForcesIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}
} // namespace

bool ExtendOrRetaskPlanForces(ScenPlanScheduling& planner, ScenRealForce& unit, ScenTask& task,
                              ScenMissionPlan& plan, std::int32_t& result)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime ownEnd = task.GetEndTime();

    // Collected first: ending a task or making a defence changes the plan's
    // lists. The times compare as unsigned minutes, so a task that ended
    // before now is never "within the next minute".
    std::vector<CPtr<ScenTask>> collected;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* other = entry.Get();
        if (other == nullptr || other->GetForce() == &unit || PlanForcesIsLeftToTheMission(*other) ||
            PlanForcesIsBeingAbandoned(unit, *other))
            continue;
        const FPDateTime end = other->GetEndTime();
        if (other->GetStatus() == TaskStatus::kCurrent && end < ownEnd && end >= now &&
            end - now <= kPlanForcesOneMinute)
            collected.emplace_back(other);
    }

    bool changed = false;
    bool created = false;
    const FPDateTime runOnTo = std::min(ownEnd, scenario->GetEndTime());
    for (const CPtr<ScenTask>& held : collected) {
        ScenTask& other = *held.Get();
        const CPtr<ScenForceGroup> free(new ScenForceGroup());
        FPDateTime earliest = scenario->GetEndTime() + kPlanForcesOneMinute;
        ScenTask* link = DetermineUncommittedFG(other, *free, earliest, false);
        const ScenForceGroup* own = other.GetForceGroup();
        if (free->HasHead() && own != nullptr && free->IsEqual(*own) &&
            (!PlanForcesIsAchieved(other) || other.GetType() == TaskType::kDefend)) {
            // All of its forces are free and its job is not done: it runs on.
            if (other.GetEndTime() < runOnTo) {
                other.SetEndTimeAfter(runOnTo);
                other.RaisePlannerValue(1);
                other.SetTimestamp(now, true);
                changed = true;
            }
            continue;
        }
        if (free->HasHead()) {
            // The free part defends where the task was, until the unit's
            // task ends.
            ScenTask* defence = planner.CreateTask(free->GetHead(), TaskType::kDefend, &plan, TaskClass::kPlanTask);
            if (defence != nullptr) {
                if (ScenForceGroup* group = defence->GetForceGroup())
                    free->CopyTo(*group);
                defence->SetLocation(other.GetLocation());
                const FPDateTime start = std::min(runOnTo, now + kPlanForcesOneMinute);
                defence->SetStartTimeAfter(start);
                defence->SetEndTimeAfter(runOnTo);
                defence->SetHHourClamped(start);
                defence->EstimateTiming(nullptr, 1, nullptr);
                defence->CopyThresholdsFrom(other, false);
                defence->SetPriority(other.GetPriority());
                defence->CopyFormationFrom(other, true, true, nullptr, nullptr);
                defence->SetRouteType(other.GetRouteType());
                if (plan.ContainsListedTask(&other))
                    plan.AddFirstExtraTask(defence);
                if (plan.IsInSecondExtraTaskList(&other))
                    plan.AddListedTask(defence);
                if (link != nullptr) {
                    defence->AddFollowingTask(link);
                    link->AddPrecedingTask(defence);
                }
                defence->SetTimestamp(now, false);
                created = true;
                changed = true;
            }
        }
        planner.EndTask(other, 1);
    }
    if (!changed)
        return false;
    result = planner.Replan(created ? 0 : 1, 0, true);
    return true;
}
