#include "tasks/ScenTask.h"

#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<ScenTask, CPodFactoryImp<ScenTask>> s_scenTaskClass(CPodPersistent::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());
} // namespace

ScenTask::~ScenTask() = default;

const CPodClass& ScenTask::GetClass() const
{
    return s_scenTaskClass;
}

void ScenTask::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

void ScenTask::SetType(std::int32_t type)
{
    m_type = type;
    MarkModified();
}

ScenMissionPlan* ScenTask::GetMissionPlan() const
{
    return m_missionPlan.Get();
}

void ScenTask::SetMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlan = plan;
    MarkModified();
}
