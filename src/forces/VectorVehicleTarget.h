#pragma once

#include "forces/VehicleTarget.h"

#include <cstdint>
#include <vector>

class EstabWeapon;
class ScenRealForce;

// The vehicles of a target unit in the order fire is aimed at them. The first
// GetOpenCount entries are open; an entry taken and removed moves behind them.
class VectorVehicleTarget
{
public:
    void Append(const VehicleTarget& target);
    std::int32_t GetSize() const noexcept { return static_cast<std::int32_t>(m_targets.size()); }
    std::int32_t GetOpenCount() const noexcept { return m_openCount; }
    bool NoneLeft() const noexcept { return m_openCount == 0; }
    // Index 0..GetSize()-1; the caller keeps to it.
    const VehicleTarget& operator[](std::int32_t index) const { return m_targets.at(static_cast<std::size_t>(index)); }

    // Takes entry i for the firing unit once: marks it taken, records the
    // unit and weighs it (6 for a tank, else 1). With remove, the entry also
    // changes places with the last open entry and stops being open. An index
    // outside the open entries changes nothing.
    void Take(std::int32_t index, ScenRealForce* firingUnit, bool remove);
    // A knock-out of entry i by the weapon: the first marks it taken and
    // books the weapon and its cause; a visible one also moves the entry
    // behind the open ones. Kills are booked by weapon, so the firing unit
    // and the weight by vehicle kind are left as they are.
    void RecordKill(std::int32_t index, const EstabWeapon* weapon, bool visible);
    // Entry i to change its scores.
    VehicleTarget& At(std::int32_t index) { return m_targets.at(static_cast<std::size_t>(index)); }

    // Combined score of each open entry: 0.8 x score 2 + 0.2 x score 3, then
    // divided by the sum of them all; the open entries are then ordered by it,
    // lowest first, equal scores keeping their order.
    void Score();

private:
    std::vector<VehicleTarget> m_targets;
    std::int32_t m_openCount = 0;
};
