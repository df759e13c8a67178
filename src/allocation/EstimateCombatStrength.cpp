/*
 * Rates one side against another in fixed-point steps: whole figures are held to the CPodFloat
 * range, turned into a power ratio, and that ratio is then adjusted for numbers of elements and
 * for quality. The group functions take their own side from group values and the enemy from
 * strength counts, while the force-list function sums both sides into counts first and compares
 * those. Counters are read by position throughout. EstimateLocalThreatDensity stands apart from
 * this chain and rates a point on the map for one force.
 */
#include "allocation/EstimateCombatStrength.h"

#include "estab/EstabForce.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// The counters of a strength count, in their stored order.
constexpr std::size_t kStrengthNearAntiPersonnel = 0;
constexpr std::size_t kStrengthFarAntiArmour = 2;
constexpr std::size_t kStrengthArmour = 3;
constexpr std::size_t kStrengthPersonnel = 8;
constexpr std::size_t kStrengthElements = 9;

constexpr std::int32_t kStrengthFireRow = 1;
constexpr std::int32_t kStrengthNearRange = 100;
constexpr std::int32_t kStrengthFarRange = 500;
// With 12 fraction bits the raw form is 524287 * 4096 = 2147479552, just inside a signed 32-bit
// integer; the next whole number would wrap to a negative value.
constexpr std::int32_t kStrengthLargestWhole = 524287;
constexpr std::int32_t kStrengthThreatEffect = 0;
constexpr std::int32_t kStrengthThreatMinimumMen = 100;

// The ratio given when the enemy has no power, not an upper limit: power 300 against 10 still
// gives 30. EstimateCountsStrength also uses it as its lowest element ratio when both sides have
// elements.
const CPodFloat kStrengthNoOpposition = CPodFloat(20);
const CPodFloat kStrengthStrengthFloor = CPodFloat(0.05);

// A whole number as a CPodFloat, held at the largest whole value it can take.
CPodFloat StrengthWhole(std::int64_t n)
{
    return CPodFloat(static_cast<int>(std::clamp<std::int64_t>(n, -kStrengthLargestWhole, kStrengthLargestWhole)));
}

// a + b held to the fixed-point range instead of wrapping.
CPodFloat StrengthPlus(CPodFloat a, CPodFloat b)
{
    // The sum is formed in 64 bits because two large raw values would overflow before the clamp
    // could act.
    const std::int64_t raw = std::int64_t{a.GetRaw()} + b.GetRaw();
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::clamp<std::int64_t>(raw, -INT32_MAX, INT32_MAX)));
}

CPodFloat StrengthCount(const ScenStrengthCounts& counts, std::size_t counter)
{
    return StrengthWhole(counts.counters[counter]);
}

// Step 8 of every ratio: own power p against the enemy's q.
CPodFloat StrengthPowerRatio(CPodFloat p, CPodFloat q)
{
    // Testing q first keeps the division below from ever meeting a zero or negative divisor.
    // Powers 300 and 150 give 2, while no power against 150 gives 0.01.
    if (q <= CPodFloat())
        return p > CPodFloat() ? kStrengthNoOpposition : CPodFloat(1);
    return p <= CPodFloat() ? CPodFloat(0.01) : p / q;
}

// The group's men, vehicles and rated men at its share (men at least 1).
struct StrengthOwnElements
{
    std::int32_t men = 1;
    std::int32_t afvs = 0;
    std::int32_t others = 0;
    std::int32_t rated = 0;
};

StrengthOwnElements StrengthScaleOwnElements(const ScenForceGroupValues& values, CPodFloat share)
{
    StrengthOwnElements own;
    // The men are raised to 1 before the conversion to an integer, since callers divide the rated
    // men by them: 40 men at a share of 0.01 would otherwise come to 0.
    own.men = std::max(CPodFloat(1), StrengthWhole(values.personnel) * share).ToInt();
    own.afvs = (StrengthWhole(values.afvCount) * share).ToInt();
    own.others = (StrengthWhole(values.otherVehicleCount) * share).ToInt();
    own.rated = (StrengthWhole(values.thirdRating) * share).ToInt();
    return own;
}

