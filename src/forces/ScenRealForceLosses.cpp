// What a unit keeps after it has lost men or things: stocks capped by what
// the remaining strength can carry, and weapons and vehicles shed that the
// remaining men can no longer man or tow.

#include "app/ScenarioDocument.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The equipment cause of what a unit sheds after losses.
constexpr std::int32_t kLossesShedCause = 7;
// The fire tables whose ammunition a weapon uses up: 0 to 3.
constexpr std::int32_t kLossesAmmoTableCount = 4;
// Infantry weapons a man can carry: 1.1 (raw 4506).
constexpr CPodFloat kLossesCarryFactor = CPodFloat::FromRaw(4506);
// Room above the strength during play.
constexpr CPodFloat kLossesPlayAllowance = CPodFloat(1.1);
// The largest whole number a CPodFloat holds.
constexpr std::int32_t kLossesLargestWhole = 524287;

const EstabWeapon* LossesAsWeapon(const EstabEquipment* item)
{
    return item != nullptr && item->IsKindOf(EstabWeapon::GetStaticClassID()) ? static_cast<const EstabWeapon*>(item)
                                                                               : nullptr;
}

const EstabVehicle* LossesAsVehicle(const EstabEquipment* item)
{
    return item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID())
               ? static_cast<const EstabVehicle*>(item)
               : nullptr;
}

bool LossesIsInfantryWeapon(const EstabWeapon& weapon)
{
    const std::int32_t type = weapon.GetWeaponType();
    return type == kEstabWeaponSmallArm || type == kEstabWeaponRPG || type == kEstabWeaponOther;
}

bool LossesUsesAmmo(const EstabWeapon& weapon, const EstabAmmo* ammo)
{
    for (std::int32_t table = 0; table < kLossesAmmoTableCount; ++table)
        if (weapon.UsesTableAmmo(table, ammo))
            return true;
    return false;
}

std::int32_t LossesSaturate(std::int64_t value)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The kinds the manning steps shed, each with the share one item needs.
enum class LossesKind
{
    InfantryWeapon,
    AFV,
    HeavyWeapon,
    SoftVehicle,
};

bool LossesIsOfKind(const EstabEquipment* item, LossesKind kind)
{
    if (const EstabVehicle* vehicle = LossesAsVehicle(item)) {
        if (kind == LossesKind::AFV)
            return vehicle->IsAFV();
        return kind == LossesKind::SoftVehicle && !vehicle->IsAFV();
    }
    if (const EstabWeapon* weapon = LossesAsWeapon(item)) {
        if (kind == LossesKind::InfantryWeapon)
            return LossesIsInfantryWeapon(*weapon);
        return kind == LossesKind::HeavyWeapon && weapon->IsMortarGunOrRocket();
    }
    return false;
}

// Men one item of the entry needs: one per infantry weapon, else its crew.
std::int64_t LossesShareUnit(const EstabEquipment* item, LossesKind kind)
{
    return kind == LossesKind::InfantryWeapon ? 1 : std::int64_t{item->GetCrew()};
}
} // namespace

ScenRealForce::CrewRequirements ScenRealForce::CountCrewRequirements() const
{
    CrewRequirements sums;
    std::int64_t afv = 0;
    std::int64_t soft = 0;
    std::int64_t heavy = 0;
    std::int64_t infantry = 0;
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        const std::int64_t count = entry.GetCount();
        if (const EstabVehicle* vehicle = LossesAsVehicle(item)) {
            (vehicle->IsAFV() ? afv : soft) += std::int64_t{vehicle->GetCrew()} * count;
        } else if (const EstabWeapon* weapon = LossesAsWeapon(item)) {
            if (weapon->IsMortarGunOrRocket())
                heavy += std::int64_t{weapon->GetCrew()} * count;
            else if (LossesIsInfantryWeapon(*weapon))
                infantry += count;
        }
    }
    sums.afvCrews = LossesSaturate(afv);
    sums.softVehicleCrews = LossesSaturate(soft);
    sums.heavyWeaponCrews = LossesSaturate(heavy);
    sums.infantryWeapons = LossesSaturate(infantry);
    return sums;
}

ScenSide* ScenRealForce::GetLossCounterSide() const
{
    const ScenSide* side = GetSide();
    return side != nullptr ? side->GetEnemySide() : nullptr;
}

void ScenRealForce::ShedEquipment(std::size_t index, std::int32_t count)
{
    ScenUnitEquipment& entry = m_equipment[index];
    if (count <= 0 || entry.GetCount() <= 0)
        return;
    count = std::min(count, entry.GetCount());
    // The entry itself, not the first of its item: a list may name an item twice.
    entry.SetCount(entry.GetCount() - count);
    MarkModified();
    if (ScenSide* side = GetLossCounterSide())
        side->AddEquipmentLosses(entry.GetItem(), count, kLossesShedCause);
}

