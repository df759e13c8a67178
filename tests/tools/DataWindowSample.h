#pragma once

// The objective and the supply entry point the data windows' tests edit: the
// first of each of the sample's first side.

#include "ToolSampleWorld.h"

#include "pod/CPodIDPtr.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

inline ScenTask* FirstObjectiveTask(ScenScenario& scenario)
{
    ScenSide* side = scenario.GetSide(0);
    if (side == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < side->GetVictoryConditions().GetSize(); ++i)
        if (ScenVictoryCondition* condition = side->GetVictoryConditions()[i].Get())
            if (ScenTask* task = condition->GetObjectiveTask())
                return task;
    return nullptr;
}

inline ScenSupplyEntryPoint* FirstEntryPoint(ScenScenario& scenario, std::int32_t sideIndex = 0)
{
    ScenSide* side = scenario.GetSide(sideIndex);
    if (side == nullptr || side->GetAllEntryPoints().GetSize() == 0)
        return nullptr;
    return side->GetAllEntryPoints()[0].Get();
}
