// The fire of one step at the target's men and crew-served weapons.

#include "combat/ScenFireEvent.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/GetTargetPostureFactor.h"
#include "app/GameDocument.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabWeapon.h"
#include "events/ScenBombardEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// This is compared with the farthest range of the step, so a target that lies partly beyond 200
// keeps its plain target factor.
constexpr std::int32_t kPersonnelCloseExposureRange = 200;
// Returned when there is no firer or no target, so callers must not take it for a real distance.
constexpr std::int32_t kNoTargetRadius = 99999;
// Added to the two footprint radii, so forces whose edges nearly touch still count as close.
constexpr std::int32_t kCloseFireMargin = 25;
// The men an area fire takes its rounds against.
constexpr std::int32_t kAreaFireMen = 150;
// Index 1 makes GetRoundsAtGroup read the middle band's count, so fire at a point uses the weapons
// of that band alone.
constexpr std::int32_t kAreaFireGroup = 1;

// Near, middle and far shares, in the order of m_fireGroups and m_groupRanges. They must add up to
// 1, or the groups would hold more or fewer men than are exposed.
constexpr std::array<CPodFloat, 3> kGroupShares{CPodFloat(0.2), CPodFloat(0.5), CPodFloat(0.3)};

// One point of an accuracy table. The points must stand in rising order of range, because the
// lookup walks upwards and interpolates between neighbours.
struct PersonnelAccuracyPoint
{
    std::int32_t range;
    CPodFloat factor;
};
constexpr std::array<PersonnelAccuracyPoint, 5> kRifleAccuracy{
    {{100, CPodFloat(0.3)}, {200, CPodFloat(0.2)}, {300, CPodFloat(0.11)}, {400, CPodFloat(0.07)}, {500, CPodFloat(0.04)}}};
// Used for small arms that must deploy to fire. The points are unevenly spaced, which the lookup
// allows because it divides by the distance between the two points it has found.
constexpr std::array<PersonnelAccuracyPoint, 5> kDeployedAccuracy{{{100, CPodFloat(0.6)},
                                                          {300, CPodFloat(0.4)},
                                                          {500, CPodFloat(0.22)},
                                                          {1000, CPodFloat(0.13)},
                                                          {2000, CPodFloat(0.08)}}};

// With 12 fraction bits this is 12868 / 4096, about 3.1416.
constexpr CPodFloat kPi = CPodFloat::FromRaw(12868);

// Animation kinds of the personnel fire.
constexpr std::int32_t kAnimationRPG = 2;
// Guns of calibre above 50 and up to 88; the smaller ones get kind 5 and the larger ones kind 7.
constexpr std::int32_t kAnimationMediumGun = 3;
constexpr std::int32_t kAnimationMortar = 4;
constexpr std::int32_t kAnimationLightGun = 5;
constexpr std::int32_t kAnimationHeavyGun = 7;
constexpr std::int32_t kAnimationRocket = 8;
constexpr std::int32_t kAnimationOther = 9;

// The cause passed on with losses from fire at men; crews lost with their vehicles are booked
// under 1 instead.
constexpr std::int32_t kPersonnelLossCause = 0;

// A whole number of a 64-bit value, kept within the int32 range.
std::int32_t ClampToInt32(std::int64_t value)
{
    // The clamp has to come before the cast, since narrowing an out-of-range value would change it
    // beyond recognition.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// a / b of two 64-bit values as a fraction (b above 0).
CPodFloat Ratio64(std::int64_t a, std::int64_t b)
{
    // Multiplying before dividing keeps the fraction: 1 / 2 becomes 4096 / 2 = 2048, which is 0.5,
    // where a plain integer division would give 0.
    const std::int64_t raw = a * CPodFloat::kOne / b;
    return CPodFloat::FromRaw(ClampToInt32(raw));
}


// The men of a group lost to the fire: capped by the group and the unit,
// taken from the unit with the crew-served weapons they manned, booked by
// the weapon on the side that fought the target.
std::int32_t TakeGroupLosses(ScenRealForce& target, const EstabWeapon& weapon, std::int32_t casualties,
                             std::int32_t& groupMen, std::int32_t& tallyMen, ScenFireTally& tally)
{
    // Without casualties nothing is booked, neither on the unit nor on the enemy side.
    if (casualties == 0)
        return 0;
    // The cap comes first because the same number then goes to the unit, the tally and the kill
    // record, which must agree.
    casualties = std::min(target.GetPersonnel(), std::min(groupMen, casualties));
    target.ApplyPersonnelLosses(casualties, kPersonnelLossCause);
    tally.casualties += casualties;
    // The step's count and the group's count are lowered separately. The group count limits later
    // weapons against this group, while the step's count lets FireAtPersonnel stop once nobody is
    // left.
    tallyMen = std::max(0, tallyMen - casualties);
    groupMen = std::max(0, groupMen - casualties);
    target.ApplyCrewCasualties(casualties);
    // The kills go to the enemy of the target's side; a target without a side, or a side without
    // an enemy, still takes the losses but nobody is credited.
    if (ScenSide* side = target.GetSide())
        if (ScenSide* enemy = side->GetEnemySide())
            enemy->AddPersonnelKills(&weapon, casualties);
    return casualties;
}
} // namespace

