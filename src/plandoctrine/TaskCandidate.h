#pragma once

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "tasks/ScenTask.h"

#include <cstdint>

// One task a plan doctrine may give forces to, as the sub-forces score it:
// the task, the forces it already holds, how much anti-personnel strength and
// how many engineers it wants, where it is and what opposes it there.
struct TaskCandidate
{
    static constexpr std::int32_t kDefaultDistanceScale = 3000;

    CPodPtr<ScenTask> task;
    CPodPtr<ScenForceGroup> group;
    std::int32_t kind = 1;
    bool needsLineForces = false;
    bool artilleryOnly = false;
    CPodFloat demand = CPodFloat(1);
    CPodFloat engineerDemand;
    FPPoint<std::int32_t> location = FPNullPoint;
    std::int32_t distanceScale = kDefaultDistanceScale;
    ScenStrengthCounts opposition;
};
