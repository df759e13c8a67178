// The fire of a file's fire step at the target's men on foot.

#include "combat/ScenFireResolutionEvent.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/GetTargetPostureFactor.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// Added to the two footprints' radius in ResolveFireAtPersonnel; a target no farther off than that
// sum earns the 1.2 closeness bonus.
constexpr std::int32_t kResolutionCloseMargin = 25;
constexpr std::int32_t kResolutionDenseSpacing = 400;
// Raw values count 4096ths: 12868 / 4096 is 3.1416, and the 2744 of the next constant is 0.67.
constexpr CPodFloat kResolutionPi = CPodFloat::FromRaw(12868);
constexpr CPodFloat kResolutionDropChance = CPodFloat::FromRaw(2744);
constexpr CPodFloat kResolutionAreaDropChance = CPodFloat(0.8);
constexpr std::int32_t kResolutionPersonnelLossCause = 0;

// The share of hits that kill by range: up to the range, the factor
// (before the 0.075 they all share).
struct ResolutionKillBand
{
    std::int32_t upTo;
    CPodFloat factor;
};
// Must stay sorted by rising range, because GetKillFactor takes the first band whose limit is not
// exceeded.
constexpr std::array<ResolutionKillBand, 4> kResolutionKillBands{
    {{100, CPodFloat(0.25)}, {300, CPodFloat(0.2)}, {500, CPodFloat(0.15)}, {1000, CPodFloat(0.1)}}};
constexpr CPodFloat kResolutionFarKillFactor = CPodFloat(0.05);

std::int32_t ResolutionClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Splits an entry's weapons into roughly a quarter near, a quarter far and the rest in the middle,
// then empties the bands its reach falls short of. Eight weapons give 2, 4 and 2; if the reach
// covers the typical but not the farthest range, 2, 4 and 0 remain. Weapons cut this way are not
// moved to a nearer band, so the total may be below count.
ScenFireResolutionEvent::Bands ScenFireResolutionEvent::SplitIntoBands(std::int32_t count,
                                                                        std::int32_t personnelRange,
                                                                        const ScenFireRanges& ranges)
{
    Bands bands;
    bands.nearCount = RandomRound(CPodFloat(0.25) * count);
    const std::int32_t x = RandomRound(CPodFloat(0.25) * count);
    // The cap keeps the middle count from going negative: with a count of 1 both roundings may
    // come to 1, and the far band then gets 0.
    bands.farCount = std::min(count - bands.nearCount, x);
    bands.middleCount = count - bands.nearCount - bands.farCount;
    if (personnelRange < ranges.farthest)
        bands.farCount = 0;
    if (personnelRange < ranges.typical)
        bands.middleCount = 0;
    if (personnelRange < ranges.nearest)
        bands.nearCount = 0;
    return bands;
}

// Full effect up to a spacing of 400, then falling towards a quarter as men stand farther apart. A
// spacing of 800 gives the ratio 0.5 and so 0.25 + 0.5 * 0.75 = 0.625.
CPodFloat ScenFireResolutionEvent::GetDensityFactor(std::int32_t spacing)
{
    if (spacing <= kResolutionDenseSpacing)
        return CPodFloat(1);
    const CPodFloat ratio = (FPFixed64(kResolutionDenseSpacing) / FPFixed64(spacing)).ToCPodFloat();
    return CPodFloatLerp(ratio, CPodFloat(0.25), CPodFloat(1), 0);
}

// Area of a circle of three quarters of the burst radius, divided by the area each man has. Radius
// 20 becomes 15, the area is about 706, and at a spacing of 100 some 7 men are inside. The result
// is never below one man, also when the radius shrinks to 0.
CPodFloat ScenFireResolutionEvent::GetMenPerBurst(std::int32_t burstRadius, std::int32_t spacing)
{
    const std::int32_t radius = (CPodFloat(burstRadius) * CPodFloat(0.75)).ToInt();
    if (radius == 0)
        return CPodFloat(1);
    const std::int64_t area = (FPFixed64(radius) * FPFixed64(radius) * FPFixed64(kResolutionPi)).ToInt();
    const CPodFloat men = (FPFixed64(area) / FPFixed64(std::max(spacing, 1))).ToCPodFloat();
    return std::max(CPodFloat(1), men);
}

CPodFloat ScenFireResolutionEvent::GetDropThreshold(std::int32_t weaponType, CPodFloat rate, std::int32_t range)
{
    if (range <= 10)
        return CPodFloat();
    CPodFloat threshold = weaponType == kEstabWeaponRPG ? CPodFloat(0.2) : CPodFloat(0.05);
    if (rate > CPodFloat(1))
        threshold = CPodFloat(0.025);
    return range < 50 ? threshold / 2 : threshold;
}

