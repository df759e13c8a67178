#pragma once

#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// Sends the long-range guns of a mission's group to firing positions of
// their own. Each direct subordinate of the group's head that is on the
// map, not static, resting, reorganising or refuelling, that can bombard
// (or is artillery with guns that can) and reaches beyond 5000 m is given a
// Defend task with the plan role Firebase: at the position the firebase
// search chooses when it must take one (against the mission task, or its
// own current firebase task of a sub-plan of this plan when allowCurrent is
// set), else where it stands; timed from the mission task (from a minute on,
// to the mission's end), with its thresholds and priority, and listed in the
// plan. Guns for which no position is found stay in the group. Every unit so
// sent leaves the group (and is appended to detached when given); with a
// task given, also the plan's main group and the task (whose formation is
// rebuilt, change level 6) and every connected task of the same type that
// shared the task's group (planner value 6). Nothing is made when the
// mission task ends now.
void CreateTaskForForce(ScenMissionPlan& plan, ScenForceGroup& group, ScenTask* task, bool allowCurrent,
                        std::vector<ScenRealForce*>* detached);
