#pragma once

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "tasks/ScenTask.h"

#include <cstdint>

// One task a plan doctrine may give forces to, as the sub-forces score it and
// the planners sort it: the task, the forces it already holds, how much
// anti-personnel strength and how many engineers it wants, where it is and
// what opposes it there. The plan doctrines own these records; the planning
// functions fill and sort them under the name PlanAssessmentRecord.
//
// Fields in their stored order, with a new record's values.
struct TaskCandidate
{
    static constexpr std::int32_t kDefaultDistanceScale = 3000;
    // maxDistance when any distance will do.
    static constexpr std::int32_t kNoDistanceLimit = 99999;

    CPodPtr<ScenTask> task;
    CPodPtr<ScenForceGroup> group;
    // The record a list of records hangs from; unowned, and the plan
    // doctrines' to use.
    TaskCandidate* link = nullptr;
    // The sort key (the local control around the place when the record is
    // filled from a group); 2 and 3 mark a record the sub-forces score as
    // an attack.
    std::int32_t orderKey = 1;
    // The task wants a sub-group with Line units.
    bool needsLineUnits = false;
    // Its group already has Line units.
    bool hasLineUnits = false;
    // Only all-artillery sub-groups are accepted.
    bool artilleryOnly = false;
    bool doctrineFlag = false;
    // The task's weight among the records.
    CPodFloat score = CPodFloat(1);
    // Its weight's share of the list.
    CPodFloat share = CPodFloat(1);
    // The anti-personnel strength it should receive.
    CPodFloat demand = CPodFloat(1);
    // The anti-personnel strength of its group (at least 0.1 once filled).
    CPodFloat assignedStrength = CPodFloat(1);
    CPodFloat engineerDemand;
    CPodFloat reserve;
    // Where the task or its group stands.
    FPPoint<std::int32_t> location = FPNullPoint;
    std::int32_t distanceScale = kDefaultDistanceScale;
    ScenStrengthCounts opposition;
    // How far from the task's place a sub-group may be and still be taken.
    std::int32_t maxDistance = kNoDistanceLimit;
};

using PlanAssessmentRecord = TaskCandidate;
