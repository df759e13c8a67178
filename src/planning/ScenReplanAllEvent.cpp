/*
 * Gives a side's top headquarters a full replan at a set time. Post binds the event to the force
 * and stores it in the force's database. Much can change before it falls due, so Execute checks
 * the force's position, task and role again, then the last-actioned times, before it revises the
 * plan and replans the subordinates.
 */
#include "planning/ScenReplanAllEvent.h"

#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

namespace
{
// The parent ID is read through the result of Find without a null check, so the class table must
// have an entry for this event.
const CPodClassImp<ScenReplanAllEvent, CPodFactoryImp<ScenReplanAllEvent>> s_replanAllEventClass(
    ScenClassId::Find(ScenClassId::kScenReplanAllEvent)->parentId, *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenReplanAllEvent::GetClass() const
{
    return s_replanAllEventClass;
}

ScenReplanAllEvent* ScenReplanAllEvent::Post(ScenRealForce* force, FPDateTime time)
{
    CPodDatabase* database = force != nullptr ? force->GetDatabase() : nullptr;
    if (database == nullptr)
        return nullptr;
    auto* event = dynamic_cast<ScenReplanAllEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
    if (event == nullptr)
        return nullptr;
    database->AddObject(event);
    event->SetForce(force);
    event->SetTime(time);
    // Without a current scenario the event is still returned, stored and bound to the force but on
    // no event list.
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->PostEvent(event);
    return event;
}

void ScenReplanAllEvent::Execute()
{
    ScenRealForce* force = GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr || !force->IsOnMap() || force->GetTask() == nullptr)
        return;
    const ScenSide* side = force->GetSide();
    // Another force may have become the side's top headquarters since the event was posted; the
    // old one then does nothing.
    if (side == nullptr || side->GetOnMapRootForce() != force)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if (now == scenario->GetEndTime())
        return;
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsDue(SOPLastActionedTimes::kKindReplanAll, now, true))
        return;
    ScenPlanScheduling& planner = force->GetPlanScheduling();
    // The plan is revised first, so that the Replan below passes down the new plan and not the old
    // one.
    planner.RevisePlan(2, nullptr);
    procedures.SetActioned(SOPLastActionedTimes::kKindReplanAll, now, FPDuration());
    planner.Replan(0, 1, false);
}
