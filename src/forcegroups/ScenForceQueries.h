#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class EstabForce;
class ScenRealForce;

// The questions about one unit that the force trees and their values ask,
// answered from the unit record as it stands. Each is the smallest sound
// answer where the unit record keeps no figure of its own yet; those are
// marked below so that they can move into the unit once it has them.
class ScenForceQueries
{
public:
    // The unit in whose subordinate list the unit stands; null at the top.
    static ScenRealForce* GetChainSuperior(const ScenRealForce& force);
    // Calls visitor with the chain superior, its chain superior and so on,
    // until the visitor answers true, the chain ends, a unit comes round again
    // or the chain is deeper than any real order of battle. Returns whether
    // the visitor stopped the walk.
    template <class Visitor>
    static bool ForEachChainSuperior(const ScenRealForce& force, Visitor&& visitor);

    // Seniority among units not in one chain: the units' own order.
    static bool IsSeniorTo(const ScenRealForce& force, const ScenRealForce& other);
    // The first direct subordinate that is on the map and whose role is Base.
    static ScenRealForce* FindBaseSubordinate(const ScenRealForce& force);
    // The unit's own yes/no flag for the formation code: the player-orders flag.
    static bool GetUnitFlag(const ScenRealForce& force);

    static bool IsRefueling(const ScenRealForce& force);
    // The unit uses fuel and its fuel level is at or below the threshold.
    static bool IsLowOnFuel(const ScenRealForce& force, CPodFloat threshold);
    // The establishment can bombard and the unit's indirect maximum range is
    // not 0.
    static bool CanBombard(const ScenRealForce& force);
    static bool IsHQ(const ScenRealForce& force);
    // An HQ whose size code is at most the given code.
    static bool IsHQOfSizeAtLeast(const ScenRealForce& force, std::int32_t sizeCode);
    // Whether the establishment offers the task type.
    static bool CanDoTaskType(const EstabForce& estab, std::int32_t taskType);

    // The latest of the air-strike, bombarded and the two hit times.
    static FPDateTime GetLatestActivityTime(const ScenRealForce& force);
    // The row-1 indirect-fire (bombardment) ranges and the bombarding weapon count.
    static std::int32_t GetFireRangeHigh(const ScenRealForce& force);
    static std::int32_t GetFireRangeLow(const ScenRealForce& force);
    static std::int32_t GetFireRangeExtra(const ScenRealForce& force);
    // The establishment's second value x the personnel ratio (integer part),
    // the third as a fraction, the engineering (bridging) value; 0 without
    // an establishment.
    static std::int32_t GetScaledEstabRating(const ScenRealForce& force);
    static CPodFloat GetScaledThirdRating(const ScenRealForce& force);
    static std::int32_t GetScaledEngineerRating(const ScenRealForce& force);
    // The unit's own combat power.
    static CPodFloat GetCombatPower(const ScenRealForce& force);

    // The recent fire on the unit: 0 the fire pressure, 1 bombardment hits
    // per man, 2 air-strike hits per man; 0 for any other.
    static CPodFloat GetRate(const ScenRealForce& force, std::int32_t which);
    // The efficiency of the unit's commander; a middling one without.
    static CPodFloat GetCommanderRating(const ScenRealForce& force);
    // The unit's own condition factor: 1 in good condition, more as it weakens.
    static CPodFloat GetConditionFactor(const ScenRealForce& force);

    // Deeper chains of command than this are damaged data (a loop).
    static constexpr std::int32_t kMaxChainDepth = 100;
};

template <class Visitor>
bool ScenForceQueries::ForEachChainSuperior(const ScenRealForce& force, Visitor&& visitor)
{
    const ScenRealForce* unit = &force;
    for (std::int32_t depth = 0; depth < kMaxChainDepth; ++depth) {
        ScenRealForce* superior = GetChainSuperior(*unit);
        if (superior == nullptr || superior == &force)
            return false;
        if (visitor(superior))
            return true;
        unit = superior;
    }
    return false;
}
