#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenTask;

// Gathers the tasks of a mission plan that the units of a tree hold before a
// given task: each unit's previous task in the plan, once each, in walk
// order. Never stops.
class GetPrevTasksFunction final : public ForceGroupProcessFunction
{
public:
    GetPrevTasksFunction(const ScenMissionPlan* plan, const ScenTask& task, std::vector<ScenTask*>& tasks)
        : m_plan(plan), m_task(task), m_tasks(tasks)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    const ScenMissionPlan* m_plan;
    const ScenTask& m_task;
    std::vector<ScenTask*>& m_tasks;
};

void GetPrevTasks(const ScenForceGroup& group, const ScenMissionPlan* plan, const ScenTask& task,
                  std::vector<ScenTask*>& tasks);