// 30 % of the group at its share, as counts: the enemy a group assumes when
// it knows of none and is small enough.
ScenStrengthCounts StrengthThirtyPercentOf(const ScenForceGroupValues& values, CPodFloat share)
{
    // Every counter is scaled by the same factor, so the assumed enemy keeps the group's own mix
    // of fire, armour and men, apart from rounding. At a share of 0.5 the factor is about 0.15.
    const CPodFloat scale = share * CPodFloat(0.3);
    auto part = [scale](std::int64_t n) { return (StrengthWhole(n) * scale).ToInt(); };
    return ScenStrengthCounts(part(values.GetAntiPersonnelValue(kStrengthFireRow, kStrengthNearRange)),
                              part(values.GetAntiArmourValue(kStrengthFireRow, kStrengthNearRange)),
                              part(values.GetAntiArmourValue(kStrengthFireRow, kStrengthFarRange)), part(values.armour),
                              part(values.infantryRating), part(values.afvCount), part(values.otherVehicleCount),
                              part(values.heavyWeaponCount), part(values.personnel), part(values.GetElementCount()));
}
} // namespace

// Example at full shares and quality 0.5: direct and indirect fire of 400 gives p 200, far
// anti-armour fire of 100 gives a 50, and armour of 60 gives r 30. An enemy with near fire 100,
// 500 men, far anti-armour fire 20 and armour 40 has q 150, b 20 and s 40. Own armour exceeds b by
// 10, so p becomes 210; enemy armour stays below a and adds nothing. The result is 210 / 150 =
// 1.4.
CPodFloat EstimateForceRatio(const ScenForceGroupValues& values, const ScenStrengthCounts& counts, CPodFloat ownShare,
                             CPodFloat enemyShare)
{
    // The group's quality (the mean of cohesion, freshness, morale,
    // experience and training) scales everything it fields.
    const CPodFloat k = values.quality;
    CPodFloat p = StrengthWhole(std::int64_t{values.GetAntiPersonnelValue(kStrengthFireRow, kStrengthNearRange)} +
                                values.indirectRange) *
                  k * ownShare;
    const CPodFloat a = StrengthWhole(values.GetAntiArmourValue(kStrengthFireRow, kStrengthFarRange)) * k * ownShare;
    const CPodFloat r = StrengthWhole(values.armour) * k * ownShare;
    CPodFloat q = StrengthPlus(StrengthCount(counts, kStrengthNearAntiPersonnel) * enemyShare,
                               (StrengthCount(counts, kStrengthPersonnel) * enemyShare) / 10);
    const CPodFloat b = StrengthCount(counts, kStrengthFarAntiArmour) * enemyShare;
    const CPodFloat s = StrengthCount(counts, kStrengthArmour) * enemyShare;
    // Armour the other side cannot stop counts as anti-personnel power.
    p = StrengthPlus(p, std::max(CPodFloat(), r - b));
    q = StrengthPlus(q, std::max(CPodFloat(), s - a));
    return StrengthPowerRatio(p, q);
}

// Counts carry no quality or indirect range, so neither enters here. Both sides go through the
// same formula, and swapping a and b inverts the result apart from rounding and the cases where a
// side has no power.
CPodFloat EstimateCountsRatio(const ScenStrengthCounts& a, const ScenStrengthCounts& b)
{
    CPodFloat pa =
        StrengthPlus(StrengthCount(a, kStrengthNearAntiPersonnel), StrengthCount(a, kStrengthPersonnel) / 10);
    CPodFloat pb =
        StrengthPlus(StrengthCount(b, kStrengthNearAntiPersonnel), StrengthCount(b, kStrengthPersonnel) / 10);
    pa = StrengthPlus(
        pa, std::max(CPodFloat(), StrengthCount(a, kStrengthArmour) - StrengthCount(b, kStrengthFarAntiArmour)));
    pb = StrengthPlus(
        pb, std::max(CPodFloat(), StrengthCount(b, kStrengthArmour) - StrengthCount(a, kStrengthFarAntiArmour)));
    return StrengthPowerRatio(pa, pb);
}

