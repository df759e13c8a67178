/*
 * Keeps an event listed with the unit it acts on, so that binding, rebinding and cancelling change
 * the unit's list along with the pointer.
 */
#include "events/ScenUnitBoundEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPtr.h"

ScenUnitBoundEvent::~ScenUnitBoundEvent() = default;

void ScenUnitBoundEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_force);
}

void ScenUnitBoundEvent::Cancel()
{
    // Leaving the unit's list may drop the last other reference, and the base Cancel still needs
    // the object.
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* force = GetForce())
        force->RemoveEvent(this);
    ScenEvent::Cancel();
}

void ScenUnitBoundEvent::SetForce(ScenRealForce* force)
{
    if (ScenRealForce* previous = GetForce())
        previous->RemoveEvent(this);
    m_force = force;
    if (force != nullptr)
        force->AddEvent(this);
    MarkModified();
}

ScenRealForce* ScenUnitBoundEvent::GetForce() const
{
    return m_force.Get();
}