// Works out which share of the men can be hit. With a target factor of 0.4, a farthest range above
// 200 gives 0.4, a closer target in the open gives 1, and a closer one in cover gives 0.4 + 0.6 /
// 2 = 0.7.
CPodFloat ScenFireEvent::GetPersonnelExposure(CPodFloat targetFactor, bool covered, const ScenFireRanges& ranges)
{
    if (ranges.farthest > kPersonnelCloseExposureRange)
        return targetFactor;
    if (!covered)
        return CPodFloat(1);
    return targetFactor + (CPodFloat(1) - targetFactor) / 2;
}

// Deals the exposed men and the open-top riders out to the three groups. 100 men at an exposure of
// 0.5 make groups of about 10, 25 and 15. It has to run before the weapons fire, as they take
// their losses from these groups.
void ScenFireEvent::SplitTargetIntoGroups(const ScenFireTally& tally, CPodFloat exposure)
{
    for (std::size_t i = 0; i < m_fireGroups.size(); ++i) {
        // The reset clears what an earlier call left in the group, including fields that are not
        // set below.
        m_fireGroups[i] = ScenFireTally();
        m_fireGroups[i].exposedMen = ((kGroupShares[i] * CPodFloat(tally.exposedMen)) * exposure).ToInt();
        m_fireGroups[i].openTopOccupants = ((kGroupShares[i] * CPodFloat(tally.openTopOccupants)) * exposure).ToInt();
    }
}

void ScenFireEvent::PreparePersonnelWeapons(std::vector<ScenFiringWeapon>& list, std::int32_t typical) const
{
    // Equal keys keep the list's order (after the vehicle fire's own sort).
    SortWeaponsByFireValue(list, typical, kEstabTableAntiPersonnel, ScenFiringWeaponCompare::kPersonnelMode);
}

// Draws one range for each group, which then holds for the whole list of weapons. With ranges 100,
// 200 and 400 the midpoints are 150 and 300, so the near group lies at 100 to 150, the middle one
// at 150 to 300 and the far one at 300 to 400.
void ScenFireEvent::SetGroupRanges(const ScenFireRanges& ranges)
{
    const CPodFloat n(ranges.nearest);
    const CPodFloat t(ranges.typical);
    const CPodFloat f(ranges.farthest);
    const CPodFloat m1 = n + (t - n) / CPodFloat(2);
    const CPodFloat m2 = t + (f - t) / CPodFloat(2);
    // When nearest and typical are equal there is nothing to draw between, so the typical range is
    // used and no random number is taken. The far group does the same below.
    m_groupRanges[0] = n == t ? ranges.typical : CPodFloatLerp(Random(), n, m1, 0).ToInt();
    m_groupRanges[1] = CPodFloatLerp(Random(), m1, m2, 0).ToInt();
    m_groupRanges[2] = f == t ? ranges.typical : CPodFloatLerp(Random(), m2, f, 0).ToInt();
}

std::int32_t ScenFireEvent::GetCombinedRadius() const
{
    const ScenTask* task = GetTask();
    const ScenRealForce* firer = task != nullptr ? task->GetForce() : nullptr;
    if (firer == nullptr)
        return kNoTargetRadius;
    return GetCombinedRadius(*firer);
}

std::int32_t ScenFireEvent::GetCombinedRadius(const ScenRealForce& firer) const
{
    return GetFootprintRadius(firer, GetTarget());
}

// The sum of both radii is the distance between centres at which the two footprints just touch, if
// they are seen as circles.
std::int32_t ScenFireEvent::GetFootprintRadius(const ScenRealForce& firer, const ScenRealForce* target)
{
    if (target == nullptr)
        return kNoTargetRadius;
    return firer.GetRadius() + target->GetRadius();
}

// Gives small arms a bonus of 1.2 at close quarters. With radii of 100 and 150 the reach is 100 +
// 150 + 25 = 275; a target farther off than that gets 1, as do the other weapon types.
CPodFloat ScenFireEvent::GetCloseRangeFactor(const ScenRealForce& firer, std::int32_t weaponType) const
{
    const ScenRealForce* target = GetTarget();
    if (target == nullptr || weaponType != kEstabWeaponSmallArm)
        return CPodFloat(1);
    const std::int32_t reach = GetCombinedRadius(firer) + kCloseFireMargin;
    return target->GetLocation().IsFartherThan(firer.GetLocation(), reach) ? CPodFloat(1) : CPodFloat(1.2);
}

