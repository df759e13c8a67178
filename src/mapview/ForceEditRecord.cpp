/*
 * Copies a unit's editable data into plain fields, keeps the dependent ones in step while they are
 * edited, and writes them back. Load fills the record, Snapshot remembers the values that others
 * depend on, and Reconcile compares against that snapshot and rebuilds what the changes affect.
 * Reconcile takes no new snapshot itself, so without another Snapshot the next call finds the same
 * differences again. Nothing reaches the unit until Apply.
 */
#include "mapview/ForceEditRecord.h"

#include "estab/EstabEquipment.h"
#include "estab/EstabForce.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabUnitEquipment.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodVector.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"

#include <algorithm>

namespace
{
// 524287, the limit to which RecordWhole clamps and RatioOf halves its operands before they become
// fixed-point values.
constexpr std::int32_t kRecordLargestWhole = 0x7FFFF;
// What the unit tells its observers once the record has been written back.
constexpr std::int32_t kForceEditedCode = 92001;

// A whole number as a fixed-point value, held within the fixed-point range.
CPodFloat RecordWhole(std::int64_t value)
{
    return CPodFloat(static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kRecordLargestWhole, kRecordLargestWhole)));
}

std::int32_t RecordRoundDown(CPodFloat value)
{
    return value.ToInt();
}

std::int32_t RecordRoundUp(CPodFloat value)
{
    return CPodFloatCeil(value);
}

// Adds in 64 bits and clamps at the end, so a long list cannot wrap round to a negative total.
std::int32_t RecordSumOfCounts(const auto& entries)
{
    std::int64_t sum = 0;
    for (const auto& entry : entries)
        sum += entry.count;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string RecordKnownOr(const std::string& text)
{
    return text.empty() ? std::string(ForceEditRecord::kUnknown) : text;
}
} // namespace

// Divides two whole numbers that may be too large for fixed point. Both are halved together until
// they fit, which keeps their ratio nearly unchanged: 1000000 / 2000000 becomes 250000 / 500000,
// giving 0.5. A zero denominator gives 0.
CPodFloat RatioOf(std::int32_t numerator, std::int32_t denominator)
{
    if (denominator == 0)
        return CPodFloat();
    while (numerator > kRecordLargestWhole || denominator > kRecordLargestWhole) {
        numerator >>= 1;
        denominator >>= 1;
    }
    // Halving can wear a small denominator down to zero: 2000000 / 1 ends as 500000 / 0. The true
    // ratio is then huge, so the largest whole value stands in for it.
    if (denominator == 0)
        return CPodFloat(kRecordLargestWhole);
    return CPodFloat(numerator) / denominator;
}

ForceEditRecord::ForceEditRecord() = default;

ForceEditRecord::~ForceEditRecord() = default;