std::int64_t ScenRealForce::ShedToManning(int kind, std::int64_t required, std::int64_t available)
{
    const auto shedKind = static_cast<LossesKind>(kind);
    if (required <= 0 || available >= required)
        return required;
    // The entries of the kind, by index: shedding only changes counts.
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < m_equipment.size(); ++i)
        if (LossesIsOfKind(m_equipment[i].GetItem(), shedKind))
            entries.push_back(i);

    const auto shed = [&](std::size_t index, std::int64_t n) {
        const ScenUnitEquipment& entry = m_equipment[index];
        const std::int64_t unit = LossesShareUnit(entry.GetItem(), shedKind);
        ShedEquipment(index, static_cast<std::int32_t>(n));
        required -= unit * n;
    };

    const CPodFloat fraction =
        CPodFloat::FromRatio(LossesSaturate(required - std::max<std::int64_t>(available, 0)), LossesSaturate(required));
    std::int64_t runningMax = 0;
    for (const std::size_t index : entries) {
        if (available >= required)
            return required;
        const ScenUnitEquipment& entry = m_equipment[index];
        if (entry.GetCount() <= 0)
            continue;
        const std::int64_t n = (FPFixed64(entry.GetCount()) * FPFixed64(fraction)).ToInt();
        if (n > 0) {
            shed(index, std::min<std::int64_t>(n, entry.GetCount()));
            const ScenUnitEquipment& after = m_equipment[index];
            runningMax = std::max(runningMax, LossesShareUnit(after.GetItem(), shedKind) * after.GetCount());
        }
    }
    // One item at a time from the entries needing the most men, until the
    // men suffice. A pass that finds no entry at the running maximum starts
    // again from every entry; one that can shed nothing at all ends, so the
    // loop always stops.
    bool retried = false;
    while (available < required) {
        bool removed = false;
        for (const std::size_t index : entries) {
            if (available >= required)
                return required;
            const ScenUnitEquipment& entry = m_equipment[index];
            const std::int64_t unit = LossesShareUnit(entry.GetItem(), shedKind);
            // An item that needs no men frees none when shed.
            if (entry.GetCount() <= 0 || unit <= 0 || unit * entry.GetCount() < runningMax)
                continue;
            shed(index, 1);
            removed = true;
            const ScenUnitEquipment& after = m_equipment[index];
            runningMax = std::max(runningMax - unit, unit * after.GetCount());
        }
        if (removed) {
            retried = false;
        } else if (!retried && runningMax > 0) {
            runningMax = 0;
            retried = true;
        } else {
            break;
        }
    }
    return required;
}

std::int32_t ScenRealForce::CountWeaponsUsing(const EstabAmmo* ammo) const
{
    std::int64_t count = 0;
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        if (item == nullptr)
            continue;
        if (const EstabWeapon* weapon = LossesAsWeapon(item); weapon != nullptr && LossesUsesAmmo(*weapon, ammo))
            count += entry.GetCount();
        // A mounted weapon counts once per piece of its parent.
        for (const EstabSubEquipment& sub : item->GetSubEquipment())
            if (const EstabWeapon* weapon = LossesAsWeapon(sub.GetItem());
                weapon != nullptr && LossesUsesAmmo(*weapon, ammo))
                count += entry.GetCount();
    }
    return LossesSaturate(count);
}

void ScenRealForce::SetAmmoQuantity(const EstabAmmo* ammo, std::int32_t quantity)
{
    for (ScenUnitAmmo& entry : m_ammo) {
        if (entry.GetReference() == ammo) {
            entry.SetQuantity(quantity);
            MarkModified();
            return;
        }
    }
}

