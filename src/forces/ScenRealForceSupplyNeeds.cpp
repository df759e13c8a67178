// What a unit uses, should carry and asks for: basics and fuel a minute, the
// stock its strength calls for, what is missing and the emergency request.

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabVehicle.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/FPFixed64.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Turns a unit's establishment and strength ratios into a rate of use, a wanted stock and a
// request to its base. ComputeResupplyRequest takes the levels wanted by the objective task,
// scales them by how well the base's depot is stocked, has AddStockRequirements turn them into
// amounts and then takes off what is in transit. ComputeResupplyNeeds measures against the stock
// on hand instead, and leaves the ammunition to ComputeAmmunitionShortfall. Both ammunition
// methods return the summed weight of lots, not a number of rounds. Ammunition and request totals
// are added up in 64 bits and saturated when narrowed.
constexpr std::int32_t kMinutesPerDay = 1440;
constexpr std::int32_t kMinutesPerHour = 60;
constexpr std::int32_t kAssaultTaskType = 7;
constexpr std::int32_t kMoveEventType = 9;
// Event types of a unit standing still with its engines idling now and then.
constexpr std::int32_t kStationaryEventTypes[] = {0, 3, 5, 7, 13, 19, 20};

// Callers widen before they add, so a sum out of range arrives here intact and stops at the 32-bit
// limit instead of wrapping round.
std::int32_t SupplyNeedsSaturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The mean of the armoured and the soft vehicle ratios, each 1 when the
// establishment has none of that kind.
CPodFloat SupplyNeedsVehicleRatioSum(const ScenRealForce& unit, const EstabForce& estab)
{
    const CPodFloat x = estab.GetArmouredVehicleCount() != 0 ? unit.GetAfvRatio() : CPodFloat(1);
    const CPodFloat y = estab.GetOtherVehicleCount() != 0 ? unit.GetOtherVehicleRatio() : CPodFloat(1);
    // The two ratios come back added, and both callers halve them. With armoured vehicles at 0.5
    // and no soft ones in the establishment, the sum is 1.5 and the caller's mean 0.75.
    return x + y;
}

// The summed fuel use of the vehicles at the consumption index, each weighed.
CPodFloat SumVehicleFuelUse(const std::vector<ScenRealForce::VehicleCount>& vehicles, std::int32_t index,
                            CPodFloat weight)
{
    // Each entry must carry a vehicle, as the pointer is read without a check.
    CPodFloat total;
    for (const ScenRealForce::VehicleCount& entry : vehicles)
        total += entry.vehicle->GetFuelUsage(index) * weight * entry.count;
    return total;
}

// How much of the stock a wanted level asks for in one request.
CPodFloat StockLevelToRequestFactor(CPodFloat level)
{
    // The factor moves in steps below a level of 2 and grows with the level from there: 1.5 gives
    // 0.75, 2 gives 1 and 3 gives 2. It never falls under 0.25, so even a level of zero asks for a
    // quarter of the stock.
    if (level >= CPodFloat(2))
        return level - 1;
    if (level >= CPodFloat(1))
        return CPodFloat(0.75);
    if (level >= CPodFloat(0.5))
        return CPodFloat(0.5);
    return CPodFloat(0.25);
}

// The depot's stock of a type over its standard stock; 0 without a standard.
CPodFloat DepotStockRatio(std::int32_t stock, std::int32_t standard)
{
    if (standard <= 0)
        return CPodFloat();
    // The product is formed in 64 bits on the fixed-point scale, which keeps the fraction: 30 in
    // stock against a standard of 40 gives 0.75. Only the upper end needs a limit before the value
    // is narrowed.
    const std::int64_t raw = std::int64_t{stock} * CPodFloat(1).GetRaw() / standard;
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::min<std::int64_t>(raw, std::numeric_limits<std::int32_t>::max())));
}
} // namespace

CPodFloat ScenRealForce::GetBasicsUsePerMinute() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat();
    // The establishment's basic supply rate is a man's basics for a day.
    CPodFloat use = GetPersonnel() * estab->GetBasicSupplyRate() / kMinutesPerDay;
    // A unit down to a quarter of its basics or less goes on half use: 144 men at a rate of 5 use
    // 0.5 a minute, and then 0.25.
    if (GetBasicsLevel() <= CPodFloat(0.25))
        use = use / 2;
    return use;
}