// Limits are inclusive: range 300 gives 0.075 * 0.2 = 0.015, range 301 already 0.075 * 0.15.
// Beyond 1000 the far factor applies.
CPodFloat ScenFireResolutionEvent::GetKillFactor(std::int32_t range)
{
    for (const ResolutionKillBand& band : kResolutionKillBands)
        if (range <= band.upTo)
            return CPodFloat(0.075) * band.factor;
    return CPodFloat(0.075) * kResolutionFarKillFactor;
}

// Goes through the entries in list order, each taking its crews out of shots, which is shared with
// the caller and counts men still free to fire. Rounds, ammunition and score are booked entry by
// entry, while kills are only summed and applied to the target once at the end.
void ScenFireResolutionEvent::ResolveFireAtPersonnel(ScenRealForce& firer, ScenFireTally& tally,
                                                     std::vector<ScenFiringWeapon>& list, std::int32_t& shots,
                                                     const ScenFireRanges& ranges, CPodFloat targetFactor,
                                                     CPodFloat height, std::int32_t& animation,
                                                     std::int32_t& shellCount, std::int32_t& shellKind)
{
    ScenRealForce* target = GetTarget();
    // A target that does not resolve leaves the null point, which switches off the map lookups and
    // the closeness bonus below.
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const bool onMap = location != FPNullPoint && terrain != nullptr;
    const bool builtUp = onMap && terrain->IsBuiltUpArea(location, 0);
    const std::int32_t targetDeployment = target != nullptr ? target->GetDeployment() : 0;
    const CPodFloat efficiency = firer.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
    const CPodFloat posture = GetTargetPostureFactor(firer.GetDeployment(), firer.GetMoveRate());
    // Every weapon fires better at a target within both footprints and 25 m.
    CPodFloat close(1);
    if (location != FPNullPoint &&
        !location.IsFartherThan(firer.GetLocation(),
                                ScenFireEvent::GetFootprintRadius(firer, target) + kResolutionCloseMargin))
        close = CPodFloat(1.2);
    // Near, middle, far: the same order as shares below, since one index reads both.
    const std::array<std::int32_t, 3> bandRanges{ranges.nearest, ranges.typical, ranges.farthest};
    // Men within one round's burst, carried on from entry to entry.
    CPodFloat menPerRound;
    std::int64_t killed = 0;

    for (ScenFiringWeapon& entry : list) {
        const EstabWeapon* weapon = entry.weapon;
        // An entry that already has rounds fired in this step is passed over.
        if (weapon == nullptr || entry.roundsFired != CPodFloat())
            continue;
        const std::int32_t type = weapon->GetWeaponType();
        const Bands bands = SplitIntoBands(entry.count, entry.personnelRange, ranges);
        // Zero when even the nearest range is out of reach; leaving here also keeps the divisions
        // by count below from dividing by zero.
        std::int32_t count = bands.Total();
        if (count <= 0)
            continue;
        // Taken from the full count, before crews and reliability reduce it, so these stay
        // fractions that spread whatever rounds the entry finally fires.
        const std::array<CPodFloat, 3> shares{CPodFloat::FromRatio(bands.nearCount, count),
                                             CPodFloat::FromRatio(bands.middleCount, count),
                                             CPodFloat::FromRatio(bands.farCount, count)};
        const std::int32_t crew = weapon->GetCrew();
        // Five weapons with a crew of 3 need 15 men. With only 10 left, 10 / 3 = 3.33 is rounded
        // to the number that fire, and the budget drops to zero. A weapon without crew needs
        // nobody and can still fire then.
        const std::int64_t need = std::int64_t{crew} * count;
        if (shots < need) {
            count = crew > 0 ? RandomRound(CPodFloat::FromRatio(shots, crew)) : 0;
            shots = 0;
        } else {
            // The cast fits because need is no larger than shots in this branch.
            shots -= static_cast<std::int32_t>(need);
        }
        if (count <= 0)
            continue;
        const EstabAmmo* ammo = weapon->GetTableAmmo(kEstabTableAntiPersonnel);
        if (ammo == nullptr)
            continue;
        const std::int32_t available = firer.GetAmmoQuantity(ammo);
        if (available == 0)
            continue;
        const std::int32_t working = RandomRound(weapon->GetReliability() * count);
        if (working < 1)
            continue;
        const std::int32_t level = ChooseRateOfFire(GetTask(), kEstabTableAntiPersonnel, weapon, working, target, location);
        const CPodFloat rate = weapon->GetTableFactor(kEstabTableAntiPersonnel, level);
        // A hand-held anti-tank weapon is no weapon against men in the open.
        const CPodFloat share =
            type == kEstabWeaponRPG && targetDeployment < kScenDeploymentDugIn ? CPodFloat(0.01) : CPodFloat(1);
        // Rate 2 with 5 working weapons at efficiency 1 gives 2 * 5 * 1.2 = 12 rounds; the 0.01
        // share turns that into 0.12, so such an entry seldom fires.
        std::int32_t rounds = RandomRound(((rate * working) * efficiency) * CPodFloat(1.2) * share);

        // A target that is named but no longer resolves takes neither branch: the rounds are still
        // charged below, but menPerRound stays zero and nobody is killed.
        if (rounds != 0 && target != nullptr) {
            const CPodFloat ground =
                onMap ? terrain->GetEffectAt(0, location, target->GetDeployment(), target->GetFormation())
                      : CPodFloat(1);
            // Ground per exposed man: 200 by 300 with 75 men is 800. The product is 64 bits wide
            // against overflow, and both the men and the result are held at 1 or more.
            const std::int64_t area = std::int64_t{target->GetDepth()} * target->GetFrontage();
            const std::int32_t spacing =
                ResolutionClampToInt32(std::max<std::int64_t>(1, area / std::max(tally.exposedMen, 1)));
            const CPodFloat density = GetDensityFactor(spacing);
            menPerRound = GetMenPerBurst(weapon->GetBurstRadius(kEstabTableAntiPersonnel), spacing);
            const std::int32_t visibility = target->GetVisibilityRange();
            for (std::size_t band = 0; band < bandRanges.size(); ++band) {
                const std::int32_t range = bandRanges[band];
                const CPodFloat cover = ScenFireEvent::GetPersonnelTerrainFactor(range, ground, builtUp);
                const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiPersonnel, range);
                const CPodFloat sight = ScenFireEvent::GetVisibilityFactor(range, visibility);
                CPodFloat p = accuracy * sight * posture * GetWeight() * density * cover * efficiency * targetFactor *
                              height * close;
                // Keeps the product of factors a probability, whatever bonuses have gone in.
                p = std::min(CPodFloat(1), std::max(CPodFloat(), p));
                // Shifts the band's rounds by up to 15 percent either way: a quarter of 12 rounds
                // is 3, fired as 2.55 to 3.45.
                const CPodFloat spread = CPodFloatLerp(Random(), CPodFloat(-0.15), CPodFloat(0.15), 0);
                const CPodFloat fired = (shares[band] * rounds) * (CPodFloat(1) + spread);
                // A poor chance may drop the band's fire, and with it the
                // entry's rounds: the later bands fire nothing.
                if (p < GetDropThreshold(type, rate, range) && Random() <= kResolutionDropChance) {
                    rounds = 0;
                    // The remaining bands still run and make their random draws, but with rounds
                    // at zero their fired is zero too.
                    continue;
                }
                p = p * GetKillFactor(range);
                // A chance of 0.5 at range 300 becomes 0.0075 with the kill factor; 100 rounds at
                // 4 men each then add about 3 kills.
                killed += RandomRound((p * fired) * menPerRound);
            }
        } else if (rounds != 0 && IsTargetEmpty()) {
            // Fire into the area: only the rounds count.
            menPerRound = CPodFloat(1);
            // With no target to measure, the typical range stands for all three bands. An entry
            // whose accuracy there is below the threshold gives up its fire in about four cases of
            // five.
            const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiPersonnel, ranges.typical);
            const CPodFloat threshold = type == kEstabWeaponRPG ? CPodFloat(0.2) : CPodFloat(0.1);
            if (accuracy < threshold && Random() <= kResolutionAreaDropChance)
                rounds = 0;
        }
        if (rounds == 0)
            continue;

        rounds = std::min(rounds, available);
        ScenFireEvent::ChargeRounds(firer, *weapon, ammo, rounds);
        ScenFireEvent::RecordPersonnelRounds(entry, rounds, animation, shellCount, shellKind);
        tally.effectScore = ResolutionClampToInt32(std::int64_t{tally.effectScore} +
                                                   RandomRound(menPerRound * rounds));
        tally.personnelEngaged = true;
    }

    // Every entry's kills in one booking, at most the men on foot counted
    // before the fire.
    if (killed == 0 || target == nullptr)
        return;
    // With 12 kills summed, 9 men exposed and 30 on strength, 9 are lost. Several entries may
    // together count more kills than there are men, so the limit has to be applied to the sum.
    const std::int32_t lost = ResolutionClampToInt32(
        std::max<std::int64_t>(0, std::min<std::int64_t>({std::int64_t{target->GetPersonnel()},
                                                          std::int64_t{tally.exposedMen}, killed})));
    target->ApplyPersonnelLosses(lost, kResolutionPersonnelLossCause);
    tally.casualties += lost;
    target->ApplyCrewCasualties(lost);
}
