#pragma once

#include "foundation/FPDateTime.h"

#include <cstdint>
#include <string>

// One row of the plan list: the unit's name and the task type's name, and
// what the row needs to find its order and unit again. The order is kept by
// its number and the unit by its object ID, never by the map's objects,
// which the battle deletes when a task ends or a unit goes.
struct FGTaskItem
{
    std::string text;
    std::int32_t taskKey = 0;
    std::int32_t forceID = 0;
    std::string unitName;
    // 0 completed, 1 current, 2 future, 3 abandoned.
    std::int32_t status = 2;
    std::int32_t taskType = 0;
    FPDateTime startAt;
    FPDateTime endTime;
};