// An entry without a weapon, or a weapon without anti-personnel ammunition, counts as having no
// rounds, which makes FireAtPersonnel pass over it.
std::int32_t ScenFireEvent::GetRoundsAvailable(const ScenFiringWeapon& entry, const ScenRealForce& firer)
{
    const EstabAmmo* ammo = entry.weapon != nullptr ? entry.weapon->GetTableAmmo(kEstabTableAntiPersonnel) : nullptr;
    return ammo != nullptr ? firer.GetAmmoQuantity(ammo) : 0;
}

// Takes the crews from a pool of men shared by the whole list, so entries earlier in the sort
// order are manned first. Five weapons with a crew of 3 need 15 men: a pool of 20 mans them and
// keeps 5, while a pool of 7 gives 7 / 3, rounded at random, and is then empty.
void ScenFireEvent::ManWeapons(ScenFiringWeapon& entry, std::int32_t& pool)
{
    const std::int32_t crew = entry.weapon != nullptr ? entry.weapon->GetCrew() : 0;
    // The product is formed in 64 bits so that a large count times the crew cannot overflow.
    const std::int64_t need = std::int64_t{crew} * entry.count;
    if (pool >= need) {
        pool -= static_cast<std::int32_t>(need);
        entry.activeCount = entry.count;
        return;
    }
    // With a pool of 0 or more, crew is above 0 here, because a crew of 0 needs no men and has
    // already returned above. The division relies on the pool not being negative.
    entry.activeCount = RandomRound(CPodFloat::FromRatio(pool, crew));
    pool = 0;
}

// Draws for each weapon whether it stands in the near, middle or far part of the firer, then drops
// the bands that the weapon's range does not cover. The counts are added to and not reset, so they
// must be 0 on entry.
void ScenFireEvent::SplitWeaponsIntoBands(const ScenRealForce& firer, std::int32_t sectorOfTarget,
                                          ScenFiringWeapon& entry, const ScenFireRanges& ranges)
{
    // Sectors 1 and 2 are the flanks. A line facing the target has more weapons near it than one
    // seen from the side, and a road column the reverse.
    const bool flank = sectorOfTarget == 1 || sectorOfTarget == 2;
    CPodFloat nearShare(0.3);
    // The middle share is the same in each formation, so the far band gets the rest: a near share
    // of 0.4 leaves 0.2 for it, and a near share of 0.2 leaves 0.4.
    CPodFloat middleShare(0.4);
    if (firer.GetFormation() == kScenFormationLine)
        nearShare = flank ? CPodFloat(0.2) : CPodFloat(0.4);
    else if (firer.GetFormation() == kScenFormationRoadColumn)
        nearShare = flank ? CPodFloat(0.4) : CPodFloat(0.2);
    entry.activeCount = entry.count;
    for (std::int32_t i = 0; i < entry.activeCount; ++i) {
        const CPodFloat x = Random();
        if (x <= nearShare)
            ++entry.nearCount;
        else if (x <= nearShare + middleShare)
            ++entry.middleCount;
        else
            ++entry.farCount;
    }
    const std::int32_t n = ranges.nearest;
    const std::int32_t t = ranges.typical;
    const std::int32_t f = ranges.farthest;
    const std::int32_t m1 = n + (t - n) / 2;
    const std::int32_t m2 = t + (f - t) / 2;
    // The tests are nested because a shorter reach loses the bands from the far end inwards. With
    // ranges 100, 200 and 400, a reach of 250 loses the far band, 180 also the middle one, and 140
    // all three.
    if (entry.personnelRange < m2) {
        entry.farCount = 0;
        if (entry.personnelRange < t) {
            entry.middleCount = 0;
            if (entry.personnelRange < m1)
                entry.nearCount = 0;
        }
        // Needed after bands were dropped; otherwise the three counts still add up to the active
        // count.
        entry.activeCount = entry.farCount + entry.middleCount + entry.nearCount;
    }
    // With no weapon left the shares are set to 0, which avoids a division by 0.
    const bool none = entry.activeCount < 1;
    entry.nearShare = none ? CPodFloat() : CPodFloat::FromRatio(entry.nearCount, entry.activeCount);
    entry.farShare = none ? CPodFloat() : CPodFloat::FromRatio(entry.farCount, entry.activeCount);
    entry.middleShare = none ? CPodFloat() : CPodFloat::FromRatio(entry.middleCount, entry.activeCount);
}

