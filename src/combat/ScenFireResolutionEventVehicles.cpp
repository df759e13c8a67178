// The fire of a file's fire step at the target's fighting vehicles.

#include "combat/ScenFireResolutionEvent.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/GetTargetPostureFactor.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
constexpr std::int32_t kResolutionFaceFront = 0;
constexpr std::int32_t kResolutionFaceSide = 1;
constexpr std::int32_t kResolutionFaceRear = 2;
constexpr std::int32_t kResolutionCloseRange = 25;

// The face hit by a draw: at or below the first threshold the first face,
// at or below the second the side, else the last face.
struct ResolutionFaceRule
{
    CPodFloat first;
    CPodFloat side;
    std::int32_t firstFace;
    std::int32_t lastFace;
};
// Indexed by the firer's sector, 0 to 3, with thresholds in 4096ths. Sector 0 hits the rear in 1
// percent of draws, the side in 24 and the front in 75. Sectors 1 and 2 give 5, 70 and 25. Sector
// 3 starts from the front instead: 10 percent front, 40 side, 50 rear.
constexpr std::array<ResolutionFaceRule, 4> kResolutionFaceRules{{
    {CPodFloat::FromRaw(41), CPodFloat::FromRaw(1024), kResolutionFaceRear, kResolutionFaceFront},
    {CPodFloat::FromRaw(205), CPodFloat::FromRaw(3072), kResolutionFaceRear, kResolutionFaceFront},
    {CPodFloat::FromRaw(205), CPodFloat::FromRaw(3072), kResolutionFaceRear, kResolutionFaceFront},
    {CPodFloat::FromRaw(410), CPodFloat::FromRaw(2048), kResolutionFaceFront, kResolutionFaceRear},
}};
// Replaces the sector's rule at close range: 15 percent rear, 50 side, 35 front.
constexpr ResolutionFaceRule kResolutionCloseFaceRule{CPodFloat::FromRaw(614), CPodFloat::FromRaw(2662),
                                                      kResolutionFaceRear, kResolutionFaceFront};

constexpr CPodFloat kResolutionSilhouette = CPodFloat(8);
// 2744 / 4096, so a poor shot is held about two times in three.
constexpr CPodFloat kResolutionHoldFireChance = CPodFloat::FromRaw(2744);
constexpr std::int32_t kResolutionScorePerRound = 20;
constexpr std::int32_t kResolutionRPGKillCause = 6;
constexpr std::int32_t kResolutionOtherKillCause = 1;

// Range bands of the accuracy of weapons other than hand-held anti-tank
// ones: above the range, the factor (before the 0.2 they all share).
struct ResolutionRangeBand
{
    std::int32_t above;
    CPodFloat factor;
};
// Must stay sorted from the longest range down, because GetRangeAccuracy takes the first band
// whose limit is exceeded.
constexpr std::array<ResolutionRangeBand, 6> kResolutionRangeBands{{{2000, CPodFloat(0.6)},
                                                                  {1500, CPodFloat(0.7)},
                                                                  {1000, CPodFloat(0.8)},
                                                                  {500, CPodFloat(0.9)},
                                                                  {100, CPodFloat(1)},
                                                                  {10, CPodFloat(1.1)}}};
constexpr CPodFloat kResolutionPointBlankAccuracy = CPodFloat(1.2);

// Adds in 64 bits and clamps, so a large score stops at the limit instead of wrapping round.
std::int32_t ResolutionAddScore(std::int32_t score, std::int64_t points)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{score} + points,
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Only the draw is made here; GetHitFace gives the same face for the same draw.
std::int32_t ScenFireResolutionEvent::DrawHitFacing(std::int32_t sectorOfFirer, std::int32_t range)
{
    return GetHitFace(Random(), sectorOfFirer, range);
}

// The sector counts only from range 25 on and is clamped to 0 to 3 so that it cannot index outside
// the table. A draw of 0.4 gives the front for sector 0, where the side ends at 0.25, but the side
// for sector 3, where it ends at 0.5.
std::int32_t ScenFireResolutionEvent::GetHitFace(CPodFloat r, std::int32_t sectorOfFirer, std::int32_t range)
{
    const ResolutionFaceRule& rule = range < kResolutionCloseRange
                                         ? kResolutionCloseFaceRule
                                         : kResolutionFaceRules[static_cast<std::size_t>(std::clamp(sectorOfFirer, 0, 3))];
    if (r <= rule.first)
        return rule.firstFace;
    if (r <= rule.side)
        return kResolutionFaceSide;
    return rule.lastFace;
}

