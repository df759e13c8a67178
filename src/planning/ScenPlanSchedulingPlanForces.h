#pragma once

#include <cstdint>

class ScenMissionPlan;
class ScenPlanScheduling;
class ScenRealForce;
class ScenTask;

// The other forces of a unit's mission whose tasks run out before the unit's
// own: every plan task of another unit that is current, ends now or within
// the next minute and before the unit's task (interim moves, feeder moves,
// assaults and tasks the unit is giving up with an abandon event left out).
// A task whose forces are all free for other work and whose job is not done
// (or that defends) runs on to the unit's task's end; the free part of any
// other one defends where it stands until then, and the task ends. True when
// a task was run on or a defence made: the plan is passed down again (a
// retime only when no defence was made), with the replan's answer in result.
bool ExtendOrRetaskPlanForces(ScenPlanScheduling& planner, ScenRealForce& unit, ScenTask& task,
                              ScenMissionPlan& plan, std::int32_t& result);
