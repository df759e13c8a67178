// The unit's stocks of basics and fuel and the counts of its equipment list,
// with the levels derived from them.

#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "forces/ScenRealForce.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Stores the unit's basics and fuel and derives from each a level: the stock held over what the
// establishment needs at the unit's present strength. Basics scale with the personnel ratio, fuel
// with the share of fuel-using vehicles that CountFuelUsingVehicles finds in the equipment list. A
// negative quantity is stored as zero, and the level stays zero where the divisor would have no
// meaning.
void ScenRealForce::SetBasicsQuantity(CPodFloat quantity)
{
    m_basicsQuantity = std::max(CPodFloat(), quantity);
    const EstabForce* estab = GetEstab();
    CPodFloat level;
    if (estab != nullptr && GetPersonnelRatio() != CPodFloat() && m_basicsQuantity != CPodFloat())
        level = m_basicsQuantity / (estab->GetBasicSupplyNeed() * GetPersonnelRatio());
    SetBasicsLevel(level);
    MarkModified(kDisplayState);
}

void ScenRealForce::SetFuelQuantity(CPodFloat quantity)
{
    m_fuelQuantity = std::max(CPodFloat(), quantity);
    const EstabForce* estab = GetEstab();
    CPodFloat level;
    // With a fuel need of 200, 5 of 10 vehicles present and 50 in stock, the level is 50 / (200 *
    // 0.5) = 0.5.
    if (estab != nullptr && estab->GetFuelVehicleCount() != 0 && m_fuelQuantity != CPodFloat()) {
        const CPodFloat vehicles = CPodFloat::FromRatio(CountFuelUsingVehicles(), estab->GetFuelVehicleCount());
        if (vehicles != CPodFloat())
            level = m_fuelQuantity / (estab->GetFuelNeed() * vehicles);
    }
    SetFuelLevel(level);
    MarkModified(kDisplayState);
}

void ScenRealForce::SetEquipmentCount(const EstabEquipment* item, std::int32_t count)
{
    // Only the first matching entry changes; an item not on the list is ignored and nothing is
    // marked.
    for (ScenUnitEquipment& entry : m_equipment) {
        if (entry.GetReference() == item) {
            entry.SetCount(count);
            MarkModified(kDisplayStores);
            return;
        }
    }
}

std::int32_t ScenRealForce::CountFuelUsingVehicles() const
{
    std::int64_t count = 0;
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        if (item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID()) &&
            static_cast<const EstabVehicle*>(item)->UsesFuel())
            count += entry.GetCount();
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}
