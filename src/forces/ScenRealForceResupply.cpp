// A unit's stores on the move: taking deliveries, asking its base for more,
// and handing everything over when it is disbanded into another unit.

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDump.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// ReceiveDelivery compares the unit's current task with this type to tell its caller that a dry
// unit on such a task has fuel again.
constexpr std::int32_t kHoldTaskType = 12;
constexpr std::int32_t kDisbandedReason = 2;
// Fire tables 0 to 3 name the ammunition a weapon fires.
constexpr std::int32_t kResupplyFireTables = 4;
// Request delays: 20 minutes scaled by staff quality, 0.5 (best) to 1.5.
constexpr std::int32_t kRequestDelayMinutes = 20;

// Callers must do the sum in 64 bits before passing it in; a 32-bit sum would already have
// overflowed by the time it is clamped here.
std::int32_t ResupplySaturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A store plus a delivered quantity, held at the largest store a CPodFloat holds.
CPodFloat ResupplyAddToStore(CPodFloat store, std::int32_t quantity)
{
    // The sum is made in the wider type so that it can pass the CPodFloat limit and be compared
    // with it. Just the upper end is capped; a negative quantity would lower the store.
    const FPFixed64 sum = FPFixed64(store) + FPFixed64(quantity);
    const FPFixed64 largest = FPFixed64(CPodFloat::FromRaw(std::numeric_limits<std::int32_t>::max()));
    return (sum > largest ? largest : sum).ToCPodFloat();
}

// The waiting time between requests for the largest level a task asks for.
std::int32_t ResupplyIntervalMinutes(const ScenTask* task)
{
    // A unit without a task waits as long as one whose task asks for level 2.
    if (task == nullptr)
        return 240;
    // The most demanding of the three levels decides. With ammunition at 0.5, basics at 1 and fuel
    // at 0 the level is 1, so the wait is 360 minutes.
    const CPodFloat level = std::max({task->GetAmmoLevel(), task->GetBasicsLevel(), task->GetFuelLevel()});
    if (level >= CPodFloat(3))
        return 120;
    if (level >= CPodFloat(2))
        return 240;
    if (level >= CPodFloat(1))
        return 360;
    if (level >= CPodFloat(0.5))
        return 480;
    return 600;
}

bool ResupplyIsMoveTypeVehicle(std::int32_t moveType)
{
    return moveType == kEstabMoveHalfTracked || moveType == kEstabMoveTracked || moveType == kEstabMoveWheeled;
}
} // namespace

// A single-shot weapon is used up with its round, so its count is made to follow the rounds held.
// The largest holding among its fire tables counts, not their sum: tables whose ammunition stands
// at 3 and 5 rounds give 5 weapons, and no rounds give none. Returns whether a count changed.
bool ScenRealForce::SyncSingleShotWeaponCounts()
{
    bool changed = false;
    for (std::size_t i = 0; i < m_equipment.size(); ++i) {
        EstabEquipment* item = m_equipment[i].GetItem();
        if (item == nullptr || !item->IsKindOf(EstabWeapon::GetStaticClassID()))
            continue;
        const auto* weapon = static_cast<const EstabWeapon*>(item);
        if (!weapon->IsSingleShot())
            continue;
        std::int32_t rounds = 0;
        for (std::int32_t table = 0; table < kResupplyFireTables; ++table)
            if (const EstabAmmo* ammo = weapon->GetTable(table).GetAmmo())
                rounds = std::max(rounds, GetAmmoQuantity(ammo));
        if (rounds != m_equipment[i].GetCount()) {
            SetEquipmentCount(item, rounds);
            changed = true;
        }
    }
    return changed;
}

