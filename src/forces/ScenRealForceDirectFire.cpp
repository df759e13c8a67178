/*
 * Works out which of a unit's weapons fire directly at a target, and records by octant the fire
 * that comes in on it. DirectFire passes over the equipment twice: once for the best fire value
 * against vehicles and against men, then to weigh each weapon against those bests, cut its number
 * by deployment and roll for the pieces left. DirectFireOfEquipment does the same for mounted
 * items, multiplying counts on the way down. Firing weapons are appended to the caller's list
 * without clearing or merging it. Random draws are taken throughout, so loop order shapes the
 * outcome.
 */
#include "forces/ScenRealForce.h"

#include "combat/ScenFireRanges.h"
#include "combat/ScenFireTally.h"
#include "combat/ScenFiringWeapon.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabForce.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitEquipment.h"
#include "forces/WeaponCount.h"
#include "foundation/Random.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::int32_t kDirectFireIncomingCap = 255;
constexpr std::int32_t kDirectFireVehicleTable = 1;
constexpr std::int32_t kDirectFirePersonnelTable = 2;
constexpr std::int32_t kDirectFireValueFlag = 1;
// A weapon must do better than this to fire at all.
constexpr CPodFloat kDirectFireThreshold(0.01);
// The largest whole number a fraction can hold.
constexpr std::int32_t kDirectFireFloatMax = 524287;

// Widened before adding, since two large 32-bit counts could overflow and make a present target
// look absent.
std::int64_t DirectFireSum(std::int32_t a, std::int32_t b)
{
    return std::int64_t{a} + b;
}

// n trials of the chance p; the weapon is listed when any succeeds.
void DirectFireShots(std::vector<ScenFiringWeapon>& out, EstabWeapon& weapon, std::int64_t n, CPodFloat p)
{
    std::int32_t shots = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        if (Random() < p)
            ++shots;
    }
    if (shots <= 0)
        return;
    ScenFiringWeapon record;
    record.weapon = &weapon;
    record.count = shots;
    record.vehicleRange = weapon.GetMaxRange(kDirectFireVehicleTable);
    record.personnelRange = weapon.GetMaxRange(kDirectFirePersonnelTable);
    out.push_back(record);
}

void DirectFireAddIncoming(std::array<std::int16_t, ScenRealForce::kOctantCount>& entries, std::int32_t octant,
                           std::int16_t amount)
{
    if (octant < 0 || octant >= ScenRealForce::kOctantCount)
        return;
    // A fifth of the amount, taken exactly: the fixed-point 0.2 lies a hair
    // under a fifth and would give 100 a neighbour share of 19.
    const std::int32_t side = std::int32_t{amount} / 5;
    // The sum is formed in 32 bits and capped before it is narrowed: an entry at 250 that takes
    // 100 more ends at 255 and does not wrap.
    const auto add = [&entries](std::int32_t index, std::int32_t value) {
        std::int16_t& entry = entries[static_cast<std::size_t>(index)];
        entry = static_cast<std::int16_t>(std::min(std::int32_t{entry} + value, kDirectFireIncomingCap));
    };
    add(octant, amount);
    add((octant + 1) % ScenRealForce::kOctantCount, side);
    // The octants form a ring. The count is added before the subtraction because octant 0 would
    // otherwise give the index -1, and % keeps the minus sign. An amount of 100 on octant 0 adds
    // 100 there and 20 on either side.
    add((octant + ScenRealForce::kOctantCount - 1) % ScenRealForce::kOctantCount, side);
}
} // namespace

// Each unit is taken to reach half its frontage or depth from its own point towards the other;
// sectors 1 and 2 select the frontage, any other the depth. Points 500 apart with reaches of 100
// and 50 give 350, 500 and 650.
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
    // With the units clear of each other the mean is d itself. The cap counts when one reach
    // swallows the other: d = 10, h1 = 300 and h2 = 50 give a farthest of 240 and a mean of 120,
    // held down to 10.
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

