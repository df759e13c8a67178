#include "planning/ScenMissionPlan.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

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

ScenForceGroup* ScenMissionPlan::GetTotalForceGroup() const
{
    return m_totalForceGroup.Get();
}

void ScenMissionPlan::SetTotalForceGroup(ScenForceGroup* group)
{
    m_totalForceGroup = group;
    MarkModified();
}

ScenRealForce* ScenMissionPlan::GetPlanSubject() const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr ? group->GetHead() : nullptr;
}

ScenCrossingPoint* ScenMissionPlan::GetCrossingPoint() const
{
    return m_crossingPoint.Get();
}

void ScenMissionPlan::SetCrossingPoint(ScenCrossingPoint* crossing)
{
    m_crossingPoint = crossing;
    MarkModified();
}

bool ScenMissionPlan::NeedsCrossingPoint(const ScenTask& task) const
{
    switch (task.GetType()) {
    case TaskType::kDenyCrossing:
    case TaskType::kSecureCrossing:
    case TaskType::kConstructBridge:
        return true;
    case TaskType::kHold: {
        const ScenRealForce* subject = GetPlanSubject();
        return subject != nullptr && subject->IsStatic();
    }
    case TaskType::kAttack:
    case TaskType::kProbe:
        return task.GetSeizeBridgesFlag();
    default:
        return false;
    }
}

void ScenMissionPlan::AssignCrossingPoint()
{
    ScenTask* objective = GetObjectiveTask();
    if (GetCrossingPoint() != nullptr || objective == nullptr || !NeedsCrossingPoint(*objective))
        return;
    ScenCrossingPoint* crossing = objective->GetCrossingPoint();
    const CPodVector<FPPoint<std::int32_t>>& waypoints = objective->GetWaypoints();
    // The task's location is its last waypoint; without one there is
    // nowhere to look from.
    if (crossing == nullptr && waypoints.GetSize() > 0)
        if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
            crossing = scenario->FindNearestCrossingPoint(waypoints[waypoints.GetSize() - 1]);
    if (crossing != nullptr)
        SetCrossingPoint(crossing);
}
