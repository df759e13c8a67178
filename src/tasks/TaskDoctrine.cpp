/*
 * Maps a task type to its one shared doctrine object, and supplies the default answers and the
 * step events that doctrines build on. A lookup for a task goes through its force's establishment,
 * which may swap the type, and then through one switch. An event is created, added to the task's
 * database, given its members and only then handed to the current scenario, so its members belong
 * before the post. ScheduleMove joins the parts: it plans a missing route, then either posts a
 * defend step or goes on to MoveStep. Since tasks share the doctrine objects, whatever concerns a
 * single task has to be kept in its ScenTask.
 */
#include "tasks/TaskDoctrine.h"

#include <algorithm>

#include "estab/EstabForce.h"
#include "events/ScenBombardEvent.h"
#include "events/ScenDefendEvent.h"
#include "events/ScenMoveEvent.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskAssault.h"
#include "tasks/TaskAttack.h"
#include "tasks/TaskBombard.h"
#include "tasks/TaskConstructBridge.h"
#include "tasks/TaskCrossRiverAssault.h"
#include "tasks/TaskDefend.h"
#include "tasks/TaskDelay.h"
#include "tasks/TaskDenyCrossing.h"
#include "tasks/TaskDestroy.h"
#include "tasks/TaskExit.h"
#include "tasks/TaskFire.h"
#include "tasks/TaskHold.h"
#include "tasks/TaskMove.h"
#include "tasks/TaskOnCallSupport.h"
#include "tasks/TaskProbe.h"
#include "tasks/TaskReorg.h"
#include "tasks/TaskRest.h"
#include "tasks/TaskSecure.h"
#include "tasks/TaskSecureCrossing.h"
#include "tasks/TaskWithdraw.h"

namespace
{
constexpr std::int32_t kTaskDoctrineDefaultRadius = 500;

// A new event of the class, kept in the database that holds the task.
template <class Event>
Event* TaskDoctrineCreateEvent(ScenTask& task)
{
    auto* event = dynamic_cast<Event*>(CPodClassRegistry::Get()->Create(Event::GetStaticClassID()));
    // The cast gives null both for no object and for one of another class; building the event
    // directly then means callers can use the result unchecked.
    if (event == nullptr)
        event = new Event();
    if (CPodDatabase* database = task.GetDatabase())
        database->AddObject(event);
    return event;
}

// The common start of the defend and move steps. The event comes back unposted so that the caller
// can still set members of its own, as PostMoveEvent does with the destination.
template <class Event>
Event* TaskDoctrinePostTaskEvent(ScenTask& task)
{
    Event* event = TaskDoctrineCreateEvent<Event>(task);
    event->SetTask(&task);
    if (const ScenRealForce* force = task.GetForce())
        event->SetUnitAhead(force->GetUnitAhead());
    return event;
}

void TaskDoctrinePost(ScenEvent* event)
{
    // Without a current scenario the event is not queued, though it has already been created.
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->PostEvent(event);
}
} // namespace

