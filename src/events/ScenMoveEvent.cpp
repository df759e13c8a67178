#include "events/ScenMoveEvent.h"

#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

namespace
{
const CPodClassImp<ScenMoveEvent, CPodFactoryImp<ScenMoveEvent>> s_moveEventClass(
    ScenClassId::Find(ScenClassId::kScenMoveEvent)->parentId, *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenMoveEvent::GetClass() const
{
    return s_moveEventClass;
}

CPodFloat ScenMoveEvent::GetExertionFactor() const
{
    return CPodFloat();
}

void ScenMoveEvent::SetDestination(const FPPoint<std::int32_t>& destination)
{
    m_destination = destination;
    MarkModified();
}

void ScenMoveEvent::Perform()
{
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    const ScenRoute& route = task->GetRoute();
    if (route.GetStepPosition() != FPNullPoint)
        force->SetLocation(route.GetStepPosition());
    force->SetFacing(route.GetStepFacing());
    force->SetMoveRate(route.GetStepSpeed());
    force->SetLastMoveTime(scenario->GetCurrentTime());
    task->CommitMoveStep();
}