// Cuts the number of pieces while the unit is short of deployed. Weapons that need no deploying,
// and types outside the switch, keep their full count. The smaller share is for an undeployed
// unit, the larger for the states between. Ten anti-armour guns of an undeployed unit give 10 x
// 0.25 = 2.5, chance-rounded to 2 or 3.
std::int32_t ScenRealForce::GetFiringCount(const EstabWeapon& weapon, std::int32_t count) const
{
    if (GetDeployment() >= kScenDeploymentDeployed || !weapon.MustDeployToFire())
        return count;
    const bool undeployed = GetDeployment() == kScenDeploymentUndeployed;
    CPodFloat share;
    switch (weapon.GetWeaponType()) {
    case kEstabWeaponMortar:
        share = undeployed ? CPodFloat(0.2) : CPodFloat(0.4);
        break;
    case kEstabWeaponGun:
        if (weapon.GetFireType() == kEstabFireAntiArmour)
            share = undeployed ? CPodFloat(0.25) : CPodFloat(0.5);
        else
            share = undeployed ? CPodFloat(0.15) : CPodFloat(0.25);
        break;
    case kEstabWeaponRocketLauncher:
        share = undeployed ? CPodFloat(0.15) : CPodFloat(0.3);
        break;
    default:
        return count;
    }
    // A count beyond what a fraction holds is held at its largest whole number.
    const std::int32_t held = std::clamp(count, 0, kDirectFireFloatMax);
    return RandomRound(CPodFloat(held) * share);
}

// Scales a weapon's chance, on top of the cut in number made by GetFiringCount. A unit without an
// estab counts as support and gets zero. In a line role an assault gives 0.5 to any weapon that
// must deploy; otherwise mortars, guns and rocket launchers get zero and other types 0.25.
CPodFloat ScenRealForce::GetUndeployedFireShare(const EstabWeapon& weapon) const
{
    if (GetDeployment() >= kScenDeploymentDeployed || !weapon.MustDeployToFire())
        return CPodFloat(1);
    const EstabForce* estab = GetEstab();
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleSupport;
    // Only fighting troops bring crew-served weapons into action on the move.
    if (role != kEstabRoleLine && role != kEstabRoleLineSupport)
        return CPodFloat();
    const ScenTask* task = GetTask();
    if (task != nullptr && task->GetType() == kEstabTaskAssault)
        return CPodFloat(0.5);
    const std::int32_t type = weapon.GetWeaponType();
    if (type == kEstabWeaponMortar || type == kEstabWeaponGun || type == kEstabWeaponRocketLauncher)
        return CPodFloat();
    return CPodFloat(0.25);
}

void ScenRealForce::DirectFire(std::vector<ScenFiringWeapon>& out, std::int32_t range, const FireTarget& target,
                               CPodFloat fireFactor) const
{
    DirectFireFactors factors;
    factors.fireFactor = fireFactor;
    // For qualities from 0 to 1 these three together raise the chance to at most 1.1 x 1.1 x 1.1 =
    // 1.331, while full suppression brings it to zero.
    factors.cohesion = CPodFloatLerp(GetCohesion(), CPodFloat(0.9), CPodFloat(1.1), 0);
    factors.training = CPodFloatLerp(GetTraining(), CPodFloat(0.9), CPodFloat(1.1), 0);
    factors.experience = CPodFloatLerp(GetExperience(), CPodFloat(0.9), CPodFloat(1.1), 0);
    factors.steadiness = CPodFloat(1) - GetSuppression();
    const DirectFireTargetKind kind{DirectFireSum(target.exposedMen, target.openTopOccupants) > 0,
                                    DirectFireSum(target.openTopAFVs, target.closedAFVs) > 0};

    // Starting from the threshold keeps both bests above zero even when no weapon reaches this
    // range; GetDirectFireWeighting divides by them.
    CPodFloat best1 = kDirectFireThreshold;
    CPodFloat best2 = kDirectFireThreshold;
    for (const ScenUnitEquipment& entry : GetEquipment()) {
        const auto* weapon = dynamic_cast<const EstabWeapon*>(entry.GetItem());
        if (weapon == nullptr || entry.GetCount() <= 0)
            continue;
        best1 = std::max(best1, weapon->GetFireValue(kDirectFireVehicleTable, range, kDirectFireValueFlag));
        best2 = std::max(best2, weapon->GetFireValue(kDirectFirePersonnelTable, range, kDirectFireValueFlag));
    }

    for (const ScenUnitEquipment& entry : GetEquipment()) {
        EstabEquipment* item = entry.GetItem();
        const std::int32_t count = entry.GetCount();
        if (item == nullptr || count <= 0)
            continue;
        if (auto* weapon = dynamic_cast<EstabWeapon*>(item)) {
            const CPodFloat m = GetDirectFireWeighting(*weapon, range, kind, best1, best2);
            // Only the -1 of a weapon that cannot fire is turned away here. A weighting of zero
            // goes on and still takes its draws, with a chance of zero.
            if (m >= CPodFloat()) {
                const std::int32_t n = GetFiringCount(*weapon, count);
                const CPodFloat p = m * factors.fireFactor * factors.cohesion * factors.training *
                                    factors.experience * factors.steadiness;
                DirectFireShots(out, *weapon, n, p);
            }
        }
        std::vector<const EstabEquipment*> path{item};
        DirectFireOfEquipment(*item, count, range, kind, out, factors, path);
    }
}

