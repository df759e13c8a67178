#pragma once

// A scenario on the river fixture with units and their tasks, for the tests
// of route planning and of what tasks do with their routes.

#include "forces/ForceTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <memory>
#include <vector>

class TaskRouteWorld
{
public:
    TaskRouteWorld() : terrain(RiverFixture::Build()) { world.scenario->SetMap(terrain->map); }

    MapTerrainTable& Terrain() { return *ScenScenario::GetTerrainTable(); }

    // An infantry unit at the point with a task of the type whose group is
    // the unit alone; the task's waypoints are taken as they are.
    ScenTask* AddTask(const RoutePoint& location, std::int32_t type = TaskType::kMove,
                      const std::vector<RoutePoint>& waypoints = {})
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetLocation(location);
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetForceGroup(group);
        task->AssignWaypoints(CPodVector<RoutePoint>(waypoints.begin(), waypoints.end()));
        return task;
    }

    ForceTestWorld world;
    std::unique_ptr<RouteMap> terrain;
};
