// Whether a unit can fire or bombard now, with the reason when it cannot,
// and the events that carry its fire once it can.

#include "tasks/TaskDoctrine.h"

#include "combat/ScenFireEvent.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/WeaponCount.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Compared with the firing unit's radius plus the gap to the aim, so a fire mission closer than
// this is not held back for own troops.
constexpr std::int32_t kFireFriendliesDistance = 300;
// A floor for the margin added to the bombard radius. A radius of 100 gives 30 by the three-tenths
// rule and is raised to 50; a radius of 200 gives 60 and keeps it.
constexpr std::int32_t kFireMinimumBombardMargin = 50;
// The strength counter of elements (any men, vehicles or heavy weapons).
constexpr std::size_t kFireElementsCounter = 9;
// No establishment gives a reload time yet: a unit reloads within the minute
// it fired in.
constexpr FPDuration kFireReloadTime = FPDuration::FromMinutes(0);

// Without a scenario this gives the zero date, which is never later than a real last fire time, so
// CanFireAt then reports a unit that has fired as still reloading.
FPDateTime FireNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Relies on the deployment values being ordered: whatever ranks above taking cover counts as
// deployed. CanFireAt picks its firepower row by this and CanBombard refuses fire without it.
bool FireIsDeployed(const ScenRealForce& force)
{
    return force.GetDeployment() > kScenDeploymentTakingCover;
}

// What the listed weapons' failures leave as the reason.
struct FireWeaponVerdicts
{
    // The flags gather over all the listed weapons and more than one may end up set; CanFireAt
    // decides which of them becomes the status.
    bool incapable = false;
    bool spent = false;
    bool spentSingleShot = false;
};

void FireNoteFailure(const EstabWeapon& weapon, bool hasAmmo, bool hasAmmoType, FireWeaponVerdicts& verdicts)
{
    // A weapon that has its ammunition and failed only on range sets no flag. That is how
    // CanFireAt recognises a plain range failure: all three flags are still false after the loop.
    if (!hasAmmoType)
        verdicts.incapable = true;
    else if (!hasAmmo && weapon.GetWeaponType() == kEstabWeaponRPG)
        verdicts.spentSingleShot = true;
    else if (!hasAmmo)
        verdicts.spent = true;
}
} // namespace

// Tests one weapon against one fire table. The three outputs are set on every path, so after a
// false result the caller can tell a missing ammunition type from empty stocks or too great a
// range.
bool TaskDoctrine::CanWeaponFire(const ScenRealForce& unit, const EstabWeapon& weapon, std::int32_t table,
                                 std::int32_t gap, bool& inRange, bool& hasAmmo, bool& hasAmmoType)
{
    inRange = false;
    hasAmmo = false;
    hasAmmoType = false;
    const EstabAmmo* ammo = weapon.GetTableAmmo(table);
    if (ammo == nullptr)
        return false;
    hasAmmoType = true;
    const std::int32_t quantity = unit.GetAmmoQuantity(ammo);
    // The limit is strict: with a maximum range of 400, a gap of 399 is in range and a gap of 400
    // is not.
    if (gap < weapon.GetMaxRange(table)) {
        inRange = true;
        hasAmmo = quantity > 0;
        return hasAmmo;
    }
    // Stocks are reported even when the target is too far, so that an out-of-range weapon is not
    // mistaken for an empty one.
    hasAmmo = quantity > 0;
    return false;
}

