/*
 * Turns the event's unit to the facing that SetFacing or loading stored, and charges a deployed
 * unit part of its cohesion when Execute runs.
 */
#include "events/ScenChangeFacingEvent.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenChangeFacingEvent, CPodFactoryImp<ScenChangeFacingEvent>> s_changeFacingEventClass(
    ScenClassId::Find(ScenClassId::kScenChangeFacingEvent)->parentId, *CPodClassRegistry::Get());

constexpr CPodFloat kChangeFacingCohesionKept = CPodFloat(0.9);
} // namespace

void CreateChangeFacingEvent(CPtr<ScenChangeFacingEvent>& event)
{
    // The cast leaves the pointer null if the registry hands back nothing or an object of another
    // class, so a caller has to allow for null.
    event = dynamic_cast<ScenChangeFacingEvent*>(
        CPodClassRegistry::Get()->Create(ScenChangeFacingEvent::GetStaticClassID()));
}

const CPodClass& ScenChangeFacingEvent::GetClass() const
{
    return s_changeFacingEventClass;
}

void ScenChangeFacingEvent::Serialize(CPodArchive& archive)
{
    ScenUnitBoundEvent::Serialize(archive);
    archive.SerializeFloat(m_facing);
}

void ScenChangeFacingEvent::SetFacing(CPodFloat facing)
{
    m_facing = facing;
    MarkModified();
}

void ScenChangeFacingEvent::Execute()
{
    ScenRealForce* force = GetForce();
    if (force == nullptr)
        return;
    force->SetFacing(m_facing);
    // A unit that has not deployed turns without loss.
    if (force->GetDeployment() >= kScenDeploymentDeployed) {
        // A cohesion of 0.8 becomes 0.72. The clamp holds the product between 0 and 1 before it
        // goes back to the unit.
        CPodFloat cohesion = force->GetCohesion() * kChangeFacingCohesionKept;
        Clamp(CPodFloat(0), cohesion, CPodFloat(1));
        force->SetCohesion(cohesion);
    }
}