// Within the limits on the spread, ratio times the root of elementRatio / ratio is the geometric
// mean of the two: ratio 1 with four times the elements gives 2, and ratio 4 with equal elements
// also gives 2.
CPodFloat CombineStrengthFactors(CPodFloat ratio, CPodFloat elementRatio, CPodFloat quality)
{
    // Keeps the division below from a zero divisor. A very small power over a very large one can
    // round to 0 in fixed point, so this case can arise even though StrengthPowerRatio gives 0.01
    // for no power.
    if (ratio <= CPodFloat())
        return CPodFloat(0.001);
    CPodFloat spread = CPodFloatSqrt(elementRatio / ratio);
    // Past a sixteenfold gap, numbers of elements have no further effect: ratio 1 with 100 times
    // the elements gets a spread of 4, not 10.
    Clamp(CPodFloat(0.25), spread, CPodFloat(4));
    CPodFloat drill(1);
    // A quality of 0 means none was supplied and leaves the factor at 1, which
    // EstimateCountsStrength relies on. A quality of 0.2 also gives 1, halfway between 0.75 and
    // 1.25.
    if (quality > CPodFloat())
        drill = CPodFloatLerp(quality * CPodFloat(2.5), CPodFloat(0.75), CPodFloat(1.25), 0);
    return std::max(kStrengthStrengthFloor, ratio * spread * drill);
}

CPodFloat EstimateCombatStrength(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                 CPodFloat ownShare, CPodFloat enemyShare)
{
    const CPodFloat enemyElements = StrengthCount(counts, kStrengthElements) * enemyShare;
    // Tested as an integer, so one element at a share of 0.25 counts as no enemy. Past this point
    // the divisor of the element ratio is above zero.
    if (enemyElements.ToInt() <= 0)
        return kStrengthNoOpposition;
    const CPodFloat ratio = EstimateForceRatio(values, counts, ownShare, enemyShare);
    const StrengthOwnElements own = StrengthScaleOwnElements(values, ownShare);
    const CPodFloat elementRatio = StrengthWhole(std::int64_t{own.men} + own.afvs + own.others) / enemyElements;
    const CPodFloat quality = CPodFloat::FromRatio(own.rated, own.men);
    return std::max(kStrengthStrengthFloor, CombineStrengthFactors(ratio, elementRatio, quality));
}

// Follows the same steps as EstimateCombatStrength but has no early result of 20: a group that
// knows of no enemy is rated against a made-up one, so an empty picture does not by itself read as
// a walkover.
CPodFloat AssessStrengthAgainstCounts(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                      CPodFloat ownShare, CPodFloat enemyShare)
{
    ScenStrengthCounts enemy = counts;
    if ((StrengthCount(counts, kStrengthElements) * enemyShare).ToInt() <= 0) {
        const CPodFloat thirty = StrengthWhole(values.GetElementCount()) * CPodFloat(0.3);
        // Picks the smaller of the two assumptions, so a large group faces the default enemy and a
        // small one faces a likeness of itself.
        if (thirty > StrengthCount(kDefaultStrengthCounts, kStrengthElements) * enemyShare)
            enemy = kDefaultStrengthCounts;
        else
            enemy = StrengthThirtyPercentOf(values, ownShare);
    }
    const CPodFloat ratio = EstimateForceRatio(values, enemy, ownShare, enemyShare);
    const StrengthOwnElements own = StrengthScaleOwnElements(values, ownShare);
    // The assumed counts may themselves come to less than one element, for instance for a tiny
    // group, so the divisor is held at 1.
    const CPodFloat enemyElements = std::max(CPodFloat(1), StrengthCount(enemy, kStrengthElements) * enemyShare);
    const CPodFloat elementRatio = StrengthWhole(std::int64_t{own.men} + own.afvs + own.others) / enemyElements;
    const CPodFloat quality = CPodFloat::FromRatio(own.rated, own.men);
    return std::max(kStrengthStrengthFloor, CombineStrengthFactors(ratio, elementRatio, quality));
}

