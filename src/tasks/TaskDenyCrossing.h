#pragma once

#include "tasks/TaskSecure.h"

#include <cstdint>

// A force denying a river crossing to the enemy.
class TaskDenyCrossing final : public TaskSecure
{
public:
    TaskDenyCrossing() = default;

    // Denied once the crossing has been knocked down, whoever stands there;
    // else held at odds of at least 2, whatever the caller asks. A task
    // without a crossing is not secured.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
};
