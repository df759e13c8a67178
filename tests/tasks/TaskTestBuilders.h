#pragma once

// Builders the task doctrine tests share: a unit's current task, the mission
// plan a check reads around it, and a seed that makes the first draw a
// chosen value, so that a check on one draw can be put either side of its
// threshold.

#include "forces/ForceTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>

// A seed whose first draw is exactly the raw value.
inline std::uint32_t SeedDrawingFirst(std::int32_t raw)
{
    for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
        SeedRandom(seed);
        if (Random().GetRaw() == raw)
            return seed;
    }
    ADD_FAILURE() << "no seed draws " << raw;
    return 1;
}

// A task of the type for the unit, in a force group of its own, from the
// world's current time for the minutes; the unit's current task.
inline ScenTask* AddCurrentTask(ForceTestWorld& world, ScenRealForce& unit, std::int32_t type,
                                std::int32_t minutes)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    auto* task = world.Add<ScenTask>();
    task->SetForceGroup(world.Add<ScenForceGroup>());
    task->SetForce(&unit);
    task->SetType(type);
    task->SetStart(now);
    task->SetEnd(now + FPDuration::FromMinutes(minutes));
    unit.SetTask(task);
    return task;
}

// A current task of the type at the point, in a force group rooted at the
// force (none with no force), from the world's current time for 600 minutes;
// the force's current task is left as it is.
inline ScenTask* AddTaskAt(ForceTestWorld& world, ScenRealForce* force, std::int32_t type, FPPoint<std::int32_t> at)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    auto* task = world.Add<ScenTask>();
    auto* group = world.Add<ScenForceGroup>();
    if (force != nullptr)
        group->SetRootForce(force);
    task->SetForceGroup(group);
    task->SetForce(force);
    task->SetType(type);
    task->SetLocation(at);
    task->SetStatus(TaskStatus::kCurrent);
    task->SetStart(now);
    task->SetEnd(now + FPDuration::FromMinutes(600));
    return task;
}

// Makes the task the mission task of a new mission plan of its unit, whose
// total force is the unit and whose objective is a task of the type from
// now for the minutes (the plan's GetObjectiveTask); the plan is listed in a
// new op plan of the unit.
inline ScenMissionPlan* AddMissionPlanAround(ForceTestWorld& world, ScenTask& task, std::int32_t objectiveType,
                                             std::int32_t objectiveMinutes)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    ScenRealForce* unit = task.GetForce();
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    auto* total = world.Add<ScenForceGroup>();
    total->SetRootForce(unit);
    plan->SetTotalForceGroup(total);
    auto* objective = world.Add<ScenTask>();
    objective->SetType(objectiveType);
    objective->SetStart(now);
    objective->SetEnd(now + FPDuration::FromMinutes(objectiveMinutes));
    plan->SetObjectiveTask(objective);
    plan->SetMissionTask(&task);
    task.SetMissionPlan(plan);
    auto* opPlan = world.Add<ScenOpPlan>();
    opPlan->AddMissionPlan(plan);
    plan->SetOpPlan(opPlan);
    unit->SetOpPlan(opPlan);
    return plan;
}
