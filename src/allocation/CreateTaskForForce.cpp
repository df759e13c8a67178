/*
 * Walks the direct children of a group and gives each long-range gun unit a Defend task of its
 * own, sited against the mission's threats. The mission point, bearing and threat list are settled
 * once before the walk and shared by all the units. Each unit that gets a task has its extracted
 * group kept in a list, and only after the walk are those groups taken out of the group, the
 * plan's main group and the tasks that held them.
 */
#include "allocation/CreateTaskForForce.h"

#include "allocation/FirebaseSearch.h"
#include "allocation/GetTaskBearing.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <memory>

namespace
{
// Guns that reach no farther than this stay with the manoeuvre units.
constexpr std::int32_t kFirebaseMinReach = 5000;
constexpr std::int32_t kFirebaseRole = 0;
constexpr std::int32_t kFirebaseChangeLevel = 6;
constexpr std::int32_t kFirebaseTaskCurrent = 1;
// The task timing mode that times a task from the task it serves.
constexpr std::int32_t kFirebaseTimingMode = 2;

bool IsFirebaseCandidate(ScenRealForce& force, const ScenForceGroupValues* values)
{
    const EstabForce* estab = force.GetEstab();
    if (!force.IsOnMap() || force.IsStatic() || force.IsResting(false) || force.IsReorganising(false) ||
        force.IsRefueling())
        return false;
    // A unit that cannot bombard itself still counts when its arm is artillery and its group's
    // values say that something in the group can.
    return force.CanBombard() ||
           (estab != nullptr && estab->GetArm() == kEstabArmArtillery && values != nullptr && values->canBombard);
}

// The gun unit's own firebase task of a sub-plan of this plan, when it may
// be guarded instead of the mission task.
ScenTask* OwnFirebaseTask(ScenRealForce& force, ScenMissionPlan& plan)
{
    ScenTask* current = force.GetTask();
    if (current == nullptr || current->GetStatus() != kFirebaseTaskCurrent ||
        current->GetPlanTaskType() != kFirebaseRole)
        return nullptr;
    const ScenMissionPlan* own = current->GetMissionPlan();
    const ScenTask* boss = own != nullptr ? own->GetBossTask() : nullptr;
    // The boss task must sit in this very plan, so only a plan one level below qualifies, not this
    // plan itself or a deeper one.
    return boss != nullptr && boss->GetMissionPlan() == &plan ? current : nullptr;
}
} // namespace