void ScenRealForce::ReconcileWithStrength()
{
    const EstabForce* estab = GetEstab();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const bool loose = CurrentDocumentIsGame() && scenario != nullptr &&
                       scenario->GetCurrentTime().GetMinutes() > scenario->GetStartTime().GetMinutes();
    CPodFloat strength = GetPersonnelRatio();
    CPodFloat ammoLevel = GetAmmoStockLevel();
    CPodFloat fuelLevel = GetFuelStockLevel();
    CPodFloat basicsLevel = GetBasicsStockLevel();
    if (loose) {
        strength = strength * kLossesPlayAllowance;
        ammoLevel = std::max(CPodFloat(1), ammoLevel);
        fuelLevel = std::max(CPodFloat(1), fuelLevel);
        basicsLevel = std::max(CPodFloat(1), basicsLevel);
    }

    // Stocks: no more than the strength can carry.
    const CPodFloat basicsStock = estab != nullptr ? estab->GetBasicSupplyNeed() : CPodFloat();
    const CPodFloat basicsCap = strength * basicsLevel * basicsStock;
    if (GetBasicsQuantity() > basicsCap)
        SetBasicsQuantity(basicsCap);
    const std::int32_t estabFuelVehicles = estab != nullptr ? estab->GetFuelVehicleCount() : 0;
    CPodFloat vehicleRatio;
    if (estabFuelVehicles != 0) {
        // From the list, not the aggregate, which may not yet follow a list
        // just rebuilt.
        std::int32_t held = CountFuelUsingVehicles();
        std::int32_t listed = estabFuelVehicles;
        while (held > kLossesLargestWhole || listed > kLossesLargestWhole) {
            held /= 2;
            listed /= 2;
        }
        vehicleRatio = listed == 0 ? CPodFloat(kLossesLargestWhole) : CPodFloat::FromRatio(held, listed);
    }
    const CPodFloat fuelLoad = estab != nullptr ? estab->GetFuelNeed() : CPodFloat();
    const CPodFloat fuelCap = strength * fuelLevel * fuelLoad * vehicleRatio;
    if (GetFuelQuantity() > fuelCap)
        SetFuelQuantity(fuelCap);

    // Manning: infantry weapons first, then armour, heavy weapons and soft
    // vehicles, each from the men the kinds before it leave.
    const CrewRequirements needs = CountCrewRequirements();
    const std::int64_t carriers = (CPodFloat(GetPersonnel()) * kLossesCarryFactor).ToInt();
    ShedToManning(static_cast<int>(LossesKind::InfantryWeapon), needs.infantryWeapons, carriers);
    std::int64_t men = GetPersonnel();
    const std::int64_t afvCrews = ShedToManning(static_cast<int>(LossesKind::AFV), needs.afvCrews, men);
    men -= afvCrews;
    const std::int64_t heavyCrews =
        ShedToManning(static_cast<int>(LossesKind::HeavyWeapon), needs.heavyWeaponCrews, men);
    men -= heavyCrews;
    ShedToManning(static_cast<int>(LossesKind::SoftVehicle), needs.softVehicleCrews, men);

    // Towing: a unit on wheels or tracks keeps a heavy weapon only with a
    // vehicle to move it. The aggregate is brought up to the list first, so
    // the vehicles shed above neither tow nor keep the unit vehicle-borne.
    RecomputeEquipment();
    if (IsVehicleBorne()) {
        const std::int64_t vehicles = std::int64_t{GetOtherVehicleCount()} + GetAFVCount();
        std::int64_t heavy = 0;
        for (const ScenUnitEquipment& entry : m_equipment)
            if (const EstabWeapon* weapon = LossesAsWeapon(entry.GetItem());
                weapon != nullptr && weapon->IsMortarGunOrRocket())
                heavy += entry.GetCount();
        std::int64_t excess = std::max<std::int64_t>(0, heavy - vehicles);
        if (excess > 0) {
            const CPodFloat fraction = CPodFloat::FromRatio(LossesSaturate(excess), LossesSaturate(heavy));
            bool firstPass = true;
            while (excess > 0) {
                bool removed = false;
                for (std::size_t i = 0; i < m_equipment.size() && excess > 0; ++i) {
                    const ScenUnitEquipment& entry = m_equipment[i];
                    const EstabWeapon* weapon = LossesAsWeapon(entry.GetItem());
                    if (weapon == nullptr || !weapon->IsMortarGunOrRocket() || entry.GetCount() <= 0)
                        continue;
                    const std::int64_t share =
                        firstPass ? (FPFixed64(entry.GetCount()) * FPFixed64(fraction)).ToInt() : 1;
                    const std::int64_t n = std::min(excess, share);
                    if (n <= 0)
                        continue;
                    ShedEquipment(i, static_cast<std::int32_t>(n));
                    excess -= n;
                    removed = true;
                }
                if (!removed && !firstPass)
                    break;
                firstPass = false;
            }
        }
    }

    // Ammunition: what the weapons left can use, once every change above is made.
    if (estab != nullptr) {
        for (const EstabUnitAmmo& standard : estab->GetAmmoList()) {
            const EstabAmmo* ammo = standard.GetAmmo();
            const std::int32_t held = GetAmmoQuantity(ammo);
            const std::int32_t using_ = CountWeaponsUsing(ammo);
            if (using_ <= 0) {
                if (held != 0)
                    SetAmmoQuantity(ammo, 0);
                continue;
            }
            // An establishment none of whose weapons uses the ammunition gives
            // no measure: the unit keeps what it has.
            const std::int32_t listed = estab->CountWeaponsUsing(ammo);
            if (listed <= 0)
                continue;
            FPFixed64 share = FPFixed64(using_) / FPFixed64(listed);
            if (loose)
                share = share * FPFixed64(kLossesPlayAllowance);
            const std::int64_t cap =
                FPFixed64::Truncate(share * FPFixed64(ammoLevel) * FPFixed64(standard.GetQuantity()));
            if (held > cap)
                SetAmmoQuantity(ammo, static_cast<std::int32_t>(std::max<std::int64_t>(cap, 0)));
        }
    }
    // A single-shot weapon is its own round: as many rounds as pieces.
    for (std::size_t i = 0; i < m_equipment.size(); ++i) {
        const ScenUnitEquipment& entry = m_equipment[i];
        const EstabWeapon* weapon = LossesAsWeapon(entry.GetItem());
        if (weapon == nullptr || !weapon->IsSingleShot())
            continue;
        for (std::int32_t table = 0; table < kLossesAmmoTableCount; ++table) {
            const EstabAmmo* ammo = weapon->GetTableAmmo(table);
            if (ammo != nullptr && GetAmmoQuantity(ammo) != entry.GetCount())
                SetAmmoQuantity(ammo, entry.GetCount());
        }
    }
    RecomputeEquipment();
}