// Fills the record from the unit. A null unit leaves the other fields as they were, but Apply then
// has nothing to write to.
void ForceEditRecord::Load(ScenBaseForce* unit)
{
    m_unit = unit;
    if (unit == nullptr)
        return;
    // Stays null for a unit that is not a real force; staff capacity, effective staff quality,
    // bridges and depot levels are then loaded as zero.
    auto* real = unit->IsRealForce() ? dynamic_cast<ScenRealForce*>(unit) : nullptr;
    name = unit->GetName();
    secondName = RecordKnownOr(unit->GetSecondName());
    establishment = unit->GetEstab();
    if (const ScenCommand* command = unit->GetCommand()) {
        const ScenRealForce* commanding = command->GetForce();
        commandName = commanding != nullptr ? commanding->GetSecondName() : std::string("No Force");
    } else {
        commandName = kUnknown;
    }
    deployment = unit->GetDeployment();
    formation = unit->GetFormation();
    personnel = unit->GetPersonnel();
    percentOfEstab = unit->GetPersonnelRatio();
    equipment.clear();
    unit->ForEachEquipment([this](EstabEquipment* item, std::int32_t count) { equipment.push_back({item, count}); });

    // The rating the unit is judged by, raised by strong positions.
    if (const EstabForce* estab = establishment.Get()) {
        // The unit's overall rating: the mean of its five qualities.
        CPodFloat rating = (unit->GetCohesion() + (CPodFloat(1) - unit->GetFatigue()) + unit->GetMorale() +
                            unit->GetExperience() + unit->GetTraining()) /
                           5;
        // With a mean of 0.5 and a unit factor of 1, deployment 4 gives 0.75, while deployment 5
        // gives 1.25, which the clamp brings back to 1.
        if (deployment == 4)
            rating *= CPodFloat(1.5);
        else if (deployment == 5)
            rating *= CPodFloat(2.5);
        rating *= estab->GetUnitFactor();
        Clamp(CPodFloat(0), rating, CPodFloat(1));
        scaledRating = rating;
    } else {
        scaledRating = CPodFloat(1);
    }
    effectiveStaffQuality = real != nullptr ? real->GetEffectiveStaffQuality() : CPodFloat();
    staffQuality = unit->GetStaffQuality();
    staffCapacity = real != nullptr ? real->GetStaffCapacity(nullptr) : CPodFloat();
    // The model keeps no group estimate of its own for a lone unit.
    groupValue = CPodFloat();
    basicsQuantity = unit->GetBasicsQuantity();
    fuelQuantity = unit->GetFuelQuantity();
    bridgeCount = real != nullptr ? real->GetBridgeCount() : 0;
    ammo.clear();
    unit->ForEachAmmo([this](EstabAmmo* type, std::int32_t quantity) { ammo.push_back({type, quantity}); });
    unitAmmoLevel = unit->GetAmmoStockLevel();
    unitBasicsLevel = unit->GetBasicsStockLevel();
    unitFuelLevel = unit->GetFuelStockLevel();
    if (real != nullptr) {
        const ScenDepot& depot = real->GetDepot();
        depotAmmoLevel = depot.GetInitialAmmoLevel();
        depotBasicsLevel = depot.GetInitialBasicsLevel();
        depotFuelLevel = depot.GetInitialFuelLevel();
    } else {
        depotAmmoLevel = depotBasicsLevel = depotFuelLevel = CPodFloat();
    }
    unitHistory = RecordKnownOr(unit->GetHistory());
    status = unit->GetStatus();
    ratings[0] = unit->GetCohesion();
    // Fatigue is held inverted, so that a higher figure is better, as with cohesion and morale.
    // Apply turns it back.
    ratings[1] = CPodFloat(1) - unit->GetFatigue();
    ratings[2] = unit->GetMorale();
    ratings[3] = unit->GetExperience();
    ratings[4] = unit->GetTraining();
    ratings[5] = unit->GetFitness();
    ratings[6] = unit->GetAggression();
    ratings[7] = unit->GetStubbornness();
    if (const ScenCommander* commander = unit->GetCommander()) {
        commanderName = commander->GetName();
        commanderRank = commander->GetRank();
        commanderRatings[0] = commander->GetLeadership();
        commanderRatings[1] = commander->GetAggression();
        commanderRatings[2] = commander->GetDetermination();
        commanderRatings[3] = commander->GetEfficiency();
        commanderRatings[4] = commander->GetJudgement();
        biography = commander->GetBio();
    } else {
        commanderName = kUnknown;
        // Minus one marks a missing commander, as zero could be a real rank or rating.
        commanderRank = -1;
        std::fill(std::begin(commanderRatings), std::end(commanderRatings), CPodFloat(-1));
        biography = kUnknown;
    }
    // Both ratios read the establishment, equipment and supply fields, so they come after those
    // are loaded.
    RecomputeEquipmentStrength();
    RecomputeSupplyFullness();
}

