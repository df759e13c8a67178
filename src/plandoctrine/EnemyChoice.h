#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

class FPRouteOutput;
class ScenForceGroup;
class ScenMissionPlan;
class TaskEnemySuperGrids;

// What a choice of an enemy to engage is asked and answers: the plan, the
// known enemy cells (sorted nearest first), the route the force follows
// (may be null or empty), the caller's hasty and probe flags and the
// engagement's scale (below 1 a reduced engagement); out: the chosen enemy's
// place and, in the caller's group, the force that attacks it.
struct EnemyChoice
{
    ScenMissionPlan* plan = nullptr;
    TaskEnemySuperGrids* enemyCells = nullptr;
    const FPRouteOutput* route = nullptr;
    bool hasty = false;
    bool probe = false;
    CPodFloat factor = CPodFloat(1);
    FPPoint<std::int32_t> target = FPNullPoint;
    ScenForceGroup* group = nullptr;
};
