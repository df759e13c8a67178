#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"

#include <cstdint>

// The new times of one task of a stage that slips or is brought forward:
// the computations write here, and only the application writes the task.
struct SlipTaskRecord
{
    CPtr<ScenTask> task;
    FPDateTime start = FPZeroDateTime;
    FPDateTime end = FPZeroDateTime;
    FPDateTime hHour = FPZeroDateTime;
    // False when the mission's H-hour holds the task: its stage then cannot
    // take delay into its slack.
    bool movable = true;
    std::int32_t moveRate = 0;
    FPDateTime startAt = FPZeroDateTime;
    // How much earlier the task can end; only a crib fills it.
    FPDuration endAdvance;
    // Set: the computation leaves that time where it is.
    bool holdStart = false;
    bool holdStartAt = false;
    bool holdEnd = false;
};
