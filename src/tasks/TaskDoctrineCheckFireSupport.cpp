// A mission keeps its artillery within reach: firebases that must react to
// the threats to the mission take a new position, and the long-range guns
// marching with a Move mission led by a unit that cannot bombard leave for
// firebases of their own.

#include "tasks/TaskDoctrine.h"

#include "allocation/CreateTaskForForce.h"
#include "allocation/FirebaseSearch.h"
#include "allocation/GetTaskBearing.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <vector>

namespace
{
// The standing procedure of fire support and the mark of a small change.
constexpr std::int32_t kProcedureFireSupport = 10;
constexpr std::int32_t kFireSupportProcedureSmallChange = 14;
// The change level of a task whose place was moved.
constexpr std::int32_t kFirebaseMovedLevel = 8;
// The plan role of a task held back in reserve.
constexpr std::int32_t kPlanRoleReserve = 5;

FPDateTime CheckFireSupportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// One action of the check on the unit's procedures and history.
void MarkFireSupportAction(ScenRealForce& unit, FPDateTime now)
{
    SOPLastActionedTimes& procedures = unit.GetSOPLastActionedTimes();
    procedures.MarkActioned(kProcedureFireSupport, now, FPDuration());
    procedures.MarkActioned(kFireSupportProcedureSmallChange, now, FPDuration());
    unit.GetActionHistory().RecordProcedure(now, kProcedureFireSupport);
}
} // namespace

std::int32_t TaskDoctrine::CheckFireSupport(ScenTask& task)
{
    TraceCheck("CheckFireSupport");
    ScenRealForce* unit = task.GetForce();
    if (unit == nullptr || unit->IsResting(false) || unit->IsReorganising(false))
        return 0;
    const FPDateTime now = CheckFireSupportNow();
    if (!unit->GetSOPLastActionedTimes().IsPastHold(kProcedureFireSupport, now) || !task.GetOffsetFlag())
        return 0;
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenForceGroup* total = plan != nullptr ? plan->GetTotalForceGroup() : nullptr;
    const ScenForceGroupValues* values = total != nullptr ? total->GetValues(false) : nullptr;
    // A mission of one unit has no firebases of its own to place.
    if (values == nullptr || values->forceCount == 1)
        return 0;
    FPPoint<std::int32_t> exit;
    std::int32_t exitRadius = 0;
    if (unit->FindExitPoint(exit, exitRadius, plan, nullptr))
        return 0;
    FPPoint<std::int32_t> missionPoint = FPNullPoint;
    bool waiting = false;
    const bool found = unit->FindMissionLocation(missionPoint, waiting, plan, nullptr, false, false);
    ScenTask* mission = plan->GetMissionTask();
    ScenTask* objective = plan->GetObjectiveTask();
    if (plan->GetBossTask() == nullptr || task.GetFormationType() == kScenFormationInSitu || mission == nullptr)
        return 0;

    // What the guns must reach.
    const ScenTask* axisTask = mission;
    if (mission->GetType() == TaskType::kMove && objective != nullptr && objective->GetType() != mission->GetType())
        axisTask = objective;
    const CPodFloat axis = GetTaskBearing(*axisTask);
    FPPoint<std::int32_t> aim = mission->GetLocation();
    if (mission->GetType() == TaskType::kDelay || mission->GetType() == TaskType::kWithdraw) {
        if (objective != nullptr && objective->HasRoute())
            aim = objective->GetRoute().GetRoute().GetPoints()[0];
    } else if (found && missionPoint != FPNullPoint) {
        aim = missionPoint;
    }
    const bool direct = (objective != nullptr && objective->GetDirectArtySupportFlag()) ||
                        mission->GetDirectArtySupportFlag();
    std::vector<FPPoint<std::int32_t>> targets;
    if (direct)
        targets.push_back(aim);
    else
        CollectThreatPoints(targets, *plan, true);

    std::int32_t result = 0;
    // Guns are not moved while the assault they cover goes in.
    const bool assault = found && plan->IsAssaultUnderway(false);
    if (!assault) {
        // The plan's own list, in its stored order.
        const ScenMissionPlan::TaskList& tasks = plan->GetPlanTasks();
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            ScenTask* firebase = tasks[i].Get();
            ScenRealForce* guns = firebase != nullptr ? firebase->GetForce() : nullptr;
            if (guns == nullptr || firebase->GetStatus() != TaskStatus::kCurrent ||
                firebase->GetPlanTaskType() != PlanTaskType::kFirebase || guns == unit || !guns->CanBombard())
                continue;
            ScenForceGroup* gunGroup = firebase->GetForceGroup();
            FPPoint<std::int32_t> position = FPNullPoint;
            if (gunGroup == nullptr || !PlaceFirebase(*plan, *guns, *gunGroup, *firebase, targets, found, axis, position))
                continue;
            if (position == FPNullPoint)
                continue;
            firebase->SetLocation(position);
            firebase->RaisePlannerValue(kFirebaseMovedLevel);
            firebase->SetTimestamp(now, false);
            MarkFireSupportAction(*unit, now);
            result = AbandonReason::kLackOfTime;
        }
    }

    // The long-range guns of a Move mission whose unit cannot bombard take
    // firebases of their own.
    const ScenForceGroup* core = plan->GetCoreForceGroup();
    ScenForceGroup* group = task.GetForceGroup();
    if (mission->GetType() == TaskType::kMove && !unit->CanBombard() && core != nullptr && !core->IsEmpty() &&
        group != nullptr && (objective == nullptr || objective->GetPlanTaskType() != kPlanRoleReserve)) {
        std::vector<ScenRealForce*> detached;
        CreateTaskForForce(*plan, *group, &task, true, &detached);
        if (!detached.empty()) {
            MarkFireSupportAction(*unit, now);
            result = AbandonReason::kNoValidRoute;
        }
    }
    return result;
}