// Turns the weapons of one band into rounds: failures are taken off, the rest are limited by the
// men to aim at, and the rate of fire is applied. It does not look at the ammunition in stock, so
// callers must cap the result.
std::int32_t ScenFireEvent::GetRoundsAtGroup(std::int32_t group, std::int32_t men, const ScenRealForce& firer,
                                             ScenFiringWeapon& entry, CPodFloat quality) const
{
    const EstabWeapon* weapon = entry.weapon;
    if (weapon == nullptr)
        return 0;
    std::int32_t k = group == 0 ? entry.nearCount : group == 1 ? entry.middleCount : entry.farCount;
    // Training scales the weapon's own reliability by 0.8 for an untrained firer up to 1 for a
    // fully trained one.
    const CPodFloat reliability =
        weapon->GetReliability() * CPodFloatLerp(firer.GetTraining(), CPodFloat(0.8), CPodFloat(1), 0);
    std::int32_t failures = 0;
    for (std::int32_t i = 0; i < k; ++i)
        if (Random() > reliability)
            ++failures;
    k -= failures;
    // At first one weapon is allowed for each man in the group.
    std::int32_t m = std::min(men, k);
    if (k > m) {
        // More weapons than men to aim at: the commander spreads them.
        CPodFloat c(0.5);
        // A better commander wastes less: the mean of leadership and judgement is used, and 0.5
        // stands in where there is no commander.
        if (const ScenCommander* commander = firer.GetCommander())
            c = (commander->GetLeadership() + commander->GetJudgement()) * CPodFloat(0.5);
        Clamp(CPodFloat::FromRaw(41), c, CPodFloat::FromRaw(4055));
        const CPodFloat spread = CPodFloat(1) - c;
        // The error is at most a quarter of the spread either way. At c = 0.5 it lies between
        // -0.125 and 0.125, so 40 men draw the fire of 35 to 45 weapons, though not of more than
        // there are.
        const CPodFloat u = CPodFloatLerp(Random(), spread * CPodFloat(-0.25), spread * CPodFloat(0.25), 0);
        const FPFixed64 scaled = FPFixed64(m) * FPFixed64(CPodFloat(1) + u);
        m = std::min(scaled.ToInt(), k);
    }
    if (m <= 0)
        return 0;
    const ScenRealForce* target = GetTarget();
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    const std::int32_t level = ChooseRateOfFire(GetTask(), kEstabTableAntiPersonnel, weapon, m, target, location);
    const CPodFloat rate = weapon->GetTableFactor(kEstabTableAntiPersonnel, level);
    // Stored for the caller, which reads it back for the small-arms rate factor; this method must
    // therefore run before that factor is worked out.
    entry.fireRateLevel = level;
    CPodFloat share(1);
    const std::int32_t deployment = target != nullptr ? target->GetDeployment() : 0;
    // A hand-held anti-tank weapon is no weapon against men in the open.
    if (weapon->GetWeaponType() == kEstabWeaponRPG && deployment < kScenDeploymentDugIn)
        share = CPodFloat(0.01);
    // A rate of 4 with 10 weapons and a quality of 0.8 gives 32 rounds. At the share of 0.01 the
    // same fire is worth 0.32, which the random rounding turns into a whole number.
    return RandomRound(rate * m * quality * CPodFloat(1) * share);
}

// Raises the terrain effect at short range, capped at 1. An effect of 0.5 becomes 0.875 up to 10,
// 0.75 up to 50 and 0.665 up to 100; beyond that, or in a built-up area, it stays 0.5.
CPodFloat ScenFireEvent::GetPersonnelTerrainFactor(std::int32_t range, CPodFloat effect, bool builtUp)
{
    if (range > 100 || builtUp)
        return effect;
    if (range <= 10)
        return std::min(CPodFloat(1), effect * CPodFloat(1.75));
    if (range <= 50)
        return std::min(CPodFloat(1), effect * CPodFloat(1.5));
    return std::min(CPodFloat(1), effect * CPodFloat(1.33));
}

