#include "planning/ScenCompleteMissionEvent.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"

namespace
{
const CPodClassImp<ScenCompleteMissionEvent, CPodFactoryImp<ScenCompleteMissionEvent>> s_completeMissionEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenCompleteMissionEvent::GetClass() const
{
    return s_completeMissionEventClass;
}

void ScenCompleteMissionEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* force = GetForce())
        force->RemoveEvent(this);
    if (ScenRealForce* other = GetOtherForce())
        other->RemoveEvent(this);
    ScenEvent::Cancel();
}

void ScenCompleteMissionEvent::Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force)
{
    if (ScenRealForce* previous = member.Get())
        previous->RemoveEvent(this);
    member = force;
    if (force != nullptr)
        force->AddEvent(this);
    MarkModified();
}

ScenRealForce* ScenCompleteMissionEvent::GetForce() const
{
    return m_force.Get();
}

void ScenCompleteMissionEvent::SetForce(ScenRealForce* force)
{
    Rebind(m_force, force);
}

ScenRealForce* ScenCompleteMissionEvent::GetOtherForce() const
{
    return m_otherForce.Get();
}

void ScenCompleteMissionEvent::SetOtherForce(ScenRealForce* force)
{
    Rebind(m_otherForce, force);
}

ScenMissionPlan* ScenCompleteMissionEvent::GetMissionPlan() const
{
    return m_missionPlan.Get();
}

void ScenCompleteMissionEvent::SetMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlan = plan;
    MarkModified();
}

ScenTask* ScenCompleteMissionEvent::GetTask() const
{
    return m_task.Get();
}

void ScenCompleteMissionEvent::SetTask(ScenTask* task)
{
    m_task = task;
    MarkModified();
}