// Fills the shortfall against the full establishment first, then spreads what is left over the
// types held. A delivery smaller than the shortfall is shared in proportion to what each type
// lacks.
void ScenRealForce::ReceiveAmmunition(std::int32_t quantity)
{
    // Nothing delivered gives nothing (a share of nothing must not round up
    // to a round of every type).
    if (quantity <= 0)
        return;
    std::vector<AmmoShortfall> shortfall;
    const std::int32_t total = ComputeAmmunitionShortfall(shortfall, CPodFloat(1));
    if (quantity < total) {
        // The quantity is above zero and below the total, so the divisor cannot be zero here.
        const FPFixed64 ratio = FPFixed64(quantity) / FPFixed64(total);
        for (const AmmoShortfall& entry : shortfall) {
            // Shares are cut to whole rounds but are at least 1, so their sum can differ a little
            // from the quantity. 50 rounds against shortfalls of 30 and 170 give a ratio of 0.25
            // and shares of 7 and 42.
            const std::int64_t share = std::max(1, FPFixed64::Truncate(FPFixed64(entry.rounds) * ratio));
            SetAmmoQuantity(entry.ammo, ResupplySaturate(GetAmmoQuantity(entry.ammo) + share));
        }
    } else {
        for (const AmmoShortfall& entry : shortfall)
            SetAmmoQuantity(entry.ammo, ResupplySaturate(std::int64_t{GetAmmoQuantity(entry.ammo)} + entry.rounds));
        const std::int32_t surplus = quantity - total;
        if (surplus != 0) {
            const std::int32_t requirement = ComputeAmmunitionRequirement(CPodFloat(1));
            if (requirement <= 0)
                return;
            // The surplus tops up what is held, in proportion to it.
            const FPFixed64 factor = FPFixed64(surplus) / FPFixed64(requirement);
            // With a surplus of 50 and a requirement of 200 the factor is 0.25, so a type holding
            // 80 gains 20. The quantities read here already include the shortfall just filled.
            // Entries are written directly, hence the single MarkModified after the loop.
            for (ScenUnitAmmo& entry : m_ammo) {
                const std::int64_t extra = FPFixed64::Truncate(FPFixed64(entry.GetQuantity()) * factor);
                entry.SetQuantity(ResupplySaturate(std::int64_t{entry.GetQuantity()} + extra));
            }
            MarkModified();
        }
    }
    // Must come after the rounds are final, because the weapon counts are derived from them.
    SyncSingleShotWeaponCounts();
}

// Depot deliveries go into the depot's stock and leave the unit's own stores alone; other modes
// fill those stores and count towards the side's tally. Either way the caller's dump is emptied.
// Returns true when a unit that was low on fuel took some in while on the hold task.
bool ScenRealForce::ReceiveDelivery(ScenDump& dump, std::int32_t mode, std::int32_t supplyState)
{
    bool refuelledOnHold = false;
    if (mode == kDeliveryToDepot) {
        GetDepot().GetStock().Add(dump);
    } else {
        if (ScenSide* side = GetSide())
            side->GetSupplyTally().delivered += dump.GetTotalStock();
        const EstabForce* estab = GetEstab();
        if (dump.GetFuel() > 0 && estab != nullptr && estab->GetFuelNeed() > CPodFloat()) {
            // Has to be read before the fuel is added, or the unit would be judged by its new
            // level.
            const bool wasLow = IsLowOnFuel(CPodFloat(1));
            SetFuelQuantity(ResupplyAddToStore(GetFuelQuantity(), dump.GetFuel()));
            refuelledOnHold = wasLow && GetTaskType() == kHoldTaskType;
        }
        if (dump.GetBasics() > 0)
            SetBasicsQuantity(ResupplyAddToStore(GetBasicsQuantity(), dump.GetBasics()));
        if (dump.GetAmmo() != 0)
            ReceiveAmmunition(dump.GetAmmo());
        ReconcileWithStrength();
    }
    // Emptied last, since the tally and the stores above read from it. Fuel for a unit whose
    // establishment needs none is dropped here.
    dump.Clear();
    // RequestResupply measures its waiting time from this moment.
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        SetLastResupplyTime(scenario->GetCurrentTime());
    SetSupplyState(supplyState);
    return refuelledOnHold;
}