// Runs its checks in a fixed order, and the first that fails supplies the status. The status is
// written only on failure; on success it keeps whatever the caller passed in. A null target means
// fire at the aim point.
bool TaskDoctrine::CanFireAt(ScenTask& task, std::int32_t& status, ScenRealForce* target,
                             const FPPoint<std::int32_t>& aim)
{
    const ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    if (force == nullptr || estab == nullptr) {
        status = ScenFireStatus::kNotCapable;
        return false;
    }
    const FPPoint<std::int32_t> here = force->GetLocation();
    std::int32_t gap = 0;
    // Soft is also the class of a target that has no establishment.
    std::int32_t targetClass = kEstabTargetSoft;
    if (target != nullptr) {
        // The gap runs from edge to edge: centres 1000 apart with radii of 100 and 150 leave 750.
        // Overlapping units would give a negative number, so it stops at 0.
        gap = std::max(0, here.DistanceTo(target->GetLocation()) - force->GetRadius() - target->GetRadius());
        if (const EstabForce* targetEstab = target->GetEstab())
            targetClass = targetEstab->GetTargetClass();
    } else {
        gap = std::max(0, here.DistanceTo(aim) - force->GetRadius());
    }

    // A fire mission into ground where only own troops are known.
    if (task.GetType() == TaskType::kFire) {
        const ScenSideIntel* intel = force->GetSideIntel();
        if (intel != nullptr && intel->GetCellCount() != 0 && aim != FPNullPoint) {
            const GridLoc cell(aim);
            // Both sums cover the aim's own cell. The mission is refused only if the first is
            // non-zero, the second is zero and the distance is beyond the limit.
            if (intel->GetLayer6SumNear(cell, 0) != 0 && intel->GetLayer16SumNear(cell, 0) == 0 &&
                force->GetRadius() + gap > kFireFriendliesDistance) {
                status = ScenFireStatus::kFriendliesInWay;
                return false;
            }
        }
    }

    // A known target needs no sight of its own; a point does.
    if (target == nullptr && !force->RollCanSeePoint(aim)) {
        status = ScenFireStatus::kNoLineOfSight;
        return false;
    }

    const FPDateTime lastFired = force->GetLastFireTime();
    // A unit that has never fired skips this check. With a reload time of 0 the clock must still
    // have moved on: a unit that fired at 10:00 is refused while it reads 10:00.
    if (lastFired.IsSet() && lastFired > FPZeroDateTime && !(FireNow() > lastFired + kFireReloadTime)) {
        status = ScenFireStatus::kReloading;
        return false;
    }

    const std::int32_t row = FireIsDeployed(*force) ? 1 : 0;
    const bool antiArmour = estab->GetAArmFirepower(row, 0) != 0;
    const bool antiPersonnel = estab->GetAPerFirepower(row, 0) != 0;
    const bool mixed = target == nullptr || targetClass == kEstabTargetMixed;
    // A hard target needs anti-armour firepower, a mixed target or a bare point is content with
    // either kind, and any other target needs anti-personnel firepower.
    const bool capable = targetClass == kEstabTargetHard && target != nullptr ? antiArmour
                         : mixed                                             ? antiArmour || antiPersonnel
                                                                             : antiPersonnel;
    if (!capable) {
        status = ScenFireStatus::kNotCapable;
        return false;
    }

    // The weapons, each with the table it is listed under.
    struct Listed
    {
        const EstabWeapon* weapon;
        std::int32_t table;
    };
    std::vector<Listed> listed;
    std::vector<WeaponCount> weapons;
    // The buffer is shared by both calls and emptied after each, so entries of the first table
    // cannot be listed again under the second. Null weapons and counts of 0 or less are dropped.
    const auto collect = [&](std::int32_t table) {
        force->GetWeaponsForFireTable(table, weapons);
        for (const WeaponCount& entry : weapons)
            if (const EstabWeapon* weapon = entry.weapon.Get(); weapon != nullptr && entry.count > 0)
                listed.push_back({weapon, table});
        weapons.clear();
    };
    if (target != nullptr && targetClass == kEstabTargetHard) {
        collect(kEstabTableAntiArmour);
    } else if (mixed) {
        collect(kEstabTableAntiArmour);
        collect(kEstabTableAntiPersonnel);
    } else {
        collect(kEstabTableAntiPersonnel);
    }
    if (listed.empty()) {
        status = ScenFireStatus::kNotCapable;
        return false;
    }

    // Against a hard or mixed target a weapon fires its anti-armour table
    // (a mixed target also its anti-personnel one); against men or a point,
    // its anti-personnel table.
    const bool armourTable = target != nullptr && (targetClass == kEstabTargetHard || targetClass == kEstabTargetMixed);
    FireWeaponVerdicts verdicts;
    for (const Listed& entry : listed) {
        bool inRange = false;
        bool hasAmmo = false;
        bool hasAmmoType = false;
        const std::int32_t table = armourTable ? kEstabTableAntiArmour : kEstabTableAntiPersonnel;
        if (CanWeaponFire(*force, *entry.weapon, table, gap, inRange, hasAmmo, hasAmmoType))
            return true;
        if (target != nullptr && targetClass == kEstabTargetMixed &&
            CanWeaponFire(*force, *entry.weapon, kEstabTableAntiPersonnel, gap, inRange, hasAmmo, hasAmmoType))
            return true;
        FireNoteFailure(*entry.weapon, hasAmmo, hasAmmoType, verdicts);
    }
    // Missing ammunition types outrank empty stocks, and those outrank spent single-shot weapons.
    // Out of range is left only when every listed weapon had ammunition and failed on distance
    // alone.
    status = verdicts.incapable         ? ScenFireStatus::kNotCapable
             : verdicts.spent           ? ScenFireStatus::kOutOfAmmo
             : verdicts.spentSingleShot ? ScenFireStatus::kOutOfAmmoSingleShot
                                        : ScenFireStatus::kOutOfRange;
    return false;
}

