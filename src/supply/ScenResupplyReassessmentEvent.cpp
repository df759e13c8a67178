#include "supply/ScenResupplyReassessmentEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

namespace
{
const CPodClassImp<ScenResupplyReassessmentEvent, CPodFactoryImp<ScenResupplyReassessmentEvent>>
    s_resupplyReassessmentEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

void ScenResupplyReassessmentEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_unit);
}

const CPodClass& ScenResupplyReassessmentEvent::GetClass() const
{
    return s_resupplyReassessmentEventClass;
}

void ScenResupplyReassessmentEvent::Execute()
{
    ScenRealForce* unit = GetUnit();
    ScenTask* task = unit != nullptr ? unit->GetTask() : nullptr;
    if (task == nullptr)
        return;
    TaskDoctrine::CheckDepotResupply(*task);
}

void ScenResupplyReassessmentEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenRealForce* unit = GetUnit())
        unit->RemoveEvent(this);
    ScenEvent::Cancel();
}

ScenRealForce* ScenResupplyReassessmentEvent::GetUnit() const
{
    return m_unit.Get();
}

void ScenResupplyReassessmentEvent::SetUnit(ScenRealForce* unit)
{
    if (ScenRealForce* previous = GetUnit())
        previous->RemoveEvent(this);
    m_unit = unit;
    if (unit != nullptr)
        unit->AddEvent(this);
    MarkModified();
}