// Tests fuel, then basics, then ammunition. Levels are scaled up by the unit's remaining strength,
// so that a weakened unit is judged by what its survivors need: a basics level of 0.3 at half
// strength counts as 0.6. A basics or ammunition threshold of zero switches that test off. The
// last step may roll a random number, so two calls in a row can answer differently.
bool ScenRealForce::NeedsResupply(CPodFloat ammoThreshold, CPodFloat basicsThreshold, CPodFloat fuelThreshold) const
{
    if (IsLowOnFuel(fuelThreshold))
        return true;
    // A unit without men has nobody to feed: its basics never call for supply.
    if (basicsThreshold > CPodFloat() && GetPersonnelRatio() > CPodFloat() &&
        GetBasicsLevel() * (CPodFloat(1) / GetPersonnelRatio()) <= basicsThreshold)
        return true;
    // Besides ending the test for a unit without weapons, this keeps the division by the weapon
    // ratio below from dividing by zero.
    if (!(GetWeaponRatio() > CPodFloat()))
        return false;
    if (ammoThreshold > CPodFloat() && GetAmmoLevel() * (CPodFloat(1) / GetWeaponRatio()) <= ammoThreshold)
        return true;
    const EstabForce* estab = GetEstab();
    if (estab == nullptr || !(ammoThreshold > CPodFloat()))
        return false;
    // The overall level can look sufficient while one type has run short, so each type on the
    // establishment is checked by itself.
    for (const EstabUnitAmmo& entry : estab->GetAmmoList()) {
        const EstabAmmo* ammo = entry.GetAmmo();
        if (ammo == nullptr)
            continue;
        const std::int32_t held = GetAmmoQuantity(ammo);
        const std::int32_t needed = estab->CountWeaponsUsing(ammo);
        const std::int32_t have = CountWeaponsUsing(ammo);
        // When the establishment has no weapon for this type the ratio is 1 and the division is
        // not reached.
        FPFixed64 ratio = have < needed ? FPFixed64(have) / FPFixed64(needed) : FPFixed64(1);
        // Single-shot weapon counts follow the rounds held, so firing would shrink the requirement
        // along with the stock. The share of men left is used as the measure instead.
        if (estab->CountSingleShotWeaponsUsing(ammo) != 0)
            ratio = FPFixed64(GetPersonnelRatio());
        if (!(ratio > FPFixed64()))
            continue;
        // An establishment of 120 rounds with 3 of 4 weapons left requires 90. The minimum of 1
        // keeps the ratio below from dividing by zero.
        const std::int32_t required = std::max(1, FPFixed64::Truncate(FPFixed64(entry.GetQuantity()) * ratio));
        if (held >= required || CPodFloat::FromRatio(held, required) > ammoThreshold)
            continue;
        const std::int64_t shortfall = required - held;
        const std::int32_t lot = ammo->GetBatchSize();
        // A shortfall smaller than a batch calls for supply with a matching chance: 30 rounds
        // short with a batch of 120 gives 0.25. A full batch or more is certain and draws no
        // random number.
        const CPodFloat chance =
            shortfall < lot ? CPodFloat::FromRatio(static_cast<std::int32_t>(shortfall), lot) : CPodFloat(1);
        if (chance == CPodFloat(1) || Random() <= chance)
            return true;
    }
    return false;
}

// Posts a request to the base after a staff delay, provided the waiting time since the last
// resupply has passed. Without a base or a running scenario nothing happens.
void ScenRealForce::RequestResupply()
{
    ScenRealForce* base = GetBase();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (base == nullptr || scenario == nullptr)
        return;
    // One request at a time: the one already made becomes an emergency and
    // a suspended one is tried again.
    if (HasPendingResupplyRequest()) {
        if (ScenResupplyRequest* request = base->GetDepot().FindRequestOf(this)) {
            if (request->GetPriority() != ScenResupplyRequest::kPriorityEmergency)
                request->SetPriority(ScenResupplyRequest::kPriorityEmergency);
            if (request->IsSuspended())
                request->SetState(ScenResupplyRequest::kUnprocessed);
        }
        // Returns even when the depot holds no request of this unit, so a pending one is not
        // doubled.
        return;
    }
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDuration interval = FPDuration::FromMinutes(static_cast<std::uint32_t>(ResupplyIntervalMinutes(GetTask())));
    // The wait must be exceeded, not just reached: after a resupply at 08:00 with a 240-minute
    // interval, 12:00 itself is still too early.
    if (!(now > GetLastResupplyTime() + interval))
        return;
    const CPodFloat scale = CPodFloatLerp(GetStaffQuality(nullptr), CPodFloat(0.5), CPodFloat(1.5), 1);
    // A scale of 0.5 gives 10 minutes and 1.5 gives 30.
    const std::int32_t delay = (kRequestDelayMinutes * scale).ToInt();
    ScenResupplyRequestEvent::Post(now + FPDuration::FromMinutes(static_cast<std::uint32_t>(delay)), this, base);
    ReportEmergencyResupply(this);
    GetActionHistory().RecordAction(now, kActionResupplyRequested);
}

