#include "events/ScenRoutRecoveryEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenRoutRecoveryEvent, CPodFactoryImp<ScenRoutRecoveryEvent>> s_routRecoveryEventClass(
    ScenClassId::Find(ScenClassId::kScenRoutRecoveryEvent)->parentId, *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenRoutRecoveryEvent::GetClass() const
{
    return s_routRecoveryEventClass;
}

void ScenRoutRecoveryEvent::Execute() {}
