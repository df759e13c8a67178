/*
 * Lets a unit's queued event trigger a depot resupply check: Execute finds the unit the event is
 * bound to, takes its task and hands that to TaskDoctrine::CheckDepotResupply.
 */
#include "supply/ScenResupplyReassessmentEvent.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

namespace
{
const CPodClassImp<ScenResupplyReassessmentEvent, CPodFactoryImp<ScenResupplyReassessmentEvent>>
    s_resupplyReassessmentEventClass(ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenResupplyReassessmentEvent::GetClass() const
{
    return s_resupplyReassessmentEventClass;
}

void ScenResupplyReassessmentEvent::Execute()
{
    ScenRealForce* unit = GetUnit();
    ScenTask* task = unit != nullptr ? unit->GetTask() : nullptr;
    // A missing unit and a unit without a task both end here, since the check is made on a task.
    if (task == nullptr)
        return;
    TaskDoctrine::CheckDepotResupply(*task);
}