// Compares the items held with the sum of the establishment's four vehicle and weapon counts: 45
// held of 60 gives 0.75. The result is not capped at 1. Without an establishment it is zero.
void ForceEditRecord::RecomputeEquipmentStrength()
{
    const EstabForce* estab = establishment.Get();
    if (estab == nullptr) {
        equipmentStrength = CPodFloat();
        return;
    }
    const std::int64_t full = std::int64_t{estab->GetArmouredVehicleCount()} + estab->GetOtherVehicleCount() +
                              estab->GetHeavyWeaponCount() + estab->GetWeaponCount();
    equipmentStrength = RatioOf(RecordSumOfCounts(equipment), static_cast<std::int32_t>(std::min<std::int64_t>(full, INT32_MAX)));
}

// Adds rounds, basics and fuel as plain numbers and divides by the establishment's total in the
// same measure. Holding 300 rounds, 50 basics and 50 fuel against a standard of 800 gives 0.5.
// Bridges do not count.
void ForceEditRecord::RecomputeSupplyFullness()
{
    const EstabForce* estab = establishment.Get();
    if (estab == nullptr) {
        supplyFullness = CPodFloat();
        return;
    }
    const std::int64_t held = std::int64_t{RecordSumOfCounts(ammo)} + RecordRoundDown(basicsQuantity) + RecordRoundDown(fuelQuantity);
    const std::int64_t standard =
        std::int64_t{estab->GetTotalAmmunition()} + RecordRoundDown(estab->GetFuelNeed()) + RecordRoundDown(estab->GetBasicSupplyNeed());
    supplyFullness = RatioOf(static_cast<std::int32_t>(std::clamp<std::int64_t>(held, INT32_MIN, INT32_MAX)),
                             static_cast<std::int32_t>(std::clamp<std::int64_t>(standard, INT32_MIN, INT32_MAX)));
}

// Derives personnel, equipment and supplies afresh from the establishment and percentOfEstab,
// replacing figures entered by hand.
void ForceEditRecord::RebuildFromEstab()
{
    const EstabForce* estab = establishment.Get();
    // Nothing to rebuild from: the lists stay as they are.
    if (estab == nullptr) {
        RecomputeEquipmentStrength();
        RecomputeSupplyFullness();
        return;
    }
    // Personnel round down but equipment rounds up, so a small share of a scarce item does not
    // vanish: half of 3 guns is 2.
    personnel = RecordRoundDown(percentOfEstab * RecordWhole(estab->GetFullStrength()));
    equipment.clear();
    for (const EstabUnitEquipment& entry : estab->GetEquipmentList())
        equipment.push_back({entry.GetEquipment(), RecordRoundUp(percentOfEstab * RecordWhole(entry.GetCount()))});
    // Needed before the supplies are rebuilt, because RebuildSupplies computes the strength again
    // only if it changes a weapon count.
    RecomputeEquipmentStrength();
    RebuildSupplies(true);
}

// Scales the establishment's needs by percentOfEstab and by the unit's stock level, replacing the
// quantities held. At half strength and a level of 0.5, a fuel need of 200 becomes 50. For 25
// rounds the same shares give 6.25, stored as 7 or 6 depending on roundAmmoUp.
void ForceEditRecord::RebuildSupplies(bool roundAmmoUp)
{
    const EstabForce* estab = establishment.Get();
    if (estab == nullptr) {
        RecomputeSupplyFullness();
        return;
    }
    fuelQuantity = CPodFloat(RecordRoundDown(percentOfEstab * estab->GetFuelNeed() * unitFuelLevel));
    basicsQuantity = CPodFloat(RecordRoundDown(percentOfEstab * estab->GetBasicSupplyNeed() * unitBasicsLevel));
    ammo.clear();
    for (const EstabUnitAmmo& entry : estab->GetAmmoList()) {
        const CPodFloat count = percentOfEstab * RecordWhole(entry.GetQuantity()) * unitAmmoLevel;
        ammo.push_back({entry.GetAmmo(), roundAmmoUp ? RecordRoundUp(count) : RecordRoundDown(count)});
    }
    if (RefreshWeaponAmmoLinks())
        RecomputeEquipmentStrength();
    RecomputeSupplyFullness();
}