// Hands over a share of the stores, limited to what the other unit's establishment uses; the rest
// stays here. Passing this unit itself or one without an establishment does nothing.
void ScenRealForce::TransferStores(CPodFloat fraction, ScenRealForce* other)
{
    const EstabForce* otherEstab = other != nullptr && other != this ? other->GetEstab() : nullptr;
    if (otherEstab == nullptr)
        return;
    for (std::size_t i = 0; i < m_equipment.size(); ++i) {
        EstabEquipment* item = m_equipment[i].GetItem();
        if (item == nullptr || otherEstab->CountItem(item, false) == 0)
            continue;
        const std::int32_t held = m_equipment[i].GetCount();
        // The clamp keeps the remainder from going negative whatever the fraction or the rounding,
        // and the same count is taken here and given there.
        const std::int32_t moved = std::clamp(RandomRound(CPodFloat(held) * fraction), 0, std::max(0, held));
        m_equipment[i].SetCount(held - moved);
        MarkModified();
        other->ReceiveEquipment(item, moved);
        // When a unit that is not vehicle-borne passes vehicles to one that moves by vehicle, the
        // receiver's task has its route reset.
        if (item->IsKindOf(EstabVehicle::GetStaticClassID()) && !IsVehicleBorne() &&
            ResupplyIsMoveTypeVehicle(otherEstab->GetMoveType()))
            if (ScenTask* task = other->GetTask())
                task->ResetRoute();
    }
    for (std::size_t i = 0; i < m_ammo.size(); ++i) {
        EstabAmmo* ammo = m_ammo[i].GetAmmo();
        if (ammo == nullptr || otherEstab->GetAmmoQuantity(ammo) == 0)
            continue;
        const std::int32_t held = m_ammo[i].GetQuantity();
        const std::int32_t moved = std::clamp(RandomRound(CPodFloat(held) * fraction), 0, std::max(0, held));
        SetAmmoQuantity(ammo, held - moved);
        other->ReceiveAmmunitionOf(ammo, moved);
    }
    if (otherEstab->GetBasicSupplyNeed() > CPodFloat()) {
        const std::int32_t moved = RandomRound(GetBasicsQuantity() * fraction);
        SetBasicsQuantity(GetBasicsQuantity() - moved);
        other->SetBasicsQuantity(ResupplyAddToStore(other->GetBasicsQuantity(), moved));
    }
    if (otherEstab->GetFuelNeed() > CPodFloat()) {
        const std::int32_t moved = RandomRound(GetFuelQuantity() * fraction);
        SetFuelQuantity(GetFuelQuantity() - moved);
        other->SetFuelQuantity(ResupplyAddToStore(other->GetFuelQuantity(), moved));
    }
}

// A new entry can move the list in memory, so references into this unit's equipment must not be
// held across the call.
void ScenRealForce::ReceiveEquipment(EstabEquipment* item, std::int32_t count)
{
    if (item == nullptr || count <= 0)
        return;
    for (ScenUnitEquipment& entry : m_equipment) {
        if (entry.GetItem() == item) {
            entry.SetCount(ResupplySaturate(std::int64_t{entry.GetCount()} + count));
            MarkModified();
            return;
        }
    }
    // Items the establishment holds but the list has lost arrive in a new entry.
    m_equipment.emplace_back(item, count);
    MarkModified();
}

void ScenRealForce::ReceiveAmmunitionOf(EstabAmmo* ammo, std::int32_t quantity)
{
    if (ammo == nullptr || quantity <= 0)
        return;
    for (const ScenUnitAmmo& entry : m_ammo) {
        if (entry.GetAmmo() == ammo) {
            SetAmmoQuantity(ammo, ResupplySaturate(std::int64_t{entry.GetQuantity()} + quantity));
            return;
        }
    }
    m_ammo.emplace_back(ammo, quantity);
    MarkModified();
}

// Adds this unit's men and stores to the other, then destroys this one.
void ScenRealForce::MergeInto(ScenRealForce* other)
{
    if (other == nullptr || other == this)
        return;
    // Must be taken before the personnel are added, or this unit's men would be counted twice. 100
    // men at 0.5 and 50 at 0.8 pool 90; over 150 men that is 0.6, and the factor 1.2 makes it
    // 0.72.
    const CPodFloat pool = other->GetMorale() * other->GetPersonnel() + GetMorale() * GetPersonnel();
    other->SetPersonnel(ResupplySaturate(std::int64_t{other->GetPersonnel()} + GetPersonnel()));
    // Two units without men pool no morale: the other keeps its own.
    if (other->GetPersonnel() > 0)
        other->SetMorale(pool * CPodFloat(1.2) / other->GetPersonnel());
    // Must precede Destroy, as the stores are read from this unit.
    TransferStores(CPodFloat(1), other);
    Destroy(kDisbandedReason);
    // This unit is still passed on here, so Destroy must leave the object itself alive.
    ReportDisbanded(this, other);
}
