#include "planning/ScenPlanScheduling.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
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
        task->SetWaypoints(CPodVector<ScenTask::Point>{m_owner->GetLocation()});
}
