#include "planning/ScenReassessTaskEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenReassessTaskEvent, CPodFactoryImp<ScenReassessTaskEvent>> s_reassessTaskEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenReassessTaskEvent::GetClass() const
{
    return s_reassessTaskEventClass;
}

void ScenReassessTaskEvent::Create(CPtr<ScenReassessTaskEvent>& event)
{
    event = dynamic_cast<ScenReassessTaskEvent*>(CPodClassRegistry::Get()->Create(GetStaticClassID()));
}
