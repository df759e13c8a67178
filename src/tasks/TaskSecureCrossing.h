#pragma once

#include "tasks/TaskSecure.h"

#include <cstdint>

// A force taking and holding a river crossing.
class TaskSecureCrossing final : public TaskSecure
{
public:
    TaskSecureCrossing() = default;

    // A ferry or bare crossing that was knocked down, or that a side task
    // means to rebuild, is not held whoever stands there; otherwise as
    // any secured objective. A task without a crossing is not secured.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
};
