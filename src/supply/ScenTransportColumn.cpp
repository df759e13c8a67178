/*
 * Keeps the men, vehicles and own supplies of a column and works out what an attack takes from
 * them. Sums and products run in 64 bits and are clamped when narrowed. The capacity and count
 * queries pass over entries whose item is not an EstabVehicle, and that count caps the hits before
 * the loss walk starts.
 */
#include "supply/ScenTransportColumn.h"

#include "estab/EstabVehicle.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "pod/CPodArchive.h"

#include <algorithm>
#include <limits>

namespace
{
// The cast gives null for any other kind of equipment, so callers test the result before reading a
// capacity.
const EstabVehicle* ScenTransportColumnVehicle(const ScenUnitEquipment& entry)
{
    return dynamic_cast<const EstabVehicle*>(entry.GetItem());
}

// A total beyond 2147483647 stays at that maximum instead of wrapping, and a negative one becomes
// 0.
std::int32_t ScenTransportColumnSaturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The whole part of quantity x fraction, the fraction's raw value shifted out.
std::int32_t ScenTransportColumnShare(std::int32_t quantity, CPodFloat fraction)
{
    // The product is formed in 64 bits before the shift, as it can pass 32 bits: 10 men at 0.25
    // make 2.5, cut to 2.
    return ScenTransportColumnSaturate((std::int64_t{quantity} * fraction.GetRaw()) >> CPodFloat::kFractionBits);
}
} // namespace

void ScenTransportColumn::Serialize(CPodArchive& archive)
{
    // The order of these calls is the stored format, for loading and storing alike.
    archive.SerializeStorable(m_homeBase);
    archive.SerializeInt32(m_personnel);
    archive.SerializeInt32(m_basics);
    archive.SerializeInt32(m_fuel);
    archive.SerializeStorable(m_vehicles);
    if (archive.IsLoading()) {
        // A damaged file may hold negative amounts; nothing below 0 is carried.
        m_personnel = std::max(0, m_personnel);
        m_basics = std::max(0, m_basics);
        m_fuel = std::max(0, m_fuel);
        for (ScenUnitEquipment& entry : m_vehicles)
            entry.SetCount(std::max(0, entry.GetCount()));
    }
}

ScenRealForce* ScenTransportColumn::GetHomeBase() const
{
    return m_homeBase.Get();
}

void ScenTransportColumn::SetVehicleCount(const EstabEquipment* item, std::int32_t count)
{
    for (ScenUnitEquipment& entry : m_vehicles)
        if (entry.GetItem() == item) {
            entry.SetCount(count);
            return;
        }
}

std::int32_t ScenTransportColumn::GetVehicleCount() const
{
    std::int64_t count = 0;
    for (const ScenUnitEquipment& entry : m_vehicles)
        if (ScenTransportColumnVehicle(entry) != nullptr)
            count += entry.GetCount();
    return ScenTransportColumnSaturate(count);
}

std::int32_t ScenTransportColumn::GetBulkFuelCapacity() const
{
    std::int64_t sum = 0;
    for (const ScenUnitEquipment& entry : m_vehicles)
        if (const EstabVehicle* vehicle = ScenTransportColumnVehicle(entry))
            sum += std::int64_t{vehicle->GetBulkFuelCapacity().ToInt()} * entry.GetCount();
    return ScenTransportColumnSaturate(sum);
}

std::int32_t ScenTransportColumn::GetPayloadCapacity() const
{
    std::int64_t sum = 0;
    for (const ScenUnitEquipment& entry : m_vehicles)
        if (const EstabVehicle* vehicle = ScenTransportColumnVehicle(entry))
            sum += std::int64_t{vehicle->GetPayloadCapacity().ToInt()} * entry.GetCount();
    return ScenTransportColumnSaturate(sum);
}

bool ScenTransportColumn::HasVehicles() const
{
    // The empty test has to come first, since back() on an empty vector is undefined.
    return !m_vehicles.empty() && m_vehicles.back().GetCount() != 0;
}

void ScenTransportColumn::ApplyLosses(CPodFloat fraction, std::int32_t hits, std::int32_t& personnelLost,
                                      std::int32_t& vehiclesLost)
{
    const ScenRealForce* home = GetHomeBase();
    const std::int32_t homePersonnel = home != nullptr ? home->GetPersonnel() : 0;
    // The loss is capped by the men the home base has, so a column without a home base loses none.
    // This out-parameter is assigned, while vehiclesLost is only added to and must be set by the
    // caller beforehand.
    personnelLost = std::min(homePersonnel, ScenTransportColumnShare(m_personnel, fraction));
    if (personnelLost != 0)
        m_personnel = std::max(0, m_personnel - personnelLost);
    if (const std::int32_t basicsLost = ScenTransportColumnShare(m_basics, fraction); basicsLost != 0)
        m_basics -= basicsLost;
    if (const std::int32_t fuelLost = ScenTransportColumnShare(m_fuel, fraction); fuelLost != 0)
        m_fuel -= fuelLost;

    std::int32_t remaining = std::min(hits, GetVehicleCount());
    // Counted over the whole call; a walk that takes something does not set it back to 0.
    std::int32_t fruitlessWalks = 0;
    while (remaining > 0 && fruitlessWalks < kFruitlessLossWalks) {
        const std::int32_t before = remaining;
        for (ScenUnitEquipment& entry : m_vehicles) {
            if (remaining <= 0)
                break;
            const std::int32_t rounded = RandomRound(CPodFloat(entry.GetCount()) * fraction);
            // With 2 hits owed, a rounding of 4 and 6 vehicles in the entry, the minimum takes 2.
            const std::int32_t take = std::min({remaining, rounded, entry.GetCount()});
            if (take > 0) {
                remaining -= take;
                entry.SetCount(entry.GetCount() - take);
                vehiclesLost += take;
            }
        }
        if (remaining == before)
            ++fruitlessWalks;
    }
    // A fraction too small to round up to a vehicle would walk for ever.
    for (ScenUnitEquipment& entry : m_vehicles) {
        if (remaining <= 0)
            break;
        const std::int32_t take = std::min(remaining, entry.GetCount());
        if (take > 0) {
            remaining -= take;
            entry.SetCount(entry.GetCount() - take);
            vehiclesLost += take;
        }
    }
}
