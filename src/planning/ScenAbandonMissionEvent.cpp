#include "planning/ScenAbandonMissionEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenAbandonMissionEvent, CPodFactoryImp<ScenAbandonMissionEvent>> s_abandonMissionEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenAbandonMissionEvent::GetClass() const
{
    return s_abandonMissionEventClass;
}
