/*
 * Keeps the two units named by a mission-ending event in step with their queued-event lists. Both
 * unit setters go through Rebind, and Cancel takes the event off both lists before the base class
 * finishes. The mission plan is a plain reference, set without telling the plan.
 */
#include "planning/ScenMissionEvent.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanStoredReferences.h"
#include "pod/CPtr.h"

void ScenMissionEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* force = GetForce())
        force->RemoveEvent(this);
    if (ScenRealForce* other = GetOtherForce())
        other->RemoveEvent(this);
    ScenEvent::Cancel();
}

void ScenMissionEvent::Rebind(CPodIDPtr<ScenRealForce>& member, ScenRealForce* force)
{
    // Leaving comes before joining: with the same force passed again, the opposite order would end
    // with the event off that force's list.
    if (ScenRealForce* previous = member.Get())
        previous->RemoveEvent(this);
    member = force;
    if (force != nullptr)
        force->AddEvent(this);
    MarkModified();
}

ScenRealForce* ScenMissionEvent::GetForce() const
{
    return m_force.Get();
}

void ScenMissionEvent::SetForce(ScenRealForce* force)
{
    Rebind(m_force, force);
}

ScenRealForce* ScenMissionEvent::GetOtherForce() const
{
    return m_otherForce.Get();
}

void ScenMissionEvent::SetOtherForce(ScenRealForce* force)
{
    Rebind(m_otherForce, force);
}

ScenMissionPlan* ScenMissionEvent::GetMissionPlan() const
{
    return m_missionPlan.Get();
}

void ScenMissionEvent::SetMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlan = plan;
    MarkModified();
}

void ScenMissionEvent::SerializeUnitsAndPlan(CPodArchive& archive)
{
    ScenPlanSerializeReference(archive, m_force);
    ScenPlanSerializeReference(archive, m_otherForce);
    ScenPlanSerializeReference(archive, m_missionPlan);
}
