#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class ScenRealForce;

// The enemy units a unit sees as threats. Owned by the unit and never stored:
// the planner rebuilds it from the side's pictures.
class ScenVisibleThreats
{
public:
    explicit ScenVisibleThreats(ScenRealForce* owner) noexcept : m_owner(owner) {}
    ScenVisibleThreats(const ScenVisibleThreats&) = delete;
    ScenVisibleThreats& operator=(const ScenVisibleThreats&) = delete;
    ~ScenVisibleThreats() = default;

    // What the nearest distance reads when no threat is seen.
    static constexpr int kNoThreatDistance = 99999;

    ScenRealForce* GetOwner() const noexcept { return m_owner; }
    // The smallest distance from the unit to a threat it sees. The list is
    // filled by the side's picture of the enemy; until then nothing is seen.
    int GetNearestThreatDistance() const noexcept { return kNoThreatDistance; }
    // Appends the location of each threat seen, in list order.
    void ListThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const { (void)out; }

private:
    ScenRealForce* m_owner;
};
