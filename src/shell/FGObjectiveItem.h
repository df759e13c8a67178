#pragma once

#include "foundation/FPDateTime.h"

#include <cstdint>
#include <string>

// One row of the objectives list: what it is worth, what is earned of it, how
// it links to its neighbours, and the figures its details show. The row
// names its objective by model identities (the victory condition's object
// ID, and the objective task's, 0 when it has no place on the map), never by
// a map object: the map's objects are rebuilt every minute.
struct FGObjectiveItem
{
    std::string name;
    // Points the row can earn and has earned (never below 0).
    std::uint32_t points = 0;
    std::uint32_t earned = 0;
    // The row's part of the side's total (0..1; a chain's first row: the
    // whole chain's part).
    double share = 0.0;
    std::int32_t conditionKey = 0;
    std::int32_t taskKey = 0;
    bool held = false;
    bool live = true;
    bool active = true;
    // The objective ends the battle once taken (marked "AE").
    bool ae = false;
    // -1 for "Destroy the Enemy", 0 when in no chain.
    std::int32_t chain = 0;
    bool chainHead = false;
    bool chainMember = false;
    // The middle of the row as last drawn: the next chain row's line starts there.
    int connectorY = 0;

    // What the details show of an objective.
    std::int32_t taskType = 0;
    FPDateTime hHour;
    FPDateTime activationTime;
    FPDateTime endTime;
    std::int32_t occupationEarned = 0;
    std::int32_t occupationPossible = 0;
    std::int32_t completionEarned = 0;
    std::int32_t completionPossible = 0;
    // An exit objective's figures: what has left so far and the quota.
    std::int32_t antiPersonnelExited = 0;
    std::int32_t antiPersonnelQuota = 0;
    std::int32_t armourExited = 0;
    std::int32_t armourQuota = 0;
    std::int32_t bombardExited = 0;
    std::int32_t bombardQuota = 0;
    std::int32_t unitsExited = 0;

    bool IsDestroyTheEnemy() const noexcept { return chain == -1; }
};