CPodFloat ScenFireResolutionEvent::GetSizeFactor(const EstabEquipmentSize& size, std::int32_t face)
{
    return ScenFireEvent::GetSilhouetteFactor(size, face, kResolutionSilhouette, kResolutionSilhouette);
}

CPodFloat ScenFireResolutionEvent::GetTerrainHitFactor(CPodFloat effect, std::int32_t range, bool builtUp)
{
    return ScenFireEvent::RaiseAtCloseRange(effect, range, builtUp);
}

// Limits are exclusive: range 1500 falls into the band above 1000 and gives 0.2 * 0.8 = 0.16, and
// range 10 or less gives 0.24. An RPG is not reduced by range here.
CPodFloat ScenFireResolutionEvent::GetRangeAccuracy(std::int32_t weaponType, std::int32_t range)
{
    if (weaponType == kEstabWeaponRPG)
        return CPodFloat(1);
    for (const ResolutionRangeBand& band : kResolutionRangeBands)
        if (range > band.above)
            return CPodFloat(0.2) * band.factor;
    return CPodFloat(0.2) * kResolutionPointBlankAccuracy;
}

// Weapons with a rate above 1 fire at poorer chances than slow ones: 0.05 against 0.1. Under range
// 50 both are halved, so a slow weapon at 40 holds only below 0.05.
CPodFloat ScenFireResolutionEvent::GetVehicleHoldFireThreshold(CPodFloat rate, std::int32_t range)
{
    const CPodFloat threshold = rate > CPodFloat(1) ? CPodFloat(0.05) : CPodFloat(0.1);
    return range < 50 ? threshold / 2 : threshold;
}

