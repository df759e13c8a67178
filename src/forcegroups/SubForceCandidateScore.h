#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

struct ForceRequirement;

// What one sub-force makes of one candidate task: distance, strength against
// the demand and the opposition, and a score from 0 to 1 (higher is better).
// An excluded record scores -99, below every real score.
struct SubForceCandidateScore
{
    static constexpr CPodFloat kExcludedScore = CPodFloat(-99.0);

    const ForceRequirement* candidate = nullptr;
    std::int32_t distance = 0;
    CPodFloat demandRatio;
    std::int32_t surplus = 0;
    CPodFloat combatRatio;
    CPodFloat wantedRatio;
    CPodFloat score;
    bool excluded = false;
    // 0 reachable; 1 only the foot element can reach; 2 unreachable.
    std::int32_t reachability = 0;
};