// Like CanFireAt, the first failing check gives the reason, but success is reported too, as
// kCanFire. Range, ammunition, deployment and registration are judged together, weapon by weapon,
// at the end.
bool TaskDoctrine::CanBombard(ScenTask& task, std::int32_t& status)
{
    const ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    if (force == nullptr || estab == nullptr) {
        status = ScenFireStatus::kNotCapable;
        return false;
    }
    std::vector<WeaponCount> weapons;
    force->GetWeaponsForFireTable(kEstabTableBombard, weapons);
    // Summed in 64 bits, with negative counts taken as 0 so that they cannot cancel out usable
    // weapons.
    std::int64_t ready = 0;
    for (const WeaponCount& entry : weapons)
        if (entry.weapon.Get() != nullptr)
            ready += std::max(0, entry.count);
    if (ready == 0) {
        status = ScenFireStatus::kSuppressed;
        return false;
    }

    FPPoint<std::int32_t> point = task.GetLocation();
    // On-call support has its aim in its target, not in the task's location. Without a usable
    // target the point is null, which skips the check for own troops and makes the distance 0.
    if (task.GetType() == TaskType::kOnCallSupport) {
        const auto* target = dynamic_cast<const ScenBaseForce*>(task.GetTarget());
        point = target != nullptr ? target->GetLocation() : FPNullPoint;
    }

    // Own troops under the fall of shot, when the task says to mind them.
    if (task.GetAvoidFriendliesFlag() && point != FPNullPoint) {
        const ScenSideIntel* intel = force->GetSideIntel();
        ScenSide* side = force->GetSide();
        if (intel != nullptr && intel->GetCellCount() != 0 && side != nullptr) {
            ScenStrengthCounts counts;
            intel->SumOwnCountsAround(GridLoc(point), counts);
            // The side's forces are walked only when the counts around the point show own elements
            // there.
            if (counts.counters[kFireElementsCounter] != 0) {
                std::int32_t radius = estab->GetBombardRadius();
                radius += std::max(kFireMinimumBombardMargin, radius * 3 / 10);
                for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
                    const ScenRealForce* other = entry.Get();
                    // Units are measured by their edge, and touching counts as inside. With a
                    // bombard radius of 200 widened to 260, a unit of radius 100 blocks the fire
                    // up to 360 from the point.
                    if (other != nullptr && other->IsOnMap() &&
                        !(point.DistanceTo(other->GetLocation()) > other->GetRadius() + radius)) {
                        status = ScenFireStatus::kFriendliesInWay;
                        return false;
                    }
                }
            }
        }
    }

    const bool deployed = FireIsDeployed(*force);
    const bool registered = task.GetSupportDuration() == FPDuration();
    if (force->GetBombardFirepower(1) == 0) {
        status = ScenFireStatus::kNotCapable;
        return false;
    }
    const std::int32_t distance = point != FPNullPoint ? force->GetLocation().DistanceTo(point) : 0;
    bool hasAmmo = false;
    bool inRange = false;
    bool tooClose = true;
    for (const WeaponCount& entry : weapons) {
        const EstabWeapon* weapon = entry.weapon.Get();
        if (weapon == nullptr)
            continue;
        const EstabAmmo* ammo = weapon->GetTableAmmo(kEstabTableBombard);
        const std::int32_t quantity = ammo != nullptr ? force->GetAmmoQuantity(ammo) : 0;
        // The maximum is inclusive and the minimum exclusive: with limits of 500 and 5000, a
        // distance of 500 is too close, while 501 and 5000 are both accepted.
        inRange = !(distance > weapon->GetMaxRange(kEstabTableBombard));
        tooClose = !(distance > weapon->GetMinRange(kEstabTableBombard));
        hasAmmo = hasAmmo || quantity > 0;
        if (hasAmmo && inRange && !tooClose && deployed && registered) {
            status = ScenFireStatus::kCanFire;
            return true;
        }
    }
    // Deployment and registration are named last, once ammunition and both range limits have
    // passed.
    status = hasAmmo && !inRange ? ScenFireStatus::kOutOfRange
             : hasAmmo && tooClose ? ScenFireStatus::kTooClose
             : !hasAmmo            ? ScenFireStatus::kOutOfAmmo
             : deployed            ? ScenFireStatus::kNotRegistered
                                   : ScenFireStatus::kNotDeployed;
    return false;
}

// Takes no decision of its own: it wraps the task, target, aim and factor in an event and hands
// that to the scenario, so whether the unit can fire has to be settled beforehand.
void TaskDoctrine::PostFireEvent(ScenTask& task, ScenRealForce* target, const FPPoint<std::int32_t>& aim,
                                 CPodFloat factor)
{
    auto* event = dynamic_cast<ScenFireEvent*>(CPodClassRegistry::Get()->Create(ScenFireEvent::GetStaticClassID()));
    // Falls back to direct construction when the registry yields no event of this type.
    if (event == nullptr)
        event = new ScenFireEvent();
    if (CPodDatabase* database = task.GetDatabase())
        database->AddObject(event);
    event->SetTask(&task);
    event->SetTarget(target);
    event->SetTargetPoint(aim);
    event->SetWeight(factor);
    if (const ScenRealForce* force = task.GetForce())
        event->SetUnitAhead(force->GetUnitAhead());
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->PostEvent(event);
}