// Works out how densely the target stands and how many men one round of this weapon can reach,
// from the target's footprint and the group's remaining men.
ScenFireEvent::GroupFactors ScenFireEvent::GetGroupFactors(const ScenFireTally& group, const ScenFiringWeapon& entry,
                                                           std::int32_t range) const
{
    const ScenRealForce* target = GetTarget();
    // Held in 64 bits so that frontage times depth does not overflow for a large footprint.
    const std::int64_t frontage = target != nullptr ? target->GetFrontage() : 0;
    const std::int64_t depth = target != nullptr ? target->GetDepth() : 0;
    const std::int32_t personnel = target != nullptr ? target->GetPersonnel() : 0;
    const std::int64_t area = frontage * depth;
    // The area for each man, at least 1. A footprint of 200 by 50 with 100 men gives 100.
    const std::int64_t spacing = personnel <= 0 ? 1 : std::max<std::int64_t>(1, area / personnel);

    GroupFactors factors;
    const FPFixed64 reference(m_referenceDensity);
    // Both branches meet at 0.5 when spacing equals the reference. With a reference of 200, a
    // spacing of 100 gives 0.75 and one of 400 gives 0.3. Neither divides by 0, since spacing is
    // at least 1 and the first branch needs a reference no smaller.
    if (FPFixed64(spacing) <= reference)
        factors.density = CPodFloatLerp((FPFixed64(spacing) / reference).ToCPodFloat(), CPodFloat(0.5), CPodFloat(1), 1);
    else
        factors.density = CPodFloatLerp((reference / FPFixed64(spacing)).ToCPodFloat(), CPodFloat(0.1), CPodFloat(0.5), 0);
    // Below 100 the density factor grows, by 1.25 at a range of 50 for example, but not above 1.
    if (range < 100)
        factors.density = std::min(
            CPodFloat(1), factors.density * CPodFloatLerp(CPodFloat(range) / 100, CPodFloat(1), CPodFloat(1.5), 1));

    // These values stand for a weapon without a burst: one round, one man.
    factors.menPerRound = CPodFloat(1);
    factors.suppressionPerRound = CPodFloat(1);
    const EstabWeapon* weapon = entry.weapon;
    const std::int32_t burst = weapon != nullptr ? weapon->GetBurstRadius(kEstabTableAntiPersonnel) : 0;
    if (burst == 0)
        return factors;
    const bool gun = weapon->GetWeaponType() == kEstabWeaponGun;
    const std::int64_t radius = (CPodFloat(burst) * (gun ? CPodFloat(0.5) : CPodFloat(0.75))).ToInt();
    const std::int64_t across = 2 * radius;
    const std::int64_t narrow = std::min(frontage, depth);
    const std::int64_t wide = std::max(frontage, depth);
    CPodFloat cover(1);
    // The part of the burst that falls on the footprint. For a target of 200 by 50, a burst 100
    // across covers 50 / 100 = 0.5 of its own width; one 300 across gives 50 / 300 times 200 /
    // 300, about 0.11.
    if (across > narrow)
        cover = Ratio64(narrow, across) * (across > wide ? Ratio64(wide, across) : CPodFloat(1));
    // With a radius of 50 the burst area is 7854, and a cover of 0.5 leaves 3927. On a footprint
    // of 10000 that is a share of about 0.39, so 30 men give nearly 12 men for each round.
    const std::int64_t burstArea = (FPFixed64(kPi) * FPFixed64(radius) * FPFixed64(radius)).ToInt();
    const std::int64_t reached = (FPFixed64(burstArea) * FPFixed64(cover)).ToInt();
    // The share of the area stays in 64 bits until the men multiply it: a
    // burst reaches a few hundredths of a wide target, which 12 fraction
    // bits would cut by a fraction of a man per hundred.
    // A target of no area: every man is within reach of the burst.
    const FPFixed64 share = area > 0 ? std::min(FPFixed64(1), FPFixed64(reached) / FPFixed64(area)) : FPFixed64(1);
    const std::int32_t men = group.exposedMen + group.openTopOccupants;
    const FPFixed64 perRound = FPFixed64(men) * share;
    // A burst counts for at least one man, however thin the target is.
    factors.menPerRound = std::max(CPodFloat(1), perRound.ToCPodFloat());
    factors.suppressionPerRound = factors.menPerRound * CPodFloat(10);
    return factors;
}

// Gives the chance that the weapons do not fire because too little would come of it. A hit chance
// of 0.05 with 60 shots from 10 weapons expects 0.3 hits a weapon; outside the effective range the
// chance to hold is then 0.7 times the temper and task factors.
CPodFloat ScenFireEvent::GetPersonnelHoldFireChance(const EstabWeapon& weapon, CPodFloat hitChance,
                                                    std::int32_t shots, std::int32_t range,
                                                    const ScenRealForce& firer, std::int32_t active)
{
    const CPodFloat perWeapon = CPodFloat::FromRatio(shots, std::max(active, 1));
    const CPodFloat expected = hitChance * std::max(CPodFloat(1), perWeapon);
    if (expected > CPodFloat(1))
        return CPodFloat();
    if (shots == 0)
        return CPodFloat(1);
    if (range < weapon.GetMinRange(kEstabTableAntiPersonnel))
        return CPodFloat(1);
    // Within the effective range, or within 10 for a weapon with a very short one, an expectation
    // above about 0.01 is enough to fire.
    if (range <= std::max(10, weapon.GetAntiPersonnelEffectiveRange(CPodFloat(0.75))) &&
        expected > CPodFloat::FromRaw(41))
        return CPodFloat();
    return (CPodFloat(1) - expected) * ScenFireEvent::GetHoldFireTemper(firer) *
           ScenFireEvent::GetHoldFireTaskFactor(firer);
}