void CreateTaskForForce(ScenMissionPlan& plan, ScenForceGroup& group, ScenTask* task, bool allowCurrent,
                        std::vector<ScenRealForce*>* detached)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (scenario == nullptr || mission == nullptr || !group.HasHead())
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    FPPoint<std::int32_t> point = mission->GetLocation();
    // The mission's own bearing serves unless it is a Move under an objective of another type: a
    // Move under a Defend objective takes the objective's bearing.
    const bool sameType = objective == nullptr || objective->GetType() == mission->GetType();
    const CPodFloat bearing = mission->GetType() != TaskType::kMove || sameType || objective == nullptr
                                  ? GetTaskBearing(*mission)
                                  : GetTaskBearing(*objective);
    FPPoint<std::int32_t> found = FPNullPoint;
    bool waiting = false;
    const bool located =
        subject != nullptr && subject->FindMissionLocation(found, waiting, &plan, nullptr, false, false);
    // A delay or withdrawal does not use the located point; it takes the start of the objective's
    // route, or keeps the mission's location when there is none.
    if (mission->GetType() == TaskType::kDelay || mission->GetType() == TaskType::kWithdraw) {
        if (objective != nullptr && objective->HasRoute() && !objective->GetRoutePoints().empty())
            point = objective->GetRoutePoints()[0];
    } else if (located && found != FPNullPoint) {
        point = found;
    }
    if (mission->GetEndTime() == now)
        return;

    std::vector<FPPoint<std::int32_t>> threats;
    // A single known point replaces the threat search. When located is true but the found point is
    // null, that point is the mission's location.
    if (located || mission->GetDirectArtySupportFlag() ||
        (objective != nullptr && objective->GetDirectArtySupportFlag()))
        threats.push_back(point);
    else
        CollectThreatPoints(threats, plan, true);

    std::vector<std::unique_ptr<ScenForceGroup>> sent;
    for (ScenForceNode* child : group.CollectChildren()) {
        ScenRealForce* force = child->GetForce();
        if (force == nullptr)
            continue;
        auto guns = std::make_unique<ScenForceGroup>();
        group.ExtractSubGroup(force, *guns);
        const ScenForceGroupValues* values = guns->HasHead() ? guns->GetValues(false) : nullptr;
        // The values cover the extracted group, not the unit alone, and the limit itself is
        // excluded: a reach of 5000 stays, 5001 goes.
        if (!IsFirebaseCandidate(*force, values) || values == nullptr || values->bombardMaxRangeMax <= kFirebaseMinReach)
            continue;
        ScenTask* guarded = mission;
        if (allowCurrent)
            if (ScenTask* own = OwnFirebaseTask(*force, plan))
                guarded = own;
        FPPoint<std::int32_t> position = force->GetLocation();
        PlaceFirebase(plan, *force, *guns, *guarded, threats, located, bearing, position);
        // No task has been made yet, so a unit without a position is passed over with nothing to
        // undo.
        if (position == FPNullPoint)
            continue;
        ScenTask* firebase = force->GetPlanScheduling().CreateTask(force, TaskType::kDefend, &plan, 0);
        if (firebase == nullptr)
            continue;
        if (ScenForceGroup* own = firebase->GetForceGroup())
            guns->CopyTo(*own);
        firebase->SetLocation(position);
        const FPDateTime end = mission->GetEndTime();
        const FPDateTime soon = now + FPDuration(1);
        // Taking the earlier of the two keeps the start from falling after the end, even when the
        // mission's end already lies in the past.
        const FPDateTime start = end < soon ? end : soon;
        firebase->SetStartTimeAfter(start);
        firebase->SetEndTimeAfter(end);
        firebase->SetHHourClamped(start);
        firebase->EstimateTiming(mission, kFirebaseTimingMode, nullptr);
        firebase->CopyThresholdsFrom(*mission, false);
        firebase->SetPriority(mission->GetPriority());
        firebase->SetPlanTaskType(kFirebaseRole);
        plan.AddListedTask(firebase);
        if (detached != nullptr)
            detached->push_back(force);
        // The list takes ownership of the extracted group. Removal waits until the walk is over,
        // so the children being visited stay in place.
        sent.push_back(std::move(guns));
    }
    if (sent.empty())
        return;

    // The group is copied before the guns leave it, because connected tasks still hold them when
    // their groups are compared with it below.
    ScenForceGroup before;
    if (task != nullptr)
        group.CopyTo(before);
    for (const std::unique_ptr<ScenForceGroup>& guns : sent)
        group.RemoveGroup(*guns);
    if (task == nullptr)
        return;
    ScenForceGroup* main = plan.GetMainForceGroup();
    ScenForceGroup* taskGroup = task->GetForceGroup();
    for (const std::unique_ptr<ScenForceGroup>& guns : sent) {
        // The group passed in has already lost the guns, so it is skipped when it is also the main
        // group or the task's own.
        if (main != nullptr && main != &group)
            main->RemoveGroup(*guns);
        if (taskGroup != nullptr && taskGroup != &group)
            taskGroup->RemoveGroup(*guns);
    }
    if (task->GetForceFormation() != nullptr)
        task->SetExecutionFlag(true);
    task->RaisePlannerValue(kFirebaseChangeLevel);
    task->SetTimestamp(now);
    std::vector<ScenTask*> below;
    task->CollectConnectedLiveTasks(below);
    for (ScenTask* other : below) {
        ScenForceGroup* otherGroup = other != nullptr ? other->GetForceGroup() : nullptr;
        // Equality with the copy taken earlier picks out the tasks that shared the same force; a
        // task with a different make-up keeps its units.
        if (other == task || otherGroup == nullptr || other->GetType() != task->GetType() ||
            !otherGroup->IsEqual(before))
            continue;
        for (const std::unique_ptr<ScenForceGroup>& guns : sent)
            otherGroup->RemoveGroup(*guns);
        other->SetPlannerValue(kFirebaseChangeLevel);
        other->SetTimestamp(now);
    }
    before.Clear();
}
