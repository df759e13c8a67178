/*
 * Keeps a unit's reassessment going as a chain of timed events. When an event runs, it either
 * posts its own successor, because there is nothing to reassess yet, or hands itself to the
 * doctrine for the unit's current task. Posting needs a current scenario and a unit that belongs
 * to a database; without them no event is made. A pending event is found again through the unit's
 * own event list.
 */
#include "planning/ScenReassessTaskEvent.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

namespace
{
const CPodClassImp<ScenReassessTaskEvent, CPodFactoryImp<ScenReassessTaskEvent>> s_reassessTaskEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenReassessTaskEvent::GetClass() const
{
    return s_reassessTaskEventClass;
}

// The cast leaves the pointer null if the registry yields no object of this class, which Post
// checks for.
void ScenReassessTaskEvent::Create(CPtr<ScenReassessTaskEvent>& event)
{
    event = dynamic_cast<ScenReassessTaskEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
}

ScenReassessTaskEvent* ScenReassessTaskEvent::Post(ScenRealForce& force, FPDateTime time)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // The unit's own database: the scenario root may live outside it.
    CPodDatabase* database = force.GetDatabase();
    if (scenario == nullptr || database == nullptr)
        return nullptr;
    CPtr<ScenReassessTaskEvent> event;
    Create(event);
    if (event == nullptr)
        return nullptr;
    database->AddObject(event.Get());
    // Force and time are set before the scenario receives the event, so it is complete when
    // posted.
    event->SetForce(&force);
    event->SetTime(time);
    scenario->PostEvent(event.Get());
    return event.Get();
}

ScenReassessTaskEvent* ScenReassessTaskEvent::FindFor(const ScenRealForce& force)
{
    ScenReassessTaskEvent* first = nullptr;
    for (const CPodIDPtr<ScenEvent>& entry : force.GetEvents()) {
        auto* event = dynamic_cast<ScenReassessTaskEvent*>(entry.Get());
        if (event == nullptr || event->GetDatabase() == nullptr)
            continue;
        // Equal times are decided by the lower object ID, so the answer does not depend on the
        // list's order.
        if (first == nullptr || event->GetTime() < first->GetTime() ||
            (event->GetTime() == first->GetTime() && event->GetObjectID() < first->GetObjectID()))
            first = event;
    }
    return first;
}

void ScenReassessTaskEvent::Execute()
{
    // Holds the event until Execute returns, even if its other references are released during the
    // call.
    const CPtr<ScenEvent> keepAlive(this);
    ScenRealForce* force = GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime nextMinute = now + FPDuration::FromMinutes(1);
    const FPDateTime end = scenario->GetEndTime();
    ScenTask* task = force->GetTask();
    if (task == nullptr) {
        // A unit without a task is looked at again every minute, so a new task is soon noticed.
        PostSuccessor(nextMinute);
        return;
    }
    // The battle's last minute: nothing is reassessed any more.
    if (now == end) {
        PostSuccessor(end + FPDuration::FromMinutes(1));
        return;
    }
    if (now < task->GetStartTime()) {
        // The wait is the short interval, cut at the battle's end but never
        // less than a minute (an end within the minute gives the next minute).
        const FPDateTime after = now + TaskDoctrine::GetReassessInterval(*force, 1);
        // At 10:00 with a 15 minute interval, a battle ending at 10:10 gives 10:10.
        const FPDateTime capped = end < after ? end : after;
        PostSuccessor(nextMinute < capped ? capped : nextMinute);
        return;
    }
    const EstabForce* estab = force->GetEstab();
    // The lookup by the unit's establishment comes first; the type alone decides only if the unit
    // has none.
    TaskDoctrine* doctrine = estab != nullptr ? GetTaskDoctrineForEstab(task->GetType(), *estab)
                                              : TaskDoctrine::GetDoctrine(task->GetType());
    if (doctrine == nullptr) {
        // A type without behaviour still keeps its unit's timer going.
        PostSuccessor(now + TaskDoctrine::GetReassessInterval(*force, 0));
        return;
    }
    // No successor is posted on this path; the doctrine receives the event and takes over from
    // here.
    doctrine->RunReassessment(*this);
}

void ScenReassessTaskEvent::PostSuccessor(FPDateTime time)
{
    if (ScenRealForce* force = GetForce())
        Post(*force, time);
}