// Scales the hit chance of small arms by range and leaves other weapons at 1. A rifle at 150 lies
// halfway between 0.3 and 0.2 and gets 0.25; below the first point and from the last one on, the
// end values hold.
CPodFloat ScenFireEvent::GetSmallArmsAccuracyFactor(const ScenFiringWeapon& entry, std::int32_t range)
{
    const EstabWeapon* weapon = entry.weapon;
    if (weapon == nullptr || weapon->GetWeaponType() != kEstabWeaponSmallArm)
        return CPodFloat(1);
    const std::array<PersonnelAccuracyPoint, 5>& points = weapon->MustDeployToFire() ? kDeployedAccuracy : kRifleAccuracy;
    if (range < points.front().range)
        return points.front().factor;
    if (range >= points.back().range)
        return points.back().factor;
    std::size_t j = 0;
    // The checks above leave a range between the first and last points, so a point j + 1 exists
    // when the loop ends.
    while (j + 1 < points.size() && points[j + 1].range <= range)
        ++j;
    const CPodFloat t = CPodFloat(range - points[j].range) / CPodFloat(points[j + 1].range - points[j].range);
    return CPodFloatLerp(t, points[j + 1].factor, points[j].factor, 1);
}

void ScenFireEvent::ChargePersonnelFire(ScenRealForce& firer, ScenFiringWeapon& entry, std::int32_t available,
                                        std::int32_t used, std::int32_t& animation, std::int32_t& shellCount,
                                        std::int32_t& shellKind)
{
    const EstabWeapon* weapon = entry.weapon;
    if (weapon == nullptr)
        return;
    // The groups' rounds are added up without regard to the stock, so the cap here keeps the
    // ammunition from going below 0.
    used = std::min(used, available);
    firer.SetAmmoQuantity(weapon->GetTableAmmo(kEstabTableAntiPersonnel), available - used);
    if (weapon->IsSingleShot())
        firer.SetEquipmentCount(weapon, std::max(0, available - used));
    RecordPersonnelRounds(entry, used, animation, shellCount, shellKind);
}

// Needs an entry with a weapon, since it is used without a check. The rounds noted here make a
// later pass over the list skip the entry.
void ScenFireEvent::RecordPersonnelRounds(ScenFiringWeapon& entry, std::int32_t used, std::int32_t& animation,
                                          std::int32_t& shellCount, std::int32_t& shellKind)
{
    entry.roundsFired = CPodFloat(used);
    ScenBombardEvent::TallyShells(*entry.weapon, used, shellKind, shellCount);
    animation = GetNextAnimationKind(animation, *entry.weapon);
}

// Each shot picks a man at random and then draws for the hit. A man hit twice counts once, so the
// result cannot exceed the number of men and concentrated fire brings less and less.
std::int32_t ScenFireEvent::CountCasualties(CPodFloat hitChance, std::int32_t shots, std::int32_t men)
{
    if (men <= 0 || shots <= 0)
        return 0;
    // One bit a man: constant work a shot, whatever the group's size.
    std::vector<std::uint64_t> hit((static_cast<std::size_t>(men) + 63) / 64, 0);
    std::int32_t count = 0;
    for (std::int32_t shot = 0; shot < shots; ++shot) {
        // The clamp keeps the index inside the bit field at either end of the draw. With 70 men
        // there are two words, and man 65 is bit 1 of the second.
        const auto man = static_cast<std::size_t>(std::clamp(RandomUpTo(men - 1), 0, men - 1));
        if (Random() < hitChance) {
            std::uint64_t& word = hit[man / 64];
            const std::uint64_t bit = std::uint64_t{1} << (man % 64);
            if ((word & bit) == 0) {
                word |= bit;
                ++count;
            }
        }
    }
    return count;
}

// Decides which weapon's animation is shown when several types fire. The current kind gives way
// only to the types listed for it, and a kind without a case stays. The range tests rely on the
// order of the weapon type values.
std::int32_t ScenFireEvent::GetNextAnimationKind(std::int32_t current, const EstabWeapon& weapon)
{
    const std::int32_t type = weapon.GetWeaponType();
    bool replaces = false;
    switch (current) {
    case 1:
        replaces = type >= kEstabWeaponRPG && type <= kEstabWeaponOther;
        break;
    case 2:
        replaces = type >= kEstabWeaponMortar && type <= kEstabWeaponOther;
        break;
    // Once a gun is shown, a later gun of another calibre does not replace it.
    case 3:
    case 5:
    case 6:
    case 7:
        replaces = type == kEstabWeaponRocketLauncher || type == kEstabWeaponOther;
        break;
    case 4:
        replaces = type >= kEstabWeaponGun && type <= kEstabWeaponOther;
        break;
    case 8:
        replaces = type == kEstabWeaponOther;
        break;
    default:
        break;
    }
    if (!replaces)
        return current;
    switch (type) {
    case kEstabWeaponRPG:
        return kAnimationRPG;
    case kEstabWeaponMortar:
        return kAnimationMortar;
    case kEstabWeaponGun: {
        const CPodFloat calibre = weapon.GetCalibre();
        if (calibre <= CPodFloat(50))
            return kAnimationLightGun;
        return calibre <= CPodFloat(88) ? kAnimationMediumGun : kAnimationHeavyGun;
    }
    case kEstabWeaponRocketLauncher:
        return kAnimationRocket;
    default:
        return kAnimationOther;
    }
}

