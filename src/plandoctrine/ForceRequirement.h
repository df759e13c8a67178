#pragma once

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"
#include "tasks/ScenTask.h"

#include <cstdint>

// One claim on a force group while its sub-units are spread over several
// places at once: the task and force group it is for, where it lies, how
// much of the force it should get and how much enemy strength stands near
// it. A list of them under one root record goes to the allocation's
// distribution of sub-groups, and the sub-groups score each of them. A plain
// value record, copied in and out of lists; the planning functions sort and
// fill it under the name PlanAssessmentRecord.
//
// Fields in their stored order, with a new record's values.
struct ForceRequirement
{
    static constexpr std::int32_t kDefaultDistanceScale = 3000;
    // maxDistance when any distance will do.
    static constexpr std::int32_t kNoDistanceLimit = 99999;

    CPodPtr<ScenTask> task;
    // The group to be filled (for the root: the group to be divided).
    CPodPtr<ScenForceGroup> group;
    // The root record of the list; unowned.
    ForceRequirement* link = nullptr;
    // The local control around the place; the sort key. 2 and 3 mark a
    // record the sub-forces score as an attack.
    std::int32_t orderKey = 1;
    // The four flags, in order. The task wants a sub-group with Line units.
    bool needsLineUnits = false;
    // Its group already has Line units.
    bool hasLineUnits = false;
    // Only all-artillery sub-groups are accepted.
    bool artilleryOnly = false;
    bool doctrineFlag = false;
    // The record's weight among the list.
    CPodFloat score = CPodFloat(1);
    // Its weight's share of the list.
    CPodFloat share = CPodFloat(1);
    // The anti-personnel strength it should receive: its share of the root's.
    CPodFloat demand = CPodFloat(1);
    // For the root the strength to be divided; for a task the strength its
    // group has received (at least 0.1 once filled).
    CPodFloat assignedStrength = CPodFloat(1);
    CPodFloat engineerDemand;
    CPodFloat reserve;
    // Where the task or its group stands.
    FPPoint<std::int32_t> location = FPNullPoint;
    // The radius of the enemy-strength query.
    std::int32_t distanceScale = kDefaultDistanceScale;
    // The known enemy strength near the location.
    ScenStrengthCounts opposition;
    // How far from the task's place a sub-group may be and still be taken.
    std::int32_t maxDistance = kNoDistanceLimit;

    // Makes the record the root of a distribution of the group: its group,
    // the place of its head, the control there and the group's strength.
    void InitFromGroup(ScenForceGroup& group);
    // The known enemy strength within the radius of the location, as the
    // side of the task's force (else of the root's group's head, else of the
    // record's own group's head) knows it. Left as it is when there is no
    // such force.
    void CountEnemyNear(std::int32_t radius);
};

using PlanAssessmentRecord = ForceRequirement;
