/*
 * Puts the stored formation on the event's unit when Execute runs, then reduces the unit's
 * cohesion according to its task; the formation's range is checked on loading.
 */
#include "events/ScenChangeFormationEvent.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodClassImp<ScenChangeFormationEvent, CPodFactoryImp<ScenChangeFormationEvent>> s_changeFormationEventClass(
    ScenClassId::Find(ScenClassId::kScenChangeFormationEvent)->parentId, *CPodClassRegistry::Get());

constexpr CPodFloat kChangeFormationCohesionKept = CPodFloat(0.9);
} // namespace

const CPodClass& ScenChangeFormationEvent::GetClass() const
{
    return s_changeFormationEventClass;
}

void ScenChangeFormationEvent::Serialize(CPodArchive& archive)
{
    ScenUnitBoundEvent::Serialize(archive);
    archive.SerializeIntAsByte(m_formation);
    // The unit keeps only formation types it knows; a damaged byte fails the
    // file rather than reaching the formation tables.
    if (archive.IsLoading() && (m_formation < 0 || m_formation >= kScenFormationTypeCount)) {
        // The member is reset as well as the archive failed, so the object does not go on holding
        // the bad value.
        m_formation = kScenFormationNone;
        archive.SetFailed();
    }
}

void ScenChangeFormationEvent::Execute()
{
    ScenRealForce* force = GetForce();
    if (force == nullptr)
        return;
    // The formation is set before the task is looked at, so a reorganising unit still changes
    // formation and escapes just the loss below.
    force->SetFormation(m_formation);
    const ScenTask* task = force->GetTask();
    if (task != nullptr && task->GetType() == TaskType::kReorg)
        return;
    // Cohesion 0.5 becomes 0.45, for instance.
    CPodFloat cohesion = force->GetCohesion() * kChangeFormationCohesionKept;
    Clamp(CPodFloat(0), cohesion, CPodFloat(1));
    force->SetCohesion(cohesion);
}