// Runs the list of weapons against the three groups, or against a point if there is no target.
// Each band fires at the group with the same index, and losses are taken at once, so later weapons
// meet fewer men.
void ScenFireEvent::FireAtPersonnel(ScenRealForce& firer, std::int32_t sectorOfTarget, ScenFireTally& tally,
                                    std::vector<ScenFiringWeapon>& list, std::int32_t& shots,
                                    const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                                    CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout,
                                    std::int32_t& animation, std::int32_t& shellCount, std::int32_t& shellKind)
{
    ScenRealForce* target = GetTarget();
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const bool onMap = location != FPNullPoint && terrain != nullptr;
    const bool builtUp = onMap && terrain->IsBuiltUpArea(location, 0);
    const bool covered = onMap && terrain->IsCoveredArea(location, 0);
    const std::int32_t targetDeployment = tally.deployment;
    const CPodFloat targetSpeed = tally.moveRate;
    const CPodFloat quality = GetFirerQuality(firer);
    const CPodFloat posture = GetTargetPostureFactor(firer.GetDeployment(), firer.GetMoveRate());
    const GameDocument* document = GameDocument::GetCurrentGame();
    const bool reduceAccuracy = document != nullptr && document->GetReduceEstabWeaponAccuracies();

    // These three calls prepare what the loop reads: the groups' men, the order of the weapons and
    // the range to each group.
    SplitTargetIntoGroups(tally, GetPersonnelExposure(targetFactor, covered, ranges));
    PreparePersonnelWeapons(list, ranges.typical);
    SetGroupRanges(ranges);

    for (ScenFiringWeapon& entry : list) {
        const EstabWeapon* weapon = entry.weapon;
        if (weapon == nullptr)
            continue;
        const std::int32_t type = weapon->GetWeaponType();
        const CPodFloat close = GetCloseRangeFactor(firer, type);
        if (target != nullptr && tally.exposedMen == 0 && tally.openTopOccupants == 0)
            break;
        // A weapon that has already fired, for instance at vehicles, does not fire again at men.
        if (entry.roundsFired > CPodFloat())
            continue;
        const std::int32_t available = GetRoundsAvailable(entry, firer);
        if (available == 0)
            continue;
        ManWeapons(entry, shots);
        if (entry.activeCount == 0)
            continue;
        SplitWeaponsIntoBands(firer, sectorOfTarget, entry, ranges);
        if (entry.activeCount == 0)
            continue;

        std::int32_t used = 0;
        if (target != nullptr) {
            const CPodFloat ground =
                onMap ? terrain->GetEffectAt(0, location, target->GetDeployment(), target->GetFormation()) : CPodFloat(1);
            for (std::int32_t i = 0; i < kGroupCount; ++i) {
                const std::int32_t band = i == 0 ? entry.nearCount : i == 1 ? entry.middleCount : entry.farCount;
                if (band == 0)
                    continue;
                ScenFireTally& group = m_fireGroups[static_cast<std::size_t>(i)];
                const std::int32_t range = m_groupRanges[static_cast<std::size_t>(i)];
                const std::int32_t men = group.exposedMen + group.openTopOccupants;
                // Earlier weapons may have emptied this group while men remain in the others.
                if (men == 0)
                    continue;
                const std::int32_t rounds = GetRoundsAtGroup(i, men, firer, entry, quality);
                if (rounds == 0)
                    continue;
                const CPodFloat terrainFactor = GetPersonnelTerrainFactor(range, ground, builtUp);
                const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiPersonnel, range);
                const GroupFactors factors = GetGroupFactors(group, entry, range);
                // A moving target is harder to hit. For an undeployed one the factor falls from 1
                // at rest to 0.55 at a speed of 8 and 0.1 from 16 on.
                CPodFloat motion(1);
                if (targetDeployment == kScenDeploymentUndeployed)
                    motion = GetMotionFactor(targetSpeed, CPodFloat(0.1));
                else if (targetDeployment == kScenDeploymentTakingCover)
                    motion = CPodFloat(0.5);
                const CPodFloat visibility = GetVisibilityFactor(range, target->GetVisibilityRange());
                CPodFloat flank(1);
                if ((sectorOfFirer == 1 || sectorOfFirer == 2) && !covered && !builtUp && type == kEstabWeaponSmallArm)
                    flank = CPodFloatLerp(Random(), CPodFloat(1), CPodFloat(1.2), 0);
                // Fast fire is less accurate for each round: a rate of 4 gives 0.25, 17 gives
                // 0.175, and 30 or more gives 0.1. Rates below 4 keep 1.
                CPodFloat rateFactor(1);
                if (type == kEstabWeaponSmallArm) {
                    const CPodFloat rate = weapon->GetTableFactor(kEstabTableAntiPersonnel, entry.fireRateLevel);
                    if (rate >= CPodFloat(30))
                        rateFactor = CPodFloat(0.1);
                    else if (rate >= CPodFloat(4))
                        rateFactor = CPodFloatLerp((rate - CPodFloat(4)) / (CPodFloat(30) - CPodFloat(4)),
                                                   CPodFloat(0.1), CPodFloat(0.25), 1);
                }
                CPodFloat p = accuracy * flank * visibility * terrainFactor * quality * elevation * rout * close *
                              motion * posture * factors.density * rateFactor;
                p = std::min(CPodFloat(1), std::max(CPodFloat(), p));
                // Counts chances to hit a man and not rounds: 20 rounds that reach 3 men each make
                // 60. The 64-bit product keeps large values from overflowing.
                const std::int32_t groupShots = (FPFixed64(rounds) * FPFixed64(factors.menPerRound)).ToInt();
                const CPodFloat hold =
                    GetPersonnelHoldFireChance(*weapon, p, groupShots, range, firer, entry.activeCount);
                // Held fire leaves before the rounds are added to used, so it costs no ammunition.
                if (Random() < hold)
                    continue;
                used += rounds;
                // Applied after the decision to hold fire, so the lowered accuracy changes the
                // casualties but not the willingness to fire.
                if (reduceAccuracy)
                    p = p * GetSmallArmsAccuracyFactor(entry, range);
                // Splits the shots by numbers: with 30 men on foot and 10 riders, 100 shots become
                // 75 and 25. The riders are then hit at a fifth of the chance.
                const CPodFloat onFootShare = CPodFloat::FromRatio(group.exposedMen, men);
                const CPodFloat fired = factors.menPerRound * rounds;
                if (group.exposedMen > 0) {
                    const std::int32_t n = (fired * onFootShare).ToInt();
                    const std::int32_t c = CountCasualties(p, n, group.exposedMen);
                    TakeGroupLosses(*target, *weapon, c, group.exposedMen, tally.exposedMen, tally);
                }
                if (group.openTopOccupants > 0) {
                    const std::int32_t n = (fired * (CPodFloat(1) - onFootShare)).ToInt();
                    const std::int32_t c = CountCasualties(p * CPodFloat(0.2), n, group.openTopOccupants);
                    TakeGroupLosses(*target, *weapon, c, group.openTopOccupants, tally.openTopOccupants, tally);
                }
                CPodFloat suppression;
                const CPodFloat suppressChance = factors.density * factors.menPerRound;
                // Suppression is drawn for each round apart from the hits, so fire that hits
                // nobody can still raise the effect score.
                for (std::int32_t round = 0; round < rounds; ++round)
                    if (Random() < suppressChance)
                        suppression += factors.suppressionPerRound;
                tally.effectScore += suppression.ToInt();
            }
        } else if (IsTargetEmpty()) {
            // Fire at a point: only the rounds and their suppressive effect.
            const std::int32_t k = GetRoundsAtGroup(kAreaFireGroup, kAreaFireMen, firer, entry, quality);
            // Fire at a point is capped by the stock here, because no group loop has run and the
            // rounds go straight into the score.
            const std::int32_t rounds = std::min(available - used, k);
            used += rounds;
            const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiPersonnel, ranges.typical);
            const CPodFloat threshold = type == kEstabWeaponRPG ? CPodFloat(0.2) : CPodFloat(0.1);
            // A weapon of poor accuracy at the typical range mostly does not fire at a point;
            // leaving here charges no ammunition and does not touch the engaged flag.
            if (accuracy < threshold && Random() <= CPodFloat(0.8))
                continue;
            tally.effectScore += RandomRound(CPodFloat(rounds) * CPodFloat(1));
            used = rounds;
        }

        // Only the last entry reaching here decides the flag.
        tally.personnelEngaged = false;
        if (used == 0)
            continue;
        tally.personnelEngaged = true;
        // Charged once for all groups together, from the stock read before the first of them.
        ChargePersonnelFire(firer, entry, available, used, animation, shellCount, shellKind);
    }
}
