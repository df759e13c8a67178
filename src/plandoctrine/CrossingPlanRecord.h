#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodPtr.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenTask;

// One crossing group's staged crossing while a move is planned: the group,
// the crossings it builds a bridge at (in the order built) and the tasks it
// was given for them (interim moves, bridge tasks, final moves; not the
// defends of the waiting points), in the order made. Records live in an
// owning list for one planning call, so that no return can leave one behind.
struct CrossingPlanRecord
{
    CPodPtr<ScenForceGroup> group;
    std::vector<FPPoint<std::int32_t>> crossings;
    std::vector<ScenTask*> tasks;
};
