#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <memory>

class FPRouteOutput;
class RouteAvoidanceGrid;
class ScenMissionPlan;
class ScenRealForce;
class ScenResupplyRequestEvent;
class ScenTask;

// Small services the planners share: a grid for routes that keep away from
// the known enemy, such a route for a task, a check of the current missions'
// timing and a supply request.

// A new planning grid over the current scenario's map, one cell per terrain
// cell (a part cell at the edge counts whole), all clear; an empty grid
// without a scenario or a map.
std::unique_ptr<RouteAvoidanceGrid> CreatePlanningGrid();

// Plans the route of the task's force from where it stands along the task's
// waypoints, keeping 2000 m clear of every known enemy of its side, into the
// route; true when one was found. The destination decides only whether the
// search may take the network of rebuilt bridges (when the task's group
// must rebuild one on its way there); the plan and the leading task are
// accepted for the callers and not read. The grid is reused from call to
// call on this thread rather than made anew over the whole map.
bool PlanTaskRouteAroundEnemies(ScenTask& task, ScenMissionPlan* plan, const FPPoint<std::int32_t>& destination,
                                FPRouteOutput& route, ScenTask* leadingTask);

// Recomputes the timing of each Current mission plan of the force's
// operation plan, in order, from no fixed time; true when any of them
// changed. False without an operation plan.
bool HasRetimedCurrentMission(const ScenRealForce& force);

// Posts the force's request for supply from the base at the time; the new
// event, or null without a scenario or a database to hold it.
ScenResupplyRequestEvent* PostResupplyEvent(FPDateTime time, ScenRealForce* force, ScenRealForce* base);