// Sets the count of a weapon that uses ammunition to the largest held count among the types in its
// fire tables. With 40 of one type and 25 of another, the weapon's count becomes 40; with none
// held it becomes 0. Other equipment, and weapons without an ammunition type, keep their counts.
// True tells the caller that the equipment strength is out of date.
bool ForceEditRecord::RefreshWeaponAmmoLinks()
{
    bool changed = false;
    for (EquipmentEntry& entry : equipment) {
        const auto* weapon = dynamic_cast<const EstabWeapon*>(entry.item);
        if (weapon == nullptr)
            continue;
        bool usesAmmo = false;
        std::int32_t largest = 0;
        for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind) {
            const EstabAmmo* type = weapon->GetTableAmmo(kind);
            if (type == nullptr)
                continue;
            usesAmmo = true;
            for (const AmmoEntry& held : ammo) {
                if (held.ammo == type)
                    largest = std::max(largest, held.count);
            }
        }
        if (usesAmmo && entry.count != largest) {
            entry.count = largest;
            changed = true;
        }
    }
    return changed;
}

// Copies just the fields that Reconcile compares. Names, ratings and deployment are absent because
// no other field is rebuilt from an edit to them. A field newly compared in Reconcile must be
// copied here too.
void ForceEditRecord::Snapshot()
{
    m_saved.establishment = establishment;
    m_saved.equipment = equipment;
    m_saved.percentOfEstab = percentOfEstab;
    m_saved.basicsQuantity = basicsQuantity;
    m_saved.fuelQuantity = fuelQuantity;
    m_saved.bridgeCount = bridgeCount;
    m_saved.ammo = ammo;
    m_saved.unitAmmoLevel = unitAmmoLevel;
    m_saved.unitBasicsLevel = unitBasicsLevel;
    m_saved.unitFuelLevel = unitFuelLevel;
    m_saved.depotAmmoLevel = depotAmmoLevel;
    m_saved.depotBasicsLevel = depotBasicsLevel;
    m_saved.depotFuelLevel = depotFuelLevel;
}

// Brings dependent fields in line with the edits made since Snapshot and returns whether a
// compared field differed. Edits to the establishment or the percentage outrank edits to equipment
// and supplies, which the rebuild overwrites.
bool ForceEditRecord::Reconcile()
{
    // The differences are all taken before any field is rewritten; otherwise the rebuilt lists
    // would look like edits of the user's own.
    const bool estabChanged = establishment.Get() != m_saved.establishment.Get();
    const bool equipmentChanged = equipment != m_saved.equipment;
    const bool percentChanged = percentOfEstab != m_saved.percentOfEstab;
    const bool suppliesChanged = basicsQuantity != m_saved.basicsQuantity || fuelQuantity != m_saved.fuelQuantity ||
                                 bridgeCount != m_saved.bridgeCount || ammo != m_saved.ammo;
    const bool unitLevelsChanged = unitAmmoLevel != m_saved.unitAmmoLevel ||
                                   unitBasicsLevel != m_saved.unitBasicsLevel || unitFuelLevel != m_saved.unitFuelLevel;
    const bool depotLevelsChanged = depotAmmoLevel != m_saved.depotAmmoLevel ||
                                    depotBasicsLevel != m_saved.depotBasicsLevel ||
                                    depotFuelLevel != m_saved.depotFuelLevel;
    bool rebuilt = false;
    if (estabChanged) {
        const EstabForce* estab = establishment.Get();
        commanderRank = estab != nullptr ? estab->GetCommandValue() : 0;
        // Bridges need an establishment with an engineer value of at least 1, so a change to one
        // without it drops them.
        if (bridgeCount != 0 && (estab == nullptr || estab->GetEngineerValue() < 1))
            bridgeCount = 0;
        RebuildFromEstab();
        rebuilt = true;
    }
    if (equipmentChanged)
        RecomputeEquipmentStrength();
    // An establishment change has already rebuilt everything with the new percentage, so this is
    // skipped then.
    if (percentChanged && !rebuilt) {
        RebuildFromEstab();
        rebuilt = true;
    }
    if (suppliesChanged)
        RecomputeSupplyFullness();
    // Also runs after a full rebuild in the same call, and the ammunition then ends up rounded
    // down instead of up.
    if (unitLevelsChanged)
        RebuildSupplies(false);
    // A depot level stands alone: nothing depends on it.
    return estabChanged || equipmentChanged || percentChanged || suppliesChanged || unitLevelsChanged ||
           depotLevelsChanged;
}

