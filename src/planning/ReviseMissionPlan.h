#pragma once

class ScenMissionPlan;
class ScenPlanScheduling;

// Brings a mission plan in line with a changed boss task without planning it
// again, as deep as the change level (2 to 9) asks: the objective and the
// forces always, from 3 the times, priority and thresholds, from 4 the depot
// and firebases, from 5 (not 6) the route type, from 6 (not 8) the
// formation, from 8 the subject's waypoints. planner is the headquarters'
// own; the subject's planner ends and attaches tasks. Answers the planner's
// kNoRevision, kRevised or kReplanNeeded; a replan always sets dropIt, and
// the caller then deletes the plan so that it is planned afresh.
int ReviseMissionPlan(ScenPlanScheduling& planner, ScenMissionPlan& plan, int level, int withOrdersDelay,
                      bool& regrouped, bool& dropIt);
