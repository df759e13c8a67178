#include "events/ScenDefendEvent.h"

#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenDefendEvent, CPodFactoryImp<ScenDefendEvent>> s_defendEventClass(
    ScenClassId::Find(ScenClassId::kScenDefendEvent)->parentId, *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenDefendEvent::GetClass() const
{
    return s_defendEventClass;
}

CPodFloat ScenDefendEvent::GetExertionFactor() const
{
    return CPodFloat(0);
}

void ScenDefendEvent::RecoverCohesion(ScenRealForce& force, std::int32_t taskType, FPDateTime now)
{
    (void)force, (void)taskType, (void)now;
}

void ScenDefendEvent::Perform() {}
