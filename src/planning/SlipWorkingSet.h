#pragma once

#include "planning/SlipPlanRecord.h"

#include <vector>

class ScenMissionPlan;

// What one slip or crib computation found, kept for one event: a record per
// computation call in the order of the calls (a climb up the chain of
// command appends the superiors' records). Records are addressed by index,
// since appending may move them.
class SlipWorkingSet
{
public:
    bool ContainsPlan(const ScenMissionPlan* plan) const;

    std::vector<SlipPlanRecord> records;
};
