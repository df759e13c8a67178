#include "events/ScenRoutRecoveryEvent.h"

#include "events/ScenTaskEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodClassImp<ScenRoutRecoveryEvent, CPodFactoryImp<ScenRoutRecoveryEvent>> s_routRecoveryEventClass(
    ScenClassId::Find(ScenClassId::kScenRoutRecoveryEvent)->parentId, *CPodClassRegistry::Get());

// The event type of the unit's task reassessment.
constexpr std::int32_t kRoutRecoveryReassessEventType = 26;
constexpr std::int32_t kRoutRecoveryRallyDistance = 500;
constexpr std::int32_t kRoutRecoveryThreatDistance = 2000;
constexpr CPodFloat kRoutRecoveryFuelThreshold = CPodFloat(1);

// Plans the task's route afresh and answers the route's result code (0 when
// a route was found); reading the code does not plan again.
std::int32_t RoutRecoveryPlanRoute(ScenTask& task)
{
    task.PlanRouteWith(CPodFloat(1), 0);
    task.UpdateRoute(true);
    return task.GetRouteResultCode();
}

// The unit's queued reassessment that falls due first: the last one queued.
ScenEvent* RoutRecoveryFindReassessEvent(const ScenRealForce& force)
{
    ScenEvent* found = nullptr;
    for (const CPodIDPtr<ScenEvent>& entry : force.GetEvents())
        if (ScenEvent* event = entry.Get(); event != nullptr && event->GetEventType() == kRoutRecoveryReassessEventType)
            found = event;
    return found;
}
} // namespace

const CPodClass& ScenRoutRecoveryEvent::GetClass() const
{
    return s_routRecoveryEventClass;
}

void ScenRoutRecoveryEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* force = GetForce();
    if (scenario == nullptr || force == nullptr)
        return;
    const std::int32_t status = force->GetRoutStatus();
    if (status == kScenRoutNormal || status == kScenRoutHalted)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    force->GetPlanScheduling().EndRoutRecovery();
    ScenTask* task = force->GetTask();
    if (force->IsStatic()) {
        force->GetPlanScheduling().Replan(0, 1, false);
        return;
    }
    // A unit without a task has nothing to take up again.
    if (task == nullptr)
        return;
    task->ResetRoute();
    if (task->GetEndTime() == now)
        return;

    const std::int32_t type = force->GetTaskType();
    const FPPoint<std::int32_t> here = force->GetLocation();
    const FPPoint<std::int32_t> location = task->GetLocation();
    if ((type == TaskType::kDefend || type == TaskType::kExit || type == TaskType::kSecure ||
         type == TaskType::kMove) &&
        here != location) {
        // A weakened unit stays where it has rallied when the enemy is close.
        const std::int32_t threat = force->GetVisibleThreats().GetNearestThreatDistance(false);
        if (task->IsBelowLossesLevel() && here.IsWithinDistance(location, kRoutRecoveryRallyDistance) &&
            threat < kRoutRecoveryThreatDistance) {
            task->SetLocation(here);
            task->ResetRoute();
        }
        if (!force->IsLowOnFuel(kRoutRecoveryFuelThreshold)) {
            const CPodVector<ScenTask::Point>& points = task->GetRoute().GetRoute().GetPoints();
            const bool replan = points.IsEmpty() || points.back() != task->GetLocation();
            // A route that cannot be planned leaves the task without one.
            if (replan && RoutRecoveryPlanRoute(*task) != 0)
                task->ResetRoute();
        }
    }

    // The task doctrine looks at the unit's situation at once.
    if (ScenEvent* reassess = RoutRecoveryFindReassessEvent(*force))
        reassess->Reschedule(now);
}
