// Values read off a unit and the lists built from its equipment: ratios
// against its establishment, its vehicles by category, crew positions, and
// how long its men take to load supplies.

#include "estab/EstabForce.h"
#include "estab/EstabVehicle.h"
#include "forces/ScenRealForce.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "planning/ScenOpPlan.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenCommand.h"
#include "supply/ScenDump.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Stock handled per lift per minute: EstimateLoadingTime divides stock by lifts times this value
// and reads the result as minutes.
constexpr std::int32_t kLiftCapacity = 20;
// When the caller names no lift count, each full 3000 of stock adds one lift, with a minimum of
// one.
constexpr std::int32_t kStockPerLift = 3000;

// Categories overlap: types 7 to 9 count as both soft and transport, while 10 is soft only. A
// value outside the named categories is treated as an exact vehicle type.
bool AccessorsInCategory(const EstabVehicle& vehicle, std::int32_t category, bool fuelCategoryKnown)
{
    const std::int32_t kind = vehicle.GetVehicleType();
    switch (category) {
    case ScenRealForce::kVehicleCategoryArmoured:
        return kind >= 1 && kind <= 6;
    case ScenRealForce::kVehicleCategorySoft:
        return kind >= 7 && kind <= 10;
    case ScenRealForce::kVehicleCategoryTransport:
        return kind >= 7 && kind <= 9;
    case ScenRealForce::kVehicleCategoryFuelUsing:
        // With the flag false, this category falls back to an exact type match, so the two vehicle
        // listings below can give different results for it.
        return fuelCategoryKnown ? vehicle.UsesFuel() : kind == category;
    case ScenRealForce::kVehicleCategoryAll:
        return true;
    default:
        return kind == category;
    }
}

// Returns null for a null item as well as for equipment that is not a vehicle, so callers need one
// test only. The class check is what makes the static_cast valid.
const EstabVehicle* AccessorsAsVehicle(const EstabEquipment* item)
{
    if (item == nullptr || !item->IsKindOf(EstabVehicle::GetStaticClassID()))
        return nullptr;
    return static_cast<const EstabVehicle*>(item);
}
} // namespace

ScenForceGroup* ScenRealForce::GetOpPlanForceGroup() const
{
    const ScenOpPlan* plan = GetOpPlan();
    return plan != nullptr ? plan->GetForceGroup() : nullptr;
}

CPodFloat ScenRealForce::GetArtilleryAmmoRatio() const
{
    const EstabForce* estab = GetEstab();
    // Minus one marks a unit to which the ratio does not apply, keeping it distinct from an
    // artillery unit whose ratio is zero.
    if (estab == nullptr || estab->GetArm() != kEstabArmArtillery)
        return CPodFloat(-1);
    return m_indirectAmmoRatio;
}

CPodFloat ScenRealForce::GetInitialElementRatio() const
{
    const EstabForce* estab = GetEstab();
    if (m_initialElementCount == 0 || estab == nullptr)
        return CPodFloat();
    // The first operand is widened so that the whole sum is done in 64 bits; the total is capped
    // to the 32-bit range before the division.
    const std::int64_t elements = std::int64_t{estab->GetArmouredVehicleCount()} + estab->GetOtherVehicleCount() +
                                  estab->GetHeavyWeaponCount() + estab->GetWeaponCount();
    if (elements <= 0)
        return CPodFloat();
    return CPodFloat::FromRatio(m_initialElementCount,
                                static_cast<std::int32_t>(std::min<std::int64_t>(elements, std::numeric_limits<std::int32_t>::max())));
}

CPodFloat ScenRealForce::GetInitialPersonnelRatio() const
{
    const EstabForce* estab = GetEstab();
    if (m_initialPersonnel == 0 || estab == nullptr || estab->GetFullStrength() <= 0)
        return CPodFloat();
    return CPodFloat::FromRatio(m_initialPersonnel, estab->GetFullStrength());
}

// Matches by pointer, not by content. With anyCount set, an entry whose count has dropped to zero
// still qualifies.
bool ScenRealForce::HasEquipment(const EstabEquipment* item, bool anyCount) const
{
    for (const ScenUnitEquipment& entry : m_equipment)
        if (entry.GetItem() == item && (anyCount || entry.GetCount() > 0))
            return true;
    return false;
}

// Replaces the contents of out, unlike the crew and vehicle collectors below, which append to what
// is there.
void ScenRealForce::ListThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const
{
    out.clear();
    m_visibleThreats.ListThreatLocations(out);
}

bool ScenRealForce::IsCommandHead() const
{
    const ScenCommand* command = m_command.Get();
    return command != nullptr && command->GetForce() == this;
}

bool ScenRealForce::IsEstabUnset() const
{
    return GetEstabReference().IsNull();
}

void ScenRealForce::CollectCrewPositions(std::vector<CrewPosition>& out) const
{
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        if (item == nullptr)
            continue;
        // Only armoured fighting vehicles are left out; other vehicles and non-vehicle equipment
        // both supply positions.
        if (const EstabVehicle* vehicle = AccessorsAsVehicle(item); vehicle != nullptr && vehicle->IsAFV())
            continue;
        // Half the crew, rounded down, but at least one: a crew of 5 gives 2 positions and a crew
        // of 1 gives 1. Three pieces with a crew of 5 add six entries, the index restarting at 0
        // for each piece.
        const std::int32_t positions = std::max(1, item->GetCrew() / 2);
        for (std::int32_t piece = 0; piece < entry.GetCount(); ++piece)
            for (std::int32_t j = 0; j < positions; ++j)
                out.push_back(CrewPosition{item, j, false});
    }
}