CPodFloat ScenRealForce::GetFuelUsePerMinute(std::int32_t eventType, std::int32_t consumptionIndex,
                                             CPodFloat unused) const
{
    (void)unused;
    if (CountFuelUsingVehicles() == 0)
        return CPodFloat();
    CPodFloat total;
    // A stationary unit burns a small share of its use at index 1, whatever index the caller
    // passed. Ten armoured vehicles using 12 each come to 12 * 0.05 * 10 = 6 an hour, or 0.1 a
    // minute. An event that is neither stationary nor a move uses no fuel.
    if (std::find(std::begin(kStationaryEventTypes), std::end(kStationaryEventTypes), eventType) !=
        std::end(kStationaryEventTypes)) {
        std::vector<VehicleCount> vehicles;
        CollectVehiclesByCategory(kVehicleCategoryArmoured, vehicles);
        total = SumVehicleFuelUse(vehicles, 1, CPodFloat(0.05));
        // The list is emptied before it is used again, so that armoured vehicles cannot be weighed
        // a second time among the soft ones.
        vehicles.clear();
        CollectVehiclesByCategory(kVehicleCategorySoft, vehicles);
        total += SumVehicleFuelUse(vehicles, 1, CPodFloat(0.025));
    } else if (eventType == kMoveEventType) {
        std::vector<VehicleCount> vehicles;
        CollectVehiclesByCategory(kVehicleCategoryFuelUsing, vehicles);
        total = SumVehicleFuelUse(vehicles, consumptionIndex, CPodFloat(1));
    }
    return total / kMinutesPerHour;
}

// Adds to the totals without clearing them, so the needs of several units can be gathered in one
// dump. Each amount is the establishment's need times the strength ratio times the factor, with
// the fraction dropped: a basics need of 1000 at a ratio of 0.5 and a factor of 0.75 adds 375.
void ScenRealForce::AddStockRequirements(ScenDump& totals, CPodFloat ammoFactor, CPodFloat basicsFactor,
                                         CPodFloat fuelFactor) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return;
    const FPFixed64 basics =
        FPFixed64(GetPersonnelRatio()) * FPFixed64(estab->GetBasicSupplyNeed()) * FPFixed64(basicsFactor);
    totals.SetBasics(SupplyNeedsSaturate(std::int64_t{totals.GetBasics()} + FPFixed64::Truncate(basics)));
    const std::int32_t fuelLoad = estab->GetFuelNeed().ToInt();
    if (fuelLoad > 0) {
        // Halving a sum of two ratios is exact in the wider type.
        const FPFixed64 ratio = FPFixed64(SupplyNeedsVehicleRatioSum(*this, *estab)) / FPFixed64(2);
        const FPFixed64 fuel = FPFixed64(fuelLoad) * ratio * FPFixed64(fuelFactor);
        totals.SetFuel(SupplyNeedsSaturate(std::int64_t{totals.GetFuel()} + FPFixed64::Truncate(fuel)));
    }
    totals.SetAmmo(SupplyNeedsSaturate(std::int64_t{totals.GetAmmo()} + ComputeAmmunitionRequirement(ammoFactor)));
}

std::int32_t ScenRealForce::ComputeAmmunitionRequirement(CPodFloat factor) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return 0;
    std::int64_t total = 0;
    for (const EstabUnitAmmo& entry : estab->GetAmmoList()) {
        const EstabAmmo* ammo = entry.GetAmmo();
        if (ammo == nullptr)
            continue;
        const CPodFloat weight = ammo->GetValue();
        const std::int32_t lotSize = ammo->GetBatchSize();
        // The ratio stands for the weapons that fire this type. An armoured unit with vehicles
        // left uses their ratio for every type; otherwise a type weighing at least 0.5 a round
        // follows the heavy weapons, and the rest follow the infantry weapons.
        CPodFloat ratio = GetInfantryWeaponRatio();
        if (estab->GetArm() == kEstabArmArmour && GetAfvRatio() > CPodFloat())
            ratio = GetAfvRatio();
        else if (lotSize > 0 && weight / lotSize >= CPodFloat(0.5))
            ratio = GetHeavyWeaponRatio();
        const std::int64_t rounds = FPFixed64::Truncate(FPFixed64(entry.GetQuantity()) * FPFixed64(ratio * factor));
        // Without a lot size no whole lot can be made up: the type weighs nothing.
        if (rounds == 0 || lotSize <= 0)
            continue;
        // Rounds go to the nearest whole lot: with lots of 10, 14 rounds make one lot, 15 make two
        // and 4 make none. The weight belongs to a whole lot, so it multiplies lots and not
        // rounds.
        const std::int64_t lots = (lotSize / 2 + rounds) / lotSize;
        total += FPFixed64::Truncate(FPFixed64(lots) * FPFixed64(weight));
    }
    return SupplyNeedsSaturate(total);
}

