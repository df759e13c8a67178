#include "planning/ScenMissionPlan.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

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

void ScenMissionPlan::Delete()
{
    const CPtr<ScenMissionPlan> keepAlive(this);
    if (ScenOpPlan* opPlan = GetOpPlan(); opPlan != nullptr && opPlan->IsDeferredPlan(this))
        opPlan->RemoveDeferredPlan(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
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

ScenTask* ScenMissionPlan::GetObjectiveTask() const
{
    return m_objectiveTask.Get();
}

void ScenMissionPlan::SetObjectiveTask(ScenTask* task)
{
    m_objectiveTask = task;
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

ScenOpPlan* ScenMissionPlan::GetOpPlan() const
{
    return m_opPlan.Get();
}

void ScenMissionPlan::SetOpPlan(ScenOpPlan* plan)
{
    m_opPlan = plan;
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

ScenForceGroup* ScenMissionPlan::GetCoreForceGroup() const
{
    return m_coreForceGroup.Get();
}

void ScenMissionPlan::SetCoreForceGroup(ScenForceGroup* group)
{
    m_coreForceGroup = group;
    MarkModified();
}

ScenForceGroup* ScenMissionPlan::GetMainForceGroup() const
{
    return m_mainForceGroup.Get();
}

void ScenMissionPlan::SetMainForceGroup(ScenForceGroup* group)
{
    m_mainForceGroup = group;
    MarkModified();
}

void ScenMissionPlan::SetStatus(std::int32_t status)
{
    m_status = status;
    MarkModified();
}

void ScenMissionPlan::SetStartTime(FPDateTime time)
{
    m_startTime = time;
    MarkModified();
}

void ScenMissionPlan::SetStrengthThreshold(CPodFloat threshold)
{
    m_strengthThreshold = threshold;
    MarkModified();
}

void ScenMissionPlan::SetBossTaskVersions(std::int32_t first, std::int32_t second)
{
    m_firstBossTaskVersion = first;
    m_secondBossTaskVersion = second;
    MarkModified();
}

namespace
{
bool MissionPlanListHas(const ScenMissionPlan::TaskList& list, const ScenTask* task)
{
    return std::find(list.begin(), list.end(), task) != list.end();
}

// Drops the first entry of the task; whether there was one.
bool MissionPlanListRemove(ScenMissionPlan::TaskList& list, const ScenTask* task)
{
    const auto entry = std::find(list.begin(), list.end(), task);
    if (entry == list.end())
        return false;
    list.erase(entry);
    return true;
}
} // namespace

void ScenMissionPlan::AddPlanTask(ScenTask* task)
{
    m_planTasks.emplace_back(task);
    MarkModified();
}

void ScenMissionPlan::RemovePlanTask(const ScenTask* task)
{
    if (MissionPlanListRemove(m_planTasks, task))
        MarkModified();
}

void ScenMissionPlan::RemovePlanTaskAt(std::size_t index)
{
    if (index >= m_planTasks.size())
        return;
    m_planTasks.erase(m_planTasks.begin() + static_cast<std::ptrdiff_t>(index));
    MarkModified();
}

void ScenMissionPlan::AddListedTask(ScenTask* task)
{
    m_listedTasks.emplace_back(task);
    MarkModified();
}

bool ScenMissionPlan::ContainsListedTask(const ScenTask* task) const
{
    return MissionPlanListHas(m_listedTasks, task);
}

bool ScenMissionPlan::HasMoveTaskForRoute(const ScenTask* requiredTask, std::int32_t routeKind) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetType() != TaskType::kMove || ContainsListedTask(task))
            continue;
        if (requiredTask != nullptr && task != requiredTask)
            continue;
        if (routeKind == kAnyRouteKind || task->GetRouteType() == routeKind)
            return true;
    }
    return false;
}

bool ScenMissionPlan::IsSelfAssigned() const
{
    const ScenTask* objective = GetObjectiveTask();
    const ScenOpPlan* opPlan = GetOpPlan();
    if (objective == nullptr || opPlan == nullptr)
        return false;
    const ScenRealForce* hq = opPlan->GetHQ();
    return hq != nullptr && objective->GetAssigner() == hq;
}

void ScenMissionPlan::ClearExtraTaskList()
{
    m_listedTasks.clear();
    MarkModified();
}

void ScenMissionPlan::RemoveFromFirstExtraList(const ScenTask* task)
{
    if (MissionPlanListRemove(m_listedTasks, task))
        MarkModified();
}

void ScenMissionPlan::AddToSecondExtraList(ScenTask* task)
{
    m_secondExtraTasks.emplace_back(task);
    MarkModified();
}

bool ScenMissionPlan::IsInSecondExtraTaskList(const ScenTask* task) const
{
    return MissionPlanListHas(m_secondExtraTasks, task);
}

void ScenMissionPlan::RemoveFromSecondExtraList(const ScenTask* task)
{
    if (MissionPlanListRemove(m_secondExtraTasks, task))
        MarkModified();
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

void ScenMissionPlan::AddBridgeCrossing(ScenCrossingPoint* crossing)
{
    if (crossing == nullptr)
        return;
    for (const CPodIDPtr<ScenCrossingPoint>& entry : m_bridgeCrossings)
        if (entry == crossing)
            return;
    m_bridgeCrossings.push_back(CPodIDPtr<ScenCrossingPoint>(crossing));
    MarkModified();
    // The crossing finds the mission already listed when it listed it first.
    crossing->AddBridgingMission(this, true);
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

bool ScenMissionPlan::TestTaskFlag(const ScenTask* task) const
{
    if (task == nullptr)
        task = GetMissionTask();
    if (task != nullptr)
        return task->HasFormationSubGroup();
    const ScenTask* objective = GetObjectiveTask();
    constexpr std::int32_t kNoFormation = 12;
    return objective != nullptr && objective->GetForce() != GetPlanSubject() &&
           objective->GetFormationType() != kNoFormation;
}
