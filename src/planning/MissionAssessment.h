#pragma once

#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <limits>
#include <vector>

class ScenMissionPlan;

// What the operation planner knows of one current mission while it shares
// the headquarters' forces among them: where its objective lies, how the
// ground around it is held, how strong the enemy there is judged, what
// victory points hang on it and the share of forces it starts with. Lives
// for one run of the planner; the later passes read and change it.
struct MissionAssessment
{
    CPtr<ScenMissionPlan> plan;
    CPodFloat weight;
    // The mission takes part in the sharing of forces.
    bool active = false;
    bool isSideTask = false;
    bool objectiveHeld = false;
    bool hasVictoryPoints = false;
    std::int32_t victoryScore = 0;
    // The score as far as the ground around the objective makes it count.
    std::int32_t victoryWeight = 0;
    FPPoint<std::int32_t> location = FPNullPoint;
    std::int32_t objectiveRadius = 0;
    // 0 held, 2 the enemy's, 4 contested (3 until assessed).
    std::int32_t controlClass = 3;
    std::int32_t spareA = 0;
    std::int32_t spareB = 0;
    ScenStrengthCounts enemyEstimate;
    std::int32_t spareC = 0;
    // How the joining forces meet the mission: 0 plan afresh, 1 the joining
    // forces join it, 2 its forces are unchanged.
    std::int32_t joinResult = 0;
    CPodFloat enemyStrength;
    CPodFloat riskStrength;
    std::int32_t distanceToClear = 0;
    std::int32_t distanceToContested = 0;
    std::int32_t controlDepth = 0;
    // Set by the approach checks; as far as can be until then, so that a
    // record without a force sorts last rather than on an unset value.
    std::int32_t forceDistance = std::numeric_limits<std::int32_t>::max();
    CPodFloat baseShare;
    CPodFloat forceShare;
    CPodFloat spareShare;
    CPodFloat priorityScore;
    bool valid = true;
};

using MissionAssessments = std::vector<MissionAssessment>;

// The share of the command's forces a mission's requirement asks for: a
// fifth of its share of forces, never more than all of them.
CPodFloat GetMissionNeedFraction(CPodFloat forceShare);
// The combat power that share stands for, at least 1.0 even of a command
// with no power at all.
CPodFloat GetMissionNeedAmount(CPodFloat commandPower, CPodFloat needFraction);
