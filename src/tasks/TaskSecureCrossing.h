#pragma once

#include "tasks/TaskSecure.h"

#include <cstdint>

// A force taking and holding a river crossing.
class TaskSecureCrossing final : public TaskSecure
{
public:
    TaskSecureCrossing() = default;

    bool IsAchieved(const ScenTask& task) const override;
};