void ScenRealForce::ListVehiclesOfCategory(std::int32_t category, VectorVehicleTarget& out) const
{
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabVehicle* vehicle = AccessorsAsVehicle(entry.GetItem());
        if (vehicle == nullptr)
            continue;
        // The rounding draw is made for every vehicle entry, taken or not.
        const std::int32_t count = RandomRound(CPodFloat(entry.GetCount()));
        // Testing the category before the draw would make the number of RandomRound calls depend
        // on the category asked for.
        if (!AccessorsInCategory(*vehicle, category, false))
            continue;
        for (std::int32_t i = 0; i < count; ++i)
            out.Append(VehicleTarget(const_cast<EstabVehicle*>(vehicle)));
    }
}

// Adds one record per matching equipment entry, carrying its count, where ListVehiclesOfCategory
// adds one target per vehicle. Entries with a zero count are included.
void ScenRealForce::CollectVehiclesByCategory(std::int32_t category, std::vector<VehicleCount>& out) const
{
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabVehicle* vehicle = AccessorsAsVehicle(entry.GetItem());
        if (vehicle != nullptr && AccessorsInCategory(*vehicle, category, true))
            out.push_back(VehicleCount{const_cast<EstabVehicle*>(vehicle), entry.GetCount()});
    }
}

std::int32_t ScenRealForce::GetSupplyLiftCapacity(std::int32_t lifts) const
{
    // Zero lifts means the unit's own count. The 64-bit product is clamped, so a negative count
    // yields 0 and 107374183 lifts or more yield the 32-bit maximum.
    const std::int64_t count = lifts != 0 ? lifts : GetSupplyLiftCount();
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(count * kLiftCapacity, 0, std::numeric_limits<std::int32_t>::max()));
}

// With stock 9000, lifts 0 and two lifts of the unit's own, the count becomes 3 + 2 = 5 and the
// capacity 100, giving 90.5, truncated to 90 minutes.
FPDuration ScenRealForce::EstimateLoadingTime(const ScenDump& dump, std::int32_t lifts) const
{
    const std::int32_t stock = dump.GetTotalStock();
    if (lifts == 0)
        lifts = std::max(1, stock / kStockPerLift) + GetSupplyLiftCount();
    const std::int32_t capacity = GetSupplyLiftCapacity(lifts);
    // Protects the division below; a negative lift count also ends here.
    if (capacity <= 0)
        return FPDuration();
    // Adding half the capacity before truncating rounds to the nearest minute: at capacity 100,
    // stock 149 takes 1 minute and 150 takes 2.
    const FPFixed64 minutes = (FPFixed64(stock) + FPFixed64(capacity) / FPFixed64(2)) / FPFixed64(capacity);
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(0, FPFixed64::Truncate(minutes))));
}

FPDuration ScenRealForce::EstimateShortLoadingTime(const ScenDump& dump, std::int32_t lifts) const
{
    return EstimateLoadingTime(dump, lifts) * CPodFloat(0.75);
}

// Sets each stock to the establishment's figure times the stock level times the personnel ratio,
// so an understrength unit holds proportionally less. Without an establishment nothing changes.
void ScenRealForce::ApplyStockLevels()
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return;
    const CPodFloat fuel = estab->GetFuelNeed() * GetFuelStockLevel() * GetPersonnelRatio();
    // The setter is called only when the value differs, here and for basics and ammunition.
    if (fuel != GetFuelQuantity())
        SetFuelQuantity(fuel);
    const CPodFloat basics = estab->GetBasicSupplyNeed() * GetBasicsStockLevel() * GetPersonnelRatio();
    if (basics != GetBasicsQuantity())
        SetBasicsQuantity(basics);
    for (std::size_t i = 0; i < m_ammo.size(); ++i) {
        const EstabAmmo* ammo = m_ammo[i].GetAmmo();
        if (ammo == nullptr)
            continue;
        // Truncation drops part rounds: a ratio of 0.5, a level of 0.5 and 101 rounds give 25.
        const std::int32_t quantity = FPFixed64::Truncate(FPFixed64(GetPersonnelRatio()) *
                                                          FPFixed64(GetAmmoStockLevel()) *
                                                          FPFixed64(estab->GetAmmoQuantity(ammo)));
        if (quantity != GetAmmoQuantity(ammo))
            SetAmmoQuantity(ammo, quantity);
    }
    // Keep this between the two loops: it follows the new ammunition quantities and precedes the
    // weapon counts that decide which rounds are cleared.
    SyncSingleShotWeaponCounts();
    // Rounds no weapon of the unit fires are left behind.
    for (std::size_t i = 0; i < m_ammo.size(); ++i) {
        const EstabAmmo* ammo = m_ammo[i].GetAmmo();
        if (ammo != nullptr && m_ammo[i].GetQuantity() != 0 && CountWeaponsUsing(ammo) == 0)
            SetAmmoQuantity(ammo, 0);
    }
}
