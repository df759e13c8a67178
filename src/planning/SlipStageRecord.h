#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "planning/SlipTaskRecord.h"

#include <vector>

class ScenTask;

// The stage of one mission plan that a slip or a crib moves: the records of
// its tasks and the times that bound the stage.
class SlipStageRecord
{
public:
    // The first record of the task; null when none.
    SlipTaskRecord* FindTaskRecord(const ScenTask* task);
    const SlipTaskRecord* FindTaskRecord(const ScenTask* task) const;
    bool ContainsTask(const ScenTask* task) const { return FindTaskRecord(task) != nullptr; }
    // Earlier start first, an unset start last; equal starts by the task's
    // object ID, so that every build orders alike.
    void SortTasksByStart();

    std::vector<SlipTaskRecord> tasks;
    // The latest End of the lead task and of the recorded plan tasks.
    FPDateTime latestEnd = FPZeroDateTime;
    // The bounds of the whole plan: the recorded tasks and the plan's other
    // timed tasks.
    FPDateTime planEarliestStart = FPZeroDateTime;
    FPDateTime planLatestEnd = FPZeroDateTime;
    FPDuration slipApplied;
    FPDuration advanceApplied;
    // The stage may take delay into its slack.
    bool slippable = true;
};
