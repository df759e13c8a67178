#include "allocation/CreateTaskForForce.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "tasks/ScenTask.h"

void CreateTaskForForce(ScenMissionPlan& plan, const ScenForceGroup& group, const ScenTask& templateTask,
                        bool listed, std::vector<ScenTask*>& list)
{
    ScenRealForce* head = group.GetHead();
    ScenRealForce* staff = templateTask.GetForce();
    if (head == nullptr || staff == nullptr)
        return;
    ScenTask* task =
        staff->GetPlanScheduling().CreateTask(head, templateTask.GetType(), &plan, templateTask.GetTaskClass());
    if (task == nullptr)
        return;
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    task->SetLocation(templateTask.GetLocation());
    task->SetStartTimeAfter(templateTask.GetStartTime());
    task->SetEndTimeAfter(templateTask.GetEndTime());
    if (listed)
        plan.AddPlanTask(task);
    list.push_back(task);
}
