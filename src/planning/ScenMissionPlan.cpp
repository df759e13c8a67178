#include "planning/ScenMissionPlan.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "tasks/ScenTask.h"

namespace
{
const CPodClassImp<ScenMissionPlan, CPodFactoryImp<ScenMissionPlan>> s_scenMissionPlanClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenMissionPlan::~ScenMissionPlan() = default;

const CPodClass& ScenMissionPlan::GetClass() const
{
    return s_scenMissionPlanClass;
}

void ScenMissionPlan::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

ScenTask* ScenMissionPlan::GetMissionTask() const
{
    return m_missionTask.Get();
}

void ScenMissionPlan::SetMissionTask(ScenTask* task)
{
    m_missionTask = task;
    MarkModified();
}

ScenTask* ScenMissionPlan::GetBossTask() const
{
    return m_bossTask.Get();
}

void ScenMissionPlan::SetBossTask(ScenTask* task)
{
    m_bossTask = task;
    MarkModified();
}

ScenTask* ScenMissionPlan::GetObjectiveTask() const
{
    return m_objectiveTask.Get();
}

void ScenMissionPlan::SetObjectiveTask(ScenTask* task)
{
    m_objectiveTask = task;
    MarkModified();
}