// When both sides have elements, the element ratio is at least 20, which gives the full spread of
// 4 up to a power ratio of 1.25. A ratio of 5 gets a spread of 2 and scores 10. Two sets of zero
// counts have ratio 1 and element ratio 1, and score 1.
CPodFloat EstimateCountsStrength(const ScenStrengthCounts& a, const ScenStrengthCounts& b)
{
    const CPodFloat ratio = EstimateCountsRatio(a, b);
    const std::int32_t aElements = a.counters[kStrengthElements];
    const std::int32_t bElements = b.counters[kStrengthElements];
    CPodFloat elements(1);
    if (bElements > 0) {
        if (aElements > 0) {
            // Elements without men (vehicles or guns counted alone) would
            // divide by nothing: they count as the weakest such enemy does.
            const std::int32_t bMen = b.counters[kStrengthPersonnel];
            const CPodFloat men =
                bMen > 0 ? StrengthWhole(a.counters[kStrengthPersonnel]) / StrengthWhole(bMen) : kStrengthNoOpposition;
            elements = std::max(kStrengthNoOpposition, men);
        } else {
            elements = CPodFloat(0.01);
        }
    } else if (aElements > 0) {
        elements = std::max(kStrengthNoOpposition, StrengthWhole(aElements));
    }
    return std::max(kStrengthStrengthFloor, CombineStrengthFactors(ratio, elements, CPodFloat()));
}

void AddForceStrengthCounts(ScenStrengthCounts& counts, const ScenRealForce& force)
{
    // The argument order is the counter order that the position constants at the top rely on, and
    // StrengthThirtyPercentOf builds its counts in the same order. Change them together, or armour
    // could be read as fire.
    counts.Add(ScenStrengthCounts(force.GetAPerFirepower(kStrengthFireRow, kStrengthNearRange),
                                  force.GetAArmFirepower(kStrengthFireRow, kStrengthNearRange),
                                  force.GetAArmFirepower(kStrengthFireRow, kStrengthFarRange), force.GetAFVArmour(),
                                  force.GetScaledEstabRating(), force.GetAFVCount(), force.GetOtherVehicleCount(),
                                  force.GetHeavyWeaponCount(), force.GetPersonnel(), force.GetElementCount()));
}

CPodFloat EstimateForceListsStrength(const std::vector<ScenRealForce*>& own, const std::vector<ScenRealForce*>& enemy)
{
    ScenStrengthCounts ownCounts;
    ScenStrengthCounts enemyCounts;
    for (const ScenRealForce* force : own)
        if (force != nullptr)
            AddForceStrengthCounts(ownCounts, *force);
    for (const ScenRealForce* force : enemy)
        if (force != nullptr)
            AddForceStrengthCounts(enemyCounts, *force);
    return std::max(kStrengthStrengthFloor, EstimateCountsStrength(ownCounts, enemyCounts));
}

// The divisor is never below 100 men, so a small force does not look endangered merely for being
// small: a protected value of 50 gives 0.5 for 40 men and 0.125 for 400.
CPodFloat EstimateLocalThreatDensity(const FPPoint<std::int32_t>& point, const ScenRealForce& force)
{
    CPodFloat protection(1);
    const EstabForce* estab = force.GetEstab();
    // Without a terrain table the value stands unscaled, and a force without an establishment is
    // looked up as infantry.
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        protection = terrain->GetEffectAt(kStrengthThreatEffect, point, force.GetDeployment(),
                                          estab != nullptr ? estab->GetArm() : kEstabArmInfantry);
    const std::int32_t value = (StrengthWhole(EstimateForceLocalValue(point, force)) * protection).ToInt();
    CPodFloat density = StrengthWhole(value) / StrengthWhole(std::max(kStrengthThreatMinimumMen, force.GetPersonnel()));
    Clamp(CPodFloat(0), density, CPodFloat(1));
    return density;
}
