#include "planning/ScenCompleteMissionEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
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

ScenTask* ScenCompleteMissionEvent::GetTask() const
{
    return m_task.Get();
}

void ScenCompleteMissionEvent::SetTask(ScenTask* task)
{
    m_task = task;
    MarkModified();
}
