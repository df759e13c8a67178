#include "planning/ScenAbandonMissionEvent.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

namespace
{
const CPodClassImp<ScenAbandonMissionEvent, CPodFactoryImp<ScenAbandonMissionEvent>> s_abandonMissionEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenAbandonMissionEvent::GetClass() const
{
    return s_abandonMissionEventClass;
}

void ScenAbandonMissionEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* force = GetForce())
        force->RemoveEvent(this);
    if (ScenRealForce* other = GetOtherForce())
        other->RemoveEvent(this);
    ScenEvent::Cancel();
}

void ScenAbandonMissionEvent::Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force)
{
    if (ScenRealForce* previous = member.Get())
        previous->RemoveEvent(this);
    member = force;
    if (force != nullptr)
        force->AddEvent(this);
    MarkModified();
}

ScenRealForce* ScenAbandonMissionEvent::GetForce() const
{
    return m_force.Get();
}

void ScenAbandonMissionEvent::SetForce(ScenRealForce* force)
{
    Rebind(m_force, force);
}

ScenRealForce* ScenAbandonMissionEvent::GetOtherForce() const
{
    return m_otherForce.Get();
}

void ScenAbandonMissionEvent::SetOtherForce(ScenRealForce* force)
{
    Rebind(m_otherForce, force);
}

ScenMissionPlan* ScenAbandonMissionEvent::GetMissionPlan() const
{
    return m_missionPlan.Get();
}

void ScenAbandonMissionEvent::SetMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlan = plan;
    MarkModified();
}