// Writes the record to the unit, which must be a real force; otherwise nothing happens. The
// percentage and the computed ratios are not written themselves: their effect arrives through
// personnel, equipment and supplies.
void ForceEditRecord::Apply()
{
    auto* unit = dynamic_cast<ScenRealForce*>(m_unit.Get());
    if (unit == nullptr || !unit->IsRealForce())
        return;
    unit->SetName(name);
    unit->SetSecondName(secondName);
    unit->SetEstab(establishment.Get());
    unit->SetDeployment(deployment);
    unit->SetFormation(formation);
    unit->SetPersonnel(personnel);
    CPodVector<ScenUnitEquipment> items;
    for (const EquipmentEntry& entry : equipment)
        items.emplace_back(entry.item, entry.count);
    unit->SetEquipment(items);
    unit->SetStaffQuality(staffQuality);
    unit->SetBridgeCount(bridgeCount);
    unit->SetBasicsQuantity(basicsQuantity);
    const EstabForce* estab = establishment.Get();
    // A unit whose establishment needs no fuel, or that has no establishment, is given zero
    // whatever the record holds.
    unit->SetFuelQuantity(estab != nullptr && estab->GetFuelNeed() > CPodFloat() ? fuelQuantity : CPodFloat());
    CPodVector<ScenUnitAmmo> rounds;
    for (const AmmoEntry& entry : ammo)
        rounds.emplace_back(entry.ammo, entry.count);
    unit->SetAmmo(rounds);
    unit->SetAmmoStockLevel(unitAmmoLevel);
    unit->SetBasicsStockLevel(unitBasicsLevel);
    unit->SetFuelStockLevel(unitFuelLevel);
    // Depot levels are written just for an establishment with the base role; for other roles,
    // edits to them stay in the record.
    if (estab != nullptr && estab->GetRole() == kEstabRoleBase)
        unit->GetDepot().SetInitialLevels(depotAmmoLevel, depotBasicsLevel, depotFuelLevel);
    unit->SetHistory(unitHistory);
    // The one status change passed on is from on the map to inactive. Other differences between
    // the record and the unit are ignored.
    if (status == kScenForceInactive && unit->GetStatus() == kScenForceOnMap)
        unit->SetStatus(kScenForceInactive);
    unit->SetCohesion(ratings[0]);
    unit->SetFatigue(CPodFloat(1) - ratings[1]);
    unit->SetMorale(ratings[2]);
    unit->SetExperience(ratings[3]);
    unit->SetTraining(ratings[4]);
    unit->SetFitness(ratings[5]);
    unit->SetAggression(ratings[6]);
    unit->SetStubbornness(ratings[7]);
    // Tests the unit's present commander, so the placeholder values loaded for a missing one are
    // not written anywhere.
    if (ScenCommander* commander = unit->GetCommander()) {
        commander->SetName(commanderName.c_str());
        commander->SetRank(commanderRank);
        commander->SetLeadership(commanderRatings[0]);
        commander->SetAggression(commanderRatings[1]);
        commander->SetDetermination(commanderRatings[2]);
        commander->SetEfficiency(commanderRatings[3]);
        commander->SetJudgement(commanderRatings[4]);
        commander->SetBio(biography.c_str());
    }
    // Comes after the new equipment is set, and the notice goes out last, so observers see the
    // unit with the whole record applied.
    unit->RecomputeEquipment();
    unit->Notify(kForceEditedCode, unit);
}
