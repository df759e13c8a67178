#pragma once

#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// Builds a new task of the plan for the group from the template: the
// template's type, class, place and times, led by the group's head and
// carrying a copy of the group, made by the template's force's staff. The
// task is appended to the list; nothing is made for a group without a head
// or a template without a force. listed: the task also joins the plan's
// tasks.
void CreateTaskForForce(ScenMissionPlan& plan, const ScenForceGroup& group, const ScenTask& templateTask,
                        bool listed, std::vector<ScenTask*>& list);