void ScenRealForce::ComputeResupplyNeeds(ScenDump& out, CPodFloat ammoFill, CPodFloat basicsFill,
                                         CPodFloat fuelFill) const
{
    out.Clear();
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return;
    // Both sides are cut to whole numbers before the stock is taken off: a need of 400 at half
    // strength and a fill of 1, with 150 on hand, leaves 50. A surplus leaves the cleared zero in
    // place, and supplies in transit are not counted.
    const std::int32_t basicsNeed = (CPodFloat(estab->GetBasicSupplyNeed().ToInt()) * GetPersonnelRatio() * basicsFill)
                                        .ToInt() -
                                    GetBasicsQuantity().ToInt();
    if (basicsNeed > 0)
        out.SetBasics(basicsNeed);
    const std::int32_t fuelLoad = estab->GetFuelNeed().ToInt();
    if (fuelLoad > 0) {
        const CPodFloat ratio = SupplyNeedsVehicleRatioSum(*this, *estab) / 2;
        const std::int32_t fuelNeed = (fuelLoad * ratio * fuelFill).ToInt() - GetFuelQuantity().ToInt();
        if (fuelNeed > 0)
            out.SetFuel(fuelNeed);
    }
    // Only the total weight is wanted here; the list by type is dropped.
    std::vector<AmmoShortfall> scratch;
    const std::int32_t shortfall = ComputeAmmunitionShortfall(scratch, ammoFill);
    if (shortfall != 0)
        out.SetAmmo(shortfall);
}

// Appends to the list without clearing it, one entry for each type that is short. The entries hold
// rounds, while the returned total holds the weight of the lots.
std::int32_t ScenRealForce::ComputeAmmunitionShortfall(std::vector<AmmoShortfall>& out, CPodFloat fill) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return 0;
    std::int64_t total = 0;
    for (const EstabUnitAmmo& entry : estab->GetAmmoList()) {
        const EstabAmmo* ammo = entry.GetAmmo();
        if (ammo == nullptr)
            continue;
        const std::int32_t used = CountWeaponsUsing(ammo);
        const std::int32_t singleShot = estab->CountSingleShotWeaponsUsing(ammo);
        if (used == 0 && singleShot == 0)
            continue;
        const CPodFloat weight = ammo->GetValue();
        const std::int32_t lotSize = ammo->GetBatchSize();
        CPodFloat ratio = GetInfantryWeaponRatio();
        // The order of these cases matters: single-shot weapons come before the armour case, so
        // their ammunition follows the men even in an armoured unit. The heavy ratio needs a
        // weight of 1 a round here, against 0.5 in ComputeAmmunitionRequirement, and some heavy
        // weapons in the unit.
        if (singleShot != 0)
            ratio = GetPersonnelRatio(); // single-shot weapons are carried by the men
        else if (estab->GetArm() == kEstabArmArmour && GetAfvRatio() > CPodFloat())
            ratio = GetAfvRatio();
        else if (lotSize > 0 && weight / lotSize >= CPodFloat(1) && GetHeavyWeaponCount() != 0)
            ratio = GetHeavyWeaponRatio();
        const std::int64_t wanted =
            FPFixed64::Truncate(FPFixed64(entry.GetQuantity()) * FPFixed64(ratio) * FPFixed64(fill));
        std::int64_t need = std::max<std::int64_t>(0, wanted - GetAmmoQuantity(ammo));
        // Supplies come in whole lots; a type without a lot size cannot be sent.
        if (need == 0 || lotSize <= 0)
            continue;
        // Rounded up, so that what is sent covers the whole gap: 35 rounds missing in lots of 20
        // become 40, or two lots.
        need = (need + lotSize - 1) / lotSize * lotSize;
        const std::int64_t lots = need / lotSize;
        if (lots == 0)
            continue;
        total += FPFixed64::Truncate(FPFixed64(lots) * FPFixed64(weight));
        out.push_back(AmmoShortfall{ammo, SupplyNeedsSaturate(need)});
    }
    return SupplyNeedsSaturate(total);
}