TaskDoctrine* TaskDoctrine::GetDoctrine(std::int32_t taskType)
{
    // Each case has its own braces because every static bears the same name. An instance is built
    // the first time its case is reached and lives until the program ends, so callers may keep the
    // pointer but must not delete it. A new task type needs a case here, or its lookup answers
    // null.
    switch (taskType) {
    case TaskType::kMove: {
        static TaskMove s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kProbe: {
        static TaskProbe s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kAttack: {
        static TaskAttack s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kSecure: {
        static TaskSecure s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kSecureCrossing: {
        static TaskSecureCrossing s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kDestroy: {
        static TaskDestroy s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kAssault: {
        static TaskAssault s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kCrossRiverAssault: {
        static TaskCrossRiverAssault s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kBombard: {
        static TaskBombard s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kOnCallSupport: {
        static TaskOnCallSupport s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kFire: {
        static TaskFire s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kHold: {
        static TaskHold s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kDefend: {
        static TaskDefend s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kDelay: {
        static TaskDelay s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kWithdraw: {
        static TaskWithdraw s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kExit: {
        static TaskExit s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kRest: {
        static TaskRest s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kReorg: {
        static TaskReorg s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kConstructBridge: {
        static TaskConstructBridge s_doctrine;
        return &s_doctrine;
    }
    case TaskType::kDenyCrossing: {
        static TaskDenyCrossing s_doctrine;
        return &s_doctrine;
    }
    default:
        return nullptr;
    }
}

// The capability entry for the asked type names the type that is looked up, so the result can be
// another type's doctrine, or null when the named type has no case in the switch.
TaskDoctrine* GetTaskDoctrineForEstab(std::int32_t taskType, const EstabForce& estab)
{
    return TaskDoctrine::GetDoctrine(estab.GetCapability(taskType).GetTaskDoctrineType());
}

TaskDoctrine* TaskDoctrine::GetDoctrineForTask(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    // A force always has an establishment once loaded; one being built may not yet.
    if (estab == nullptr)
        return GetDoctrine(task.GetType());
    return GetTaskDoctrineForEstab(task.GetType(), *estab);
}

std::int32_t TaskDoctrine::ReassessTask(ScenTask&)
{
    return AbandonReason::kNotAbandoned;
}

// This default ignores the option and asks only for the location; a doctrine that needs the flag
// has to override it.
bool TaskDoctrine::HasArrived(const ScenTask& task, bool) const
{
    return IsForceAtTaskLocation(task);
}

// A doctrine that does not override this never reports its objective secured, whatever the odds.
bool TaskDoctrine::IsObjectiveSecured(const ScenTask&, CPodFloat) const
{
    return false;
}

std::int32_t TaskDoctrine::GetObjectiveRadius(const ScenTask&) const
{
    return 0;
}

bool TaskDoctrine::IsManoeuvreTask() const
{
    return true;
}

bool TaskDoctrine::IsForceAtTaskLocation(const ScenTask& task)
{
    return task.IsForceAtLocation();
}

std::int32_t TaskDoctrine::GetTaskOrDefaultRadius(const ScenTask& task)
{
    const std::int32_t radius = task.GetRadius();
    // Zero stands for a radius not set: 0 gives 500, while 300 stays 300.
    return radius != 0 ? radius : kTaskDoctrineDefaultRadius;
}

void TaskDoctrine::PostDefendEvent(ScenTask& task)
{
    TaskDoctrinePost(TaskDoctrinePostTaskEvent<ScenDefendEvent>(task));
}

void TaskDoctrine::PostMoveEvent(ScenTask& task)
{
    ScenMoveEvent* event = TaskDoctrinePostTaskEvent<ScenMoveEvent>(task);
    // The destination is the task's step position as it is now, so the step must be settled before
    // this call.
    event->SetDestination(task.GetStepPosition());
    TaskDoctrinePost(event);
}

void TaskDoctrine::PostBombardEvent(ScenTask& task, FPDuration duration)
{
    // Bound to the task first (which times it), then its own member, then
    // the unit ahead: the order every step is posted in.
    auto* event = TaskDoctrineCreateEvent<ScenBombardEvent>(task);
    event->SetTask(&task);
    event->SetDuration(duration);
    if (const ScenRealForce* force = task.GetForce())
        event->SetUnitAhead(force->GetUnitAhead());
    TaskDoctrinePost(event);
}

void TaskDoctrine::PostRoutRecoveryEvent(ScenTask& task, FPDuration delay)
{
    // Built apart from the task steps: the event is given the force and no task, and the task only
    // supplies the database and the force.
    auto* event = TaskDoctrineCreateEvent<ScenRoutRecoveryEvent>(task);
    event->SetForce(task.GetForce());
    // With no task to time the event, its due time is worked out here: at 10:00 with a delay of 30
    // minutes it falls due at 10:30.
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        event->SetTime(scenario->GetCurrentTime() + delay);
    TaskDoctrinePost(event);
}

void TaskDoctrine::ClearHalt(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force != nullptr && force->GetRoutStatus() == kScenRoutHalted)
        force->ClearHalt();
}

void TaskDoctrine::ScheduleMove(ScenTask& task)
{
    if (task.GetForce() == nullptr)
        return;
    // A route already there is kept, and a force standing on its location needs none, so planning
    // is skipped in both cases.
    if (!task.HasRoute() && !task.IsForceAtLocation())
        task.PlanRoute();
    // Asked again because planning may have found nothing. The return keeps a defend step and a
    // movement step from both being posted in one pass.
    if (!task.HasRoute()) {
        PostDefendEvent(task);
        return;
    }
    MoveStep(task);
}
