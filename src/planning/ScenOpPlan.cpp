#include "planning/ScenOpPlan.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenOpPlan, CPodFactoryImp<ScenOpPlan>> s_scenOpPlanClass(CPodPersistent::GetStaticClassID(),
                                                          *CPodClassRegistry::Get());

bool ScenOpPlanListRemove(ScenOpPlan::PlanList& list, const ScenMissionPlan* plan)
{
    const auto end = std::remove_if(list.begin(), list.end(),
                                    [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry == plan; });
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

bool ScenOpPlanListHolds(const ScenOpPlan::PlanList& list, const ScenMissionPlan* plan)
{
    return std::any_of(list.begin(), list.end(),
                       [plan](const CPodIDPtr<ScenMissionPlan>& entry) { return entry == plan; });
}
} // namespace

ScenOpPlan::ScenOpPlan()
{
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        m_created = scenario->GetCurrentTime();
}

ScenOpPlan::~ScenOpPlan() = default;

const CPodClass& ScenOpPlan::GetClass() const
{
    return s_scenOpPlanClass;
}

void ScenOpPlan::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    m_hq.Serialize(archive);
    m_forceGroup.Serialize(archive);
    // Files before the current group leave it unset: the planner rebuilds it
    // from the missions at the end of its next replan.
    if (version >= ScenVersions::kScenVersionOpPlanCurrentGroup)
        m_currentForceGroup.Serialize(archive);
    m_missionPlans.Serialize(archive);
    if (version >= ScenVersions::kScenVersionOpPlanDeferredPlans)
        m_deferredPlans.Serialize(archive);
    m_created.Serialize(archive);
}

void ScenOpPlan::Delete()
{
    const CPtr<ScenOpPlan> keepAlive(this);
    m_deferredPlans.clear();
    // Each plan's delete may reach back into this plan; walk a copy.
    const PlanList plans = m_missionPlans;
    for (const CPodIDPtr<ScenMissionPlan>& entry : plans)
        if (ScenMissionPlan* plan = entry.Get())
            plan->Delete();
    if (!m_forceGroup.IsNull()) {
        CPodIDPtr<ScenForceGroup> group = m_forceGroup;
        SetForceGroup(nullptr);
        group.DeleteObject();
    }
    if (!m_currentForceGroup.IsNull()) {
        CPodIDPtr<ScenForceGroup> group = m_currentForceGroup;
        SetCurrentForceGroup(nullptr);
        group.DeleteObject();
    }
    if (!m_hq.IsNull())
        SetHQ(nullptr);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenRealForce* ScenOpPlan::GetHQ() const
{
    return m_hq.Get();
}

void ScenOpPlan::SetHQ(ScenRealForce* hq)
{
    m_hq = hq;
    MarkModified();
}

ScenForceGroup* ScenOpPlan::GetForceGroup() const
{
    return m_forceGroup.Get();
}

void ScenOpPlan::SetForceGroup(ScenForceGroup* group)
{
    m_forceGroup = group;
    MarkModified();
}

ScenForceGroup* ScenOpPlan::GetCurrentForceGroup() const
{
    return m_currentForceGroup.Get();
}

void ScenOpPlan::SetCurrentForceGroup(ScenForceGroup* group)
{
    m_currentForceGroup = group;
    MarkModified();
}

void ScenOpPlan::AddMissionPlan(ScenMissionPlan* plan)
{
    m_missionPlans.emplace_back(plan);
    MarkModified();
    if (plan != nullptr)
        plan->SetOpPlan(this);
}

void ScenOpPlan::RemoveMissionPlan(const ScenMissionPlan* plan)
{
    ScenOpPlanListRemove(m_missionPlans, plan);
    MarkModified();
}

bool ScenOpPlan::ContainsMissionPlan(const ScenMissionPlan* plan) const
{
    return ScenOpPlanListHolds(m_missionPlans, plan);
}

void ScenOpPlan::AddDeferredPlan(ScenMissionPlan* plan)
{
    m_deferredPlans.emplace_back(plan);
    MarkModified();
}

void ScenOpPlan::RemoveDeferredPlan(const ScenMissionPlan* plan)
{
    ScenOpPlanListRemove(m_deferredPlans, plan);
    MarkModified();
}

bool ScenOpPlan::IsDeferredPlan(const ScenMissionPlan* plan) const
{
    return ScenOpPlanListHolds(m_deferredPlans, plan);
}

void ScenOpPlan::ListBossTasks(std::vector<ScenTask*>& list) const
{
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (const ScenMissionPlan* plan = entry.Get())
            list.push_back(plan->GetBossTask());
}

ScenMissionPlan* ScenOpPlan::FindMissionPlanByBossTask(const ScenTask* task) const
{
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans)
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() == task)
            return plan;
    return nullptr;
}

ScenMissionPlan* ScenOpPlan::FindMissionPlanForTask(const ScenTask& task) const
{
    // How near a player's order may lie to the objective it stands for.
    constexpr std::int32_t kPlayerTaskReach = 500;
    const FPPoint<std::int32_t> location = task.GetLocation();
    for (const CPodIDPtr<ScenMissionPlan>& entry : m_missionPlans) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective == nullptr || objective->GetType() != task.GetType())
            continue;
        const FPPoint<std::int32_t> target = objective->GetLocation();
        if (target == location)
            return plan;
        const ScenTask* boss = plan->GetBossTask();
        const bool playerTask = task.GetTaskClass() == TaskClass::kPlayerTask ||
                                (boss != nullptr && boss->GetTaskClass() == TaskClass::kPlayerTask);
        if (playerTask && location != FPNullPoint && target != FPNullPoint &&
            !target.IsFartherThan(location, kPlayerTaskReach))
            return plan;
    }
    return nullptr;
}

void ScenOpPlan::EraseFirstMissionPlan()
{
    if (m_missionPlans.empty())
        return;
    m_missionPlans.erase(m_missionPlans.begin());
    MarkModified();
}