// Here count is the number of such items in the whole entry. The bests are found afresh among the
// weapons mounted directly on this item, so a mounted weapon is measured against its neighbours
// there and not against the rest of the unit.
void ScenRealForce::DirectFireOfEquipment(const EstabEquipment& item, std::int64_t count, std::int32_t range,
                                          const DirectFireTargetKind& kind, std::vector<ScenFiringWeapon>& out,
                                          const DirectFireFactors& factors,
                                          std::vector<const EstabEquipment*>& path) const
{
    // Mounted items nest a few levels at most; an item met again on its own
    // path, or a nesting deeper than any real mounting, is bad data.
    if (path.size() > kSubEquipmentDepthCap)
        return;
    CPodFloat best1 = kDirectFireThreshold;
    CPodFloat best2 = kDirectFireThreshold;
    for (const EstabSubEquipment& sub : item.GetSubEquipment()) {
        const auto* weapon = dynamic_cast<const EstabWeapon*>(sub.GetEquipment());
        if (weapon == nullptr || sub.GetCount() <= 0)
            continue;
        best1 = std::max(best1, weapon->GetFireValue(kDirectFireVehicleTable, range, kDirectFireValueFlag));
        best2 = std::max(best2, weapon->GetFireValue(kDirectFirePersonnelTable, range, kDirectFireValueFlag));
    }

    for (const EstabSubEquipment& sub : item.GetSubEquipment()) {
        EstabEquipment* subItem = sub.GetEquipment();
        const std::int32_t subCount = sub.GetCount();
        if (subItem == nullptr || subCount <= 0)
            continue;
        if (std::find(path.begin(), path.end(), subItem) != path.end())
            continue;
        if (auto* weapon = dynamic_cast<EstabWeapon*>(subItem)) {
            const CPodFloat m = GetDirectFireWeighting(*weapon, range, kind, best1, best2);
            if (m >= CPodFloat()) {
                // The deployment cut is made for one carrier and then multiplied: 10 carriers
                // whose 3 guns are cut to 1 fire with 10. The small-arm roll below is a single
                // draw for the whole lot, and a failure also skips whatever is mounted on that
                // weapon.
                const std::int64_t n = SaturatingCount(count * GetFiringCount(*weapon, subCount));
                // Mounted small arms are fired by the crew only while it
                // keeps its head up.
                if (weapon->GetWeaponType() == kEstabWeaponSmallArm && Random() > factors.steadiness)
                    continue;
                const CPodFloat p = std::min(CPodFloat(1), m * factors.fireFactor * factors.cohesion *
                                                               factors.training * factors.experience *
                                                               factors.steadiness);
                DirectFireShots(out, *weapon, n, p);
            }
        }
        // Push and pop must stay paired, or a later use of the same item elsewhere would pass for
        // a loop and be skipped. The count passed down is the product before any deployment cut:
        // 10 vehicles with 2 turrets each pass 20.
        path.push_back(subItem);
        DirectFireOfEquipment(*subItem, SaturatingCount(count * subCount), range, kind, out, factors, path);
        path.pop_back();
    }
}