void ScenRealForce::ComputeResupplyRequest(ScenDump& request) const
{
    // The order is ammunition, basics, fuel in all the arrays below. Without an objective task
    // each level stays at 1.
    CPodFloat levels[3] = {CPodFloat(1), CPodFloat(1), CPodFloat(1)};
    if (const ScenTask* task = GetTask()) {
        const ScenMissionPlan* plan = task->GetMissionPlan();
        if (const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr) {
            levels[0] = objective->GetAmmoLevel();
            levels[1] = objective->GetBasicsLevel();
            levels[2] = objective->GetFuelLevel();
        }
    }
    if (const ScenRealForce* base = GetBase()) {
        const ScenDump& stock = base->GetDepot().GetStock();
        const ScenDump& standard = base->GetDepot().GetStandardStockRequirement();
        // A poorly stocked depot lowers what is asked of it: a level of 1 at a depot holding three
        // quarters of its standard becomes 0.75, and the request factor falls from 0.75 to 0.5.
        levels[0] = levels[0] * DepotStockRatio(stock.GetAmmo(), standard.GetAmmo());
        levels[1] = levels[1] * DepotStockRatio(stock.GetBasics(), standard.GetBasics());
        levels[2] = levels[2] * DepotStockRatio(stock.GetFuel(), standard.GetFuel());
    }
    AddStockRequirements(request, StockLevelToRequestFactor(levels[0]), StockLevelToRequestFactor(levels[1]),
                         StockLevelToRequestFactor(levels[2]));

    // Read after the requirements are added, so these include anything the request already held on
    // entry.
    const std::int32_t quantities[3] = {request.GetAmmo(), request.GetBasics(), request.GetFuel()};
    const std::int32_t inTransit[3] = {GetAmmoInTransit(), GetBasicsInTransit(), GetFuelInTransit()};
    std::int32_t minimum[3];
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetArm() == kEstabArmArtillery) {
        const CPodFloat ammoLevel = levels[0];
        // For artillery the least ammunition to ask for follows the level after the depot's
        // scaling, so it shrinks when the base runs low.
        const std::int32_t divisor = ammoLevel >= CPodFloat(2)      ? 2
                                     : ammoLevel >= CPodFloat(1)    ? 4
                                     : ammoLevel >= CPodFloat(0.75) ? 8
                                                                    : 10;
        minimum[0] = quantities[0] / divisor;
        minimum[1] = quantities[1] / 10;
        minimum[2] = quantities[2] / 10;
    } else {
        const std::int32_t divisor = GetTaskType() == kAssaultTaskType ? 2 : 4;
        for (int i = 0; i < 3; ++i)
            minimum[i] = quantities[i] / divisor;
    }
    std::int32_t result[3];
    // The minimum is asked for even when enough is on its way: of 400 wanted with 380 in transit
    // only 20 are missing, but with a divisor of 4 the request is 100.
    for (int i = 0; i < 3; ++i)
        result[i] = SupplyNeedsSaturate(
            std::max<std::int64_t>(0, std::max<std::int64_t>(std::int64_t{quantities[i]} - inTransit[i], minimum[i])));
    request.SetAmmo(result[0]);
    request.SetBasics(result[1]);
    request.SetFuel(result[2]);
}

// These running amounts are what ComputeResupplyRequest later takes off a new request.
void ScenRealForce::AddSuppliesInTransit(const ScenDump& shipment)
{
    SetAmmoInTransit(SupplyNeedsSaturate(std::int64_t{GetAmmoInTransit()} + shipment.GetAmmo()));
    SetBasicsInTransit(SupplyNeedsSaturate(std::int64_t{GetBasicsInTransit()} + shipment.GetBasics()));
    SetFuelInTransit(SupplyNeedsSaturate(std::int64_t{GetFuelInTransit()} + shipment.GetFuel()));
}

void ScenRealForce::AddResupplyRecord(const ScenResupplyRecord& record)
{
    m_resupplyRecords.push_back(record);
    MarkModified();
}

std::int32_t ScenRealForce::GetSupplyLiftCount() const
{
    // A base lifts with a fifth of its men and any other unit with a tenth, fractions dropped: 57
    // men give 11 or 5. A base under ten men lifts nothing, while a unit that is not a base counts
    // at least one whatever its strength.
    if (IsBase()) {
        if (GetPersonnel() < 10)
            return 0;
        return std::max(1, (GetPersonnel() * CPodFloat(0.2)).ToInt());
    }
    return std::max(1, (GetPersonnel() * CPodFloat(0.1)).ToInt());
}