// Each weapon of each entry picks its own vehicle, range and face, fires its rounds and at most
// marks that vehicle in the vector. The losses are taken from the target only after the whole list
// has fired. The caller's shots is reduced along the way, and both loops end when it reaches zero.
void ScenFireResolutionEvent::ResolveFireAtVehicles(ScenRealForce& firer, ScenFireTally& tally,
                                                    std::vector<ScenFiringWeapon>& list, std::int32_t& shots,
                                                    const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                                                    CPodFloat targetFactor, CPodFloat height,
                                                    std::int32_t& animation)
{
    ScenRealForce* target = GetTarget();
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const bool onMap = location != FPNullPoint && terrain != nullptr;

    // The exposure is the target factor itself, close or not.
    VectorVehicleTarget vector;
    ScenFireEvent::BuildVehicleTargets(target, targetFactor, vector);
    // Without vehicles lastEntry would be -1 and there would be nothing to draw from.
    if (vector.GetSize() == 0 || target == nullptr)
        return;

    const CPodFloat efficiency = firer.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
    const CPodFloat posture = GetTargetPostureFactor(firer.GetDeployment(), firer.GetMoveRate());
    const bool builtUp = onMap && terrain->IsBuiltUpArea(location, 0);
    const bool mounted = target->CanMoveMounted();
    const std::int32_t targetDeployment = target->GetDeployment();
    // A target that cannot ride off and sits in holes no deeper than dug-in
    // is half as easy to hit.
    const CPodFloat dugIn = !mounted && targetDeployment <= kScenDeploymentDugIn ? CPodFloat(0.5) : CPodFloat(1);
    const std::int32_t lastEntry = vector.GetSize() - 1;

    // The list is fired in the order it comes.
    for (std::size_t index = 0; index < list.size() && shots != 0; ++index) {
        ScenFiringWeapon& entry = list[index];
        ScenFireEvent::VehicleEntry fire;
        // Fills fire with the weapon, type, crew, rate, reliability and ammunition read below; a
        // refused entry is skipped without cost.
        if (!ScenFireEvent::PrepareVehicleEntry(entry, firer, GetTask(), target, location, fire))
            continue;
        const EstabWeapon* weapon = fire.weapon;
        std::int32_t available = fire.available;

        std::int32_t used = 0;
        // One pass per weapon. Men and ammunition run down within the entry, so its last weapons
        // may not get to fire.
        for (std::int32_t i = 0; i < entry.count && shots != 0 && available != 0; ++i) {
            // Every vehicle alike, knocked out or not.
            const std::int32_t k = RandomInt(lastEntry);
            const EstabVehicle* vehicle = vector[k].vehicle.Get();
            // A target that cannot move mounted is met no nearer than the typical range. The range
            // is drawn anew for each weapon, so one whose draw lies beyond its reach loses its
            // turn but uses up neither men nor rounds.
            const std::int32_t range = mounted ? ScenFireEvent::DrawRangeFrom(ranges.nearest, ranges.farthest)
                                               : ScenFireEvent::DrawRangeFrom(ranges.typical, ranges.farthest);
            if (range > entry.vehicleRange || vehicle == nullptr)
                continue;
            // Has to be read before this weapon's crew is taken from shots further down.
            const CPodFloat manned = ScenFireEvent::GetMannedShare(fire.crew, shots);
            if (Random() > fire.reliability)
                continue;
            // Rate 2, fully manned and at efficiency 1, gives 3 rounds.
            std::int32_t rounds = RandomRound(fire.rate * manned * efficiency * CPodFloat(1.5));
            if (rounds <= 0)
                continue;
            // The rounds are set aside at once and handed back below if the weapon holds its fire.
            rounds = ScenFireEvent::CapRounds(rounds, fire.type, available);
            available -= rounds;
            used += rounds;

            const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiArmour, range);
            CPodFloat ground(1);
            if (onMap)
                ground = terrain->GetEffectAt(0, location, targetDeployment, target->GetFormation());
            ground = GetTerrainHitFactor(ground, range, builtUp);
            // One face for the silhouette and the armour of every hit.
            const std::int32_t face = DrawHitFacing(sectorOfFirer, range);
            const CPodFloat size = GetSizeFactor(vehicle->GetSize(), face);
            CPodFloat motion(1);
            // Movement matters only for an undeployed target; the last argument differs between an
            // RPG and the other weapons.
            if (targetDeployment == kScenDeploymentUndeployed)
                motion = ScenFireEvent::GetMotionFactor(target->GetMoveRate(),
                                                        fire.type == kEstabWeaponRPG ? CPodFloat(0.5) : CPodFloat(0.67));
            const CPodFloat visibility = ScenFireEvent::GetVisibilityFactor(range, target->GetVisibilityRange());
            CPodFloat p = accuracy * size * visibility * motion * posture * GetWeight() * ground * height * dugIn *
                          efficiency;
            // Clamped before the hold-fire test, which therefore compares a true probability,
            // still without the range accuracy.
            p = std::min(CPodFloat(1), std::max(CPodFloat(), p));

            // Point-blank fire is never held.
            if (range > 10 && p < GetVehicleHoldFireThreshold(fire.rate, range) && Random() <= kResolutionHoldFireChance) {
                // Holding fire undoes the booking. The crew has not been deducted yet, so those
                // men remain free for the next weapon.
                available += rounds;
                used -= rounds;
                continue;
            }
            // Stops at zero when the last weapon is only partly manned: a crew of 3 with 2 men
            // left leaves 0.
            shots = fire.crew > shots ? 0 : shots - fire.crew;
            // A chance of 0.5 at range 800 becomes 0.5 * 0.18 = 0.09 for each round.
            p = p * GetRangeAccuracy(fire.type, range);
            // Needed because the test below accepts a draw equal to the chance, so a draw of 0
            // would hit even at zero. The rounds stay spent.
            if (p <= CPodFloat())
                continue;

            std::int32_t hits = 0;
            for (std::int32_t round = 0; round < rounds; ++round)
                if (Random() <= p)
                    ++hits;
            // Further hits do not add kill draws: one or several lead to a single draw for this
            // weapon.
            if (hits == 0)
                continue;
            const CPodFloat armour = vehicle->GetArmour(face);
            const CPodFloat penetration = weapon->GetPenetrationAt(kEstabTableAntiArmour, range);
            CPodFloat q;
            const CPodFloat kill =
                ScenFireEvent::GetKillChance(penetration, armour, vehicle->GetRonsonability(), q, CPodFloat(0.6));
            // Drawn also when the hit cannot pierce: a draw of 0 still kills.
            if (Random() <= kill) {
                // A vehicle already marked can be drawn and hit again; the later kill then
                // replaces the killer and the cause.
                VehicleTarget& hit = vector.At(k);
                hit.taken = true;
                hit.killer = weapon;
                hit.cause = fire.type == kEstabWeaponRPG ? kResolutionRPGKillCause : kResolutionOtherKillCause;
            }
        }

        // No weapon of the entry fired, so nothing is charged and the target does not count as
        // engaged.
        if (used == 0)
            continue;
        ScenFireEvent::ChargeVehicleFire(firer, entry, fire.ammo, used, animation);
        tally.vehiclesEngaged = true;
        // Counts rounds fired, not hits: 5 rounds add 100 points even if all of them miss.
        tally.effectScore = ResolutionAddScore(tally.effectScore, std::int64_t{kResolutionScorePerRound} * used);
    }

    // Each knocked-out vehicle is lost once however often it was hit.
    ScenFireEvent::TakeVehicleLosses(*target, tally, vector, ScenFireEvent::VehicleLossRule::kResolution);
}
