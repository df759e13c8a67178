#include "forces/ScenRealForce.h"

#include "combat/ScenFireRanges.h"
#include "combat/ScenFireTally.h"
#include "combat/ScenFiringWeapon.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitEquipment.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr std::int32_t kDirectFireIncomingCap = 255;
constexpr std::int32_t kDirectFireVehicleTable = 1;
constexpr std::int32_t kDirectFirePersonnelTable = 2;

void DirectFireAddIncoming(std::array<std::int16_t, ScenRealForce::kOctantCount>& entries, std::int32_t octant,
                           std::int16_t amount)
{
    if (octant < 0 || octant >= ScenRealForce::kOctantCount)
        return;
    // A fifth of the amount, taken exactly: the fixed-point 0.2 lies a hair
    // under a fifth and would give 100 a neighbour share of 19.
    const std::int32_t side = std::int32_t{amount} / 5;
    const auto add = [&entries](std::int32_t index, std::int32_t value) {
        std::int16_t& entry = entries[static_cast<std::size_t>(index)];
        entry = static_cast<std::int16_t>(std::min(std::int32_t{entry} + value, kDirectFireIncomingCap));
    };
    add(octant, amount);
    add((octant + 1) % ScenRealForce::kOctantCount, side);
    add((octant + ScenRealForce::kOctantCount - 1) % ScenRealForce::kOctantCount, side);
}
} // namespace

void ScenRealForce::GetFireRanges(std::int32_t sectorOfTarget, std::int32_t sectorOfFirer,
                                  const FPPoint<std::int32_t>& point, std::int32_t targetFrontage,
                                  std::int32_t targetDepth, ScenFireRanges& out) const
{
    const bool targetOnFlank = sectorOfTarget == 1 || sectorOfTarget == 2;
    const bool firerOnFlank = sectorOfFirer == 1 || sectorOfFirer == 2;
    const std::int64_t h1 = (targetOnFlank ? GetFrontage() : GetDepth()) / 2;
    const std::int64_t h2 = (firerOnFlank ? targetFrontage : targetDepth) / 2;
    const std::int64_t d = GetLocation().DistanceTo(point);
    const std::int64_t nearest = std::max<std::int64_t>(0, d - h1 - h2);
    std::int64_t farthest = 0;
    if (d >= h1 + h2)
        farthest = d + h1 + h2;
    else if (h1 > d + h2)
        farthest = h1 - d - h2;
    else if (h2 > d + h1)
        farthest = h2 - d - h1;
    else
        farthest = std::llabs(h1 - h2) + d;
    const std::int64_t typical = std::min(d, (nearest + farthest) / 2);
    const auto narrow = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    out.nearest = narrow(nearest);
    out.typical = narrow(typical);
    out.farthest = narrow(farthest);
}

void ScenRealForce::AddIncomingAntiArmourFire(std::int32_t octant, std::int16_t amount)
{
    DirectFireAddIncoming(m_incomingFireVsVehicles, octant, amount);
    MarkModified();
}

void ScenRealForce::AddIncomingAntiPersonnelFire(std::int32_t octant, std::int16_t amount)
{
    DirectFireAddIncoming(m_incomingFireVsPersonnel, octant, amount);
    MarkModified();
}

void ScenRealForce::BuildFiringWeapons(std::vector<ScenFiringWeapon>& list, const ScenFireRanges& ranges,
                                       ScenFireTally&, CPodFloat) const
{
    for (const ScenUnitEquipment& entry : GetEquipment()) {
        const auto* weapon = dynamic_cast<const EstabWeapon*>(entry.GetItem());
        if (weapon == nullptr || entry.GetCount() <= 0)
            continue;
        ScenFiringWeapon record;
        record.weapon = weapon;
        record.count = entry.GetCount();
        record.vehicleRange = weapon->GetMaxRange(kDirectFireVehicleTable);
        record.personnelRange = weapon->GetMaxRange(kDirectFirePersonnelTable);
        if (std::max(record.vehicleRange, record.personnelRange) >= ranges.nearest &&
            std::max(record.vehicleRange, record.personnelRange) > 0)
            list.push_back(record);
    }
}
