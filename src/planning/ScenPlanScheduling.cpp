#include "planning/ScenPlanScheduling.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

void ScenPlanScheduling::EndRout()
{
    if (m_owner == nullptr)
        return;
    if (m_owner->GetRoutStatus() == kScenRoutRoutRecovery)
        ReviewFormation();
    m_owner->SetRoutStatus(kScenRoutNormal);
    m_owner->SetHaltEndTime(FPZeroDateTime);
    ScenTask* task = m_owner->GetTask();
    if (task == nullptr)
        return;
    const std::int32_t type = task->GetType();
    if (task->GetFormationType() == kScenFormationInSitu || type == TaskType::kHold ||
        type == TaskType::kOnCallSupport || type == TaskType::kRest)
        task->SetLocation(m_owner->GetLocation());
}

namespace
{
constexpr std::int32_t kPlanSchedulingPlayerTaskClass = 3;
constexpr std::int32_t kPlanSchedulingSideTaskClass = 4;
constexpr std::int32_t kPlanSchedulingNewTaskLevel = 10;

// Made through the class registry and added to the database, or null.
template <class T>
T* PlanSchedulingCreateIn(CPodDatabase& database)
{
    auto* object = dynamic_cast<T*>(CPodClassRegistry::Get()->Create(T::GetStaticClassID()));
    if (object == nullptr)
        return nullptr;
    database.AddObject(object);
    if (object->GetDatabase() != &database) {
        delete object;
        return nullptr;
    }
    return object;
}
} // namespace

ScenTask* ScenPlanScheduling::CreateTask(ScenRealForce* force, std::int32_t taskType, ScenMissionPlan* plan,
                                         std::int32_t taskClass)
{
    CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    if (database == nullptr)
        return nullptr;
    ScenTask* task = PlanSchedulingCreateIn<ScenTask>(*database);
    if (task == nullptr)
        return nullptr;
    if (auto* group = PlanSchedulingCreateIn<ScenForceGroup>(*database)) {
        group->SetRootForce(force);
        task->SetForceGroup(group);
    }
    task->SetMissionPlan(plan);
    task->SetTaskClass(taskClass);
    if (taskClass != kPlanSchedulingPlayerTaskClass && taskClass != kPlanSchedulingSideTaskClass)
        task->SetAssigner(m_owner);
    task->SetType(taskType);
    if (taskType == 2 || taskType == 3) {
        task->SetAttackFlag(true);
        task->SetFormationFlag(false);
    }
    task->SetPlannerValue(kPlanSchedulingNewTaskLevel);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    task->SetTimestamp(scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime());
    task->SetRevision(task->GetRevision() + 1);
    task->SetCommittedRevision(task->GetRevision());
    return task;
}