// Returns -1 for a weapon that cannot fire, otherwise a multiplier for its chance. Range and value
// must both pass on the same table, and a target exactly at maximum range is out of reach.
CPodFloat ScenRealForce::GetDirectFireWeighting(const EstabWeapon& weapon, std::int32_t range,
                                                const DirectFireTargetKind& kind, CPodFloat best1,
                                                CPodFloat best2) const
{
    const CPodFloat x1 = weapon.GetFireValue(kDirectFireVehicleTable, range, kDirectFireValueFlag);
    const CPodFloat x2 = weapon.GetFireValue(kDirectFirePersonnelTable, range, kDirectFireValueFlag);
    const bool fires = (range < weapon.GetMaxRange(kDirectFireVehicleTable) && x1 > kDirectFireThreshold) ||
                       (range < weapon.GetMaxRange(kDirectFirePersonnelTable) && x2 > kDirectFireThreshold);
    if (!fires)
        return CPodFloat(-1);
    // The gains for men and for vehicles multiply. A weapon with half the best value against men
    // gets 1 + 0.5 x 1.5 = 1.75; if it is also the best against vehicles, a target showing both
    // gives 1.75 x 2.5 = 4.375.
    CPodFloat m = GetUndeployedFireShare(weapon);
    // The weapons best suited to what the target shows fire the most.
    if (kind.men)
        m = m * CPodFloatLerp(x2 / best2, CPodFloat(1), CPodFloat(2.5), 0);
    if (kind.vehicles)
        m = m * CPodFloatLerp(x1 / best1, CPodFloat(1), CPodFloat(2.5), 0);
    return m;
}

// Lists weapons in full number: deployment, suppression and chance play no part. A weapon mounted
// in several places gets an entry for each, so a caller that wants totals must add them up.
void ScenRealForce::GetWeaponsForFireTable(std::int32_t table, std::vector<WeaponCount>& out) const
{
    for (const ScenUnitEquipment& entry : GetEquipment()) {
        EstabEquipment* item = entry.GetItem();
        if (item == nullptr || entry.GetCount() <= 0)
            continue;
        auto* weapon = dynamic_cast<EstabWeapon*>(item);
        if (weapon != nullptr && weapon->GetMaxRange(table) > 0)
            out.push_back(WeaponCount{weapon, entry.GetCount()});
        std::vector<const EstabEquipment*> path{item};
        AddWeaponsForFireTable(*item, entry.GetCount(), table, out, path);
    }
}

void ScenRealForce::AddWeaponsForFireTable(const EstabEquipment& item, std::int64_t count, std::int32_t table,
                                           std::vector<WeaponCount>& out,
                                           std::vector<const EstabEquipment*>& path)
{
    if (path.size() > kSubEquipmentDepthCap)
        return;
    for (const EstabSubEquipment& sub : item.GetSubEquipment()) {
        EstabEquipment* subItem = sub.GetEquipment();
        if (subItem == nullptr || sub.GetCount() <= 0)
            continue;
        if (std::find(path.begin(), path.end(), subItem) != path.end())
            continue;
        // Held at the 32-bit maximum, so the cast below loses nothing and the next level's product
        // still fits in 64 bits.
        const std::int64_t total = SaturatingCount(count * sub.GetCount());
        auto* weapon = dynamic_cast<EstabWeapon*>(subItem);
        if (weapon != nullptr && weapon->GetMaxRange(table) > 0)
            out.push_back(WeaponCount{weapon, static_cast<std::int32_t>(total)});
        path.push_back(subItem);
        AddWeaponsForFireTable(*subItem, total, table, out, path);
        path.pop_back();
    }
}
