// The fire of one step at the target's fighting vehicles.

#include "combat/ScenFireEvent.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/GetTargetPostureFactor.h"
#include "app/GameDocument.h"
#include "estab/EstabEquipmentSize.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenConstantTables.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>

namespace
{
// Scores of a vehicle target: what it threatens, what the weapon can do to
// it, both as the firer judges them, and the selection weight.
constexpr std::size_t kThreatScore = 0;
constexpr std::size_t kEffectScore = 1;
// The perceived scores are the true ones times a random error of the firer, drawn anew for each
// target.
constexpr std::size_t kPerceivedThreatScore = 2;
constexpr std::size_t kPerceivedEffectScore = 3;

constexpr std::int32_t kVehicleCloseExposureRange = 300;
// Below this range the firer's sector no longer decides which face is met.
constexpr std::int32_t kCloseFacingRange = 25;
// The face numbers index the vehicle's armour and match the order of the three hit-facing chances.
constexpr std::int32_t kFaceFront = 0;
constexpr std::int32_t kFaceSide = 1;
constexpr std::int32_t kFaceRear = 2;

// The side area, about 15.86, at which the size factor is 1; the front and rear are measured
// against about 7.71.
constexpr CPodFloat kSideSilhouette = CPodFloat::FromRaw(64963);
constexpr CPodFloat kEndSilhouette = CPodFloat::FromRaw(31580);

// Crew lost from a knocked-out vehicle: (draw, fraction) points.
constexpr std::array<CPodFloat, 5> kCrewDrawPoints{CPodFloat::FromRaw(410), CPodFloat::FromRaw(1638),
                                                   CPodFloat::FromRaw(2867), CPodFloat::FromRaw(3277),
                                                   CPodFloat::FromRaw(3686)};
// Belongs to kCrewDrawPoints index by index: draws of 0.1, 0.4, 0.7, 0.8 and 0.9 give fractions of
// 0.1, 0.2, 0.33, 0.6 and 0.8.
constexpr std::array<CPodFloat, 5> kCrewFractions{CPodFloat::FromRaw(410), CPodFloat::FromRaw(819),
                                                  CPodFloat::FromRaw(1352), CPodFloat::FromRaw(2458),
                                                  CPodFloat::FromRaw(3277)};

// One range with a factor for each kind of weapon. As in the table for men, the ranges must rise
// from point to point.
struct RPGAccuracyPoint
{
    std::int32_t range;
    CPodFloat free;
    CPodFloat mustDeploy;
};
constexpr std::array<RPGAccuracyPoint, 5> kRPGAccuracy{{{100, CPodFloat(0.85), CPodFloat(0.9)},
                                                     {300, CPodFloat(0.75), CPodFloat(0.8)},
                                                     {500, CPodFloat(0.65), CPodFloat(0.7)},
                                                     {1000, CPodFloat(0.4), CPodFloat(0.5)},
                                                     {2000, CPodFloat(0.2), CPodFloat(0.3)}}};

// The four scores add to the effect score round by round: one miss, one hit that bounces and one
// knock-out make 5 + 10 + 40 = 55.
constexpr std::int32_t kMissScore = 5;
constexpr std::int32_t kBounceScore = 10;
constexpr std::int32_t kPenetrationScore = 20;
constexpr std::int32_t kKnockOutScore = 40;
constexpr std::int32_t kVehicleLossCause = 1;

// The result may be null, so users test it together with the location before they ask for terrain.
MapTerrainTable* FireTerrain()
{
    return ScenScenario::GetTerrainTable();
}

} // namespace

// Like the exposure of men, but with a limit of 300 and a larger raise in cover: a target factor
// of 0.4 becomes 0.4 + 0.6 * 0.75 = 0.85, and 1 in the open.
CPodFloat ScenFireEvent::GetCloseRangeExposure(CPodFloat targetFactor, bool covered, const ScenFireRanges& ranges)
{
    if (ranges.farthest > kVehicleCloseExposureRange)
        return targetFactor;
    if (!covered)
        return CPodFloat(1);
    return targetFactor + (CPodFloat(1) - targetFactor) * CPodFloat(0.75);
}

// Without a target the vector stays as it is; FireAtVehicles passes an empty one and returns when
// it is still empty.
void ScenFireEvent::BuildVehicleTargets(const ScenRealForce* target, CPodFloat exposure, VectorVehicleTarget& vector)
{
    if (target != nullptr)
        target->AddExposedVehicleTargets(vector, exposure);
}

// Draws the factor by which a firer misjudges a target. The mean of experience and training
// narrows the limits: 0 gives 0.5 to 2, 0.5 gives 0.75 to 1.5, and 1 gives exactly 1.
CPodFloat ScenFireEvent::DrawMisjudgement(const ScenRealForce& firer)
{
    const CPodFloat q = (firer.GetExperience() + firer.GetTraining()) / 2;
    const CPodFloat lo = CPodFloatLerp(q, CPodFloat(0.5), CPodFloat(1), 0);
    const CPodFloat hi = CPodFloatLerp(q, CPodFloat(1), CPodFloat(2), 1);
    // The limits add up to 2 only when both have closed on 1, so a perfect firer returns without
    // using a random number.
    if (lo + hi == CPodFloat(2))
        return CPodFloat(1);
    return CPodFloatLerp(Random(), lo, hi, 0);
}

// The threat depends on the typical range alone, so it is worked out once for the step, before any
// weapon fires.
void ScenFireEvent::AssessTargetThreats(VectorVehicleTarget& vector, const ScenRealForce& firer, std::int32_t typical)
{
    for (std::int32_t i = 0; i < vector.GetSize(); ++i) {
        VehicleTarget& entry = vector.At(i);
        const EstabVehicle* vehicle = entry.vehicle.Get();
        // An entry without a vehicle gets about 0.01.
        entry.scores[kThreatScore] =
            vehicle != nullptr ? vehicle->GetBestAntiArmourAccuracy(typical) : CPodFloat::FromRaw(41);
        entry.scores[kPerceivedThreatScore] = entry.scores[kThreatScore] * DrawMisjudgement(firer);
    }
}

// From 25 on, sector 0 meets the front, sector 3 the rear and the others the side. Closer in, the
// side armour is taken whatever the sector.
CPodFloat ScenFireEvent::GetFacingArmour(const EstabVehicle& vehicle, std::int32_t sectorOfFirer, std::int32_t range)
{
    std::int32_t face = kFaceSide;
    if (range >= kCloseFacingRange)
        face = sectorOfFirer == 0 ? kFaceFront : sectorOfFirer == 3 ? kFaceRear : kFaceSide;
    return vehicle.GetArmour(face);
}

// Depends on the weapon and on the range drawn for it, so it is repeated for each weapon's turn.
// It covers the open entries alone, which stand first in the vector.
void ScenFireEvent::AssessTargetEffects(VectorVehicleTarget& vector, const ScenRealForce& firer,
                                        const EstabWeapon& weapon, std::int32_t range, std::int32_t sectorOfFirer)
{
    for (std::int32_t i = 0; i < vector.GetOpenCount(); ++i) {
        VehicleTarget& entry = vector.At(i);
        const EstabVehicle* vehicle = entry.vehicle.Get();
        const CPodFloat armour = vehicle != nullptr ? GetFacingArmour(*vehicle, sectorOfFirer, range) : CPodFloat();
        entry.scores[kEffectScore] = weapon.GetArmourAdjustedAccuracy(range, armour);
        entry.scores[kPerceivedEffectScore] = entry.scores[kEffectScore] * DrawMisjudgement(firer);
    }
}

// Picks a target at random by weight: with weights 0.5, 0.3 and 0.2, a draw of 0.6 passes the
// first and falls on the second. At least one entry must be open, or the result is -1. Score may
// reorder the vector, so an index from before this call no longer holds.
std::int32_t ScenFireEvent::ChooseVehicleTarget(VectorVehicleTarget& vector)
{
    const std::int32_t last = vector.GetOpenCount() - 1;
    if (vector.GetSize() == 1)
        return last;
    // Equal weights keep the vector's order (a stable sort), the same on
    // every machine; a zero sum leaves the weights at 0 and the draw falls
    // through to the last live entry.
    vector.Score();
    const CPodFloat r = Random();
    CPodFloat sum;
    for (std::int32_t i = 0; i <= last; ++i) {
        const CPodFloat weight = vector[i].scores[VehicleTarget::kCombinedScore];
        if (r < sum + weight)
            return i;
        sum += weight;
    }
    return last;
}

void ScenFireEvent::SortWeaponsForVehicleFire(std::vector<ScenFiringWeapon>& list, std::int32_t typical) const
{
    // Equal keys keep the list's order: the firer's equipment order.
    SortWeaponsByFireValue(list, typical, kEstabTableAntiArmour, ScenFiringWeaponCompare::kVehicleMode);
}

// Which part of the span a shot comes from depends on who can move mounted. With ranges 100, 200
// and 400, a mounted target met by a firer on foot or itself mounted gives 100 to 400, a
// dismounted firer with vehicles against an unmounted target 300 to 400, and the other cases 200
// to 400.
std::int32_t ScenFireEvent::DrawShotRange(const ScenRealForce& firer, const ScenRealForce* target,
                                          const ScenFireRanges& ranges)
{
    const std::int32_t n = ranges.nearest;
    const std::int32_t t = ranges.typical;
    const std::int32_t f = ranges.farthest;
    const bool targetMounted = target != nullptr && target->CanMoveMounted();
    const bool firerBorne = firer.IsVehicleBorne();
    const bool firerMounted = firer.CanMoveMounted();
    if (targetMounted && (!firerBorne || firerMounted))
        return DrawRangeFrom(n, f);
    if (!targetMounted && firerBorne && !firerMounted)
        return DrawRangeFrom(t + (f - t) / 2, f);
    return DrawRangeFrom(t, f);
}

// The inner limit keeps the span from going negative when the ranges are out of order, the outer
// one the range itself.
std::int32_t ScenFireEvent::DrawRangeFrom(std::int32_t from, std::int32_t to)
{
    return std::max(0, from + RandomInt(std::max(0, to - from)));
}

// Draws which face a shot meets. The better the target's crews, the more they turn their front to
// the firer, so the result varies even for a fixed sector.
std::int32_t ScenFireEvent::DrawHitFacing(const ScenRealForce* target, std::int32_t sectorOfFirer, std::int32_t range)
{
    const CPodFloat r = Random();
    const CPodFloat experience = target != nullptr ? target->GetExperience() : CPodFloat();
    const CPodFloat training = target != nullptr ? target->GetTraining() : CPodFloat();
    // Experience weighs four times as much as training. At s = 1 the front chance is multiplied by
    // 1.5 and the others by 0.5; at s = 0, which also stands for no target, it is the reverse.
    const CPodFloat s = CPodFloat(0.8) * experience + CPodFloat(0.2) * training;
    const CPodFloat front = CPodFloatLerp(s, CPodFloat(0.5), CPodFloat(1.5), 0);
    const CPodFloat flank = CPodFloatLerp(s, CPodFloat(0.5), CPodFloat(1.5), 1);
    // The hit-facing chances (ChooseHitFacing): the firer's sector row, or
    // the close-range row for a shot from right beside the vehicle.
    const auto& base = range < kCloseFacingRange
                           ? ScenConstantTables::kCloseRangeHitFacingChance
                           : ScenConstantTables::kHitFacingChance[static_cast<std::size_t>(
                                 std::clamp(sectorOfFirer, 0, ScenConstantTables::kSectorCount - 1))];
    // The weighted chances no longer need to add up to 1, so they are divided by their sum before
    // the draw. A row of 0.5, 0.3 and 0.2 at s = 0 gives 0.25, 0.45 and 0.3.
    CPodFloat w0 = base[0] * front;
    CPodFloat w1 = base[1] * flank;
    CPodFloat w2 = base[2] * flank;
    const CPodFloat sum = w0 + w1 + w2;
    w0 = w0 / sum;
    w1 = w1 / sum;
    w2 = w2 / sum;
    if (r < w0)
        return kFaceFront;
    if (r < w0 + w1)
        return kFaceSide;
    return kFaceRear;
}

CPodFloat ScenFireEvent::GetSizeFactor(const EstabEquipmentSize& size, std::int32_t face)
{
    return GetSilhouetteFactor(size, face, kSideSilhouette, kEndSilhouette);
}

// Compares the area of the face with a reference area. Half the reference gives 0.835, one and a
// half times gives 1.165, and from twice on it stays at 1.33, so size shifts the hit chance by a
// third at most.
CPodFloat ScenFireEvent::GetSilhouetteFactor(const EstabEquipmentSize& size, std::int32_t face, CPodFloat sideArea,
                                             CPodFloat endArea)
{
    const bool side = face == kFaceSide;
    // The side shows length by height, the front and rear width by height, which is why each has
    // its own reference area.
    const std::int32_t area = side ? (size.GetLength() * size.GetHeight()).ToInt()
                                   : (size.GetWidth() * size.GetHeight()).ToInt();
    const CPodFloat ratio = CPodFloat(area) / (side ? sideArea : endArea);
    if (ratio < CPodFloat(1))
        return CPodFloatLerp(ratio, CPodFloat(0.67), CPodFloat(1), 0);
    if (ratio == CPodFloat(1))
        return CPodFloat(1);
    if (ratio <= CPodFloat(2))
        return CPodFloatLerp(ratio - CPodFloat(1), CPodFloat(1), CPodFloat(1.33), 0);
    return CPodFloat(1.33);
}

CPodFloat ScenFireEvent::GetTerrainHitFactor(CPodFloat effect, std::int32_t range, bool builtUp)
{
    return RaiseAtCloseRange(std::min(CPodFloat(1), effect * CPodFloat(2)), range, builtUp);
}

CPodFloat ScenFireEvent::RaiseAtCloseRange(CPodFloat effect, std::int32_t range, bool builtUp)
{
    CPodFloat te = effect;
    // Distance or buildings leave the effect as it came in.
    if (range > 100 || builtUp)
        return te;
    if (range <= 10)
        te = std::min(CPodFloat(1), te * CPodFloat(1.75));
    if (range <= 50)
        return std::min(CPodFloat(1), te * CPodFloat(1.5));
    return std::min(CPodFloat(1), te * CPodFloat(1.33));
}

// The chance that a weapon holds its fire at a vehicle. Unlike for men, the hit chance is first
// adjusted for the armour, so a shot that would hit but do little is still held back.
CPodFloat ScenFireEvent::GetHoldFireChance(const EstabWeapon& weapon, CPodFloat hitChance, std::int32_t rounds,
                                           std::int32_t range, CPodFloat armour, const ScenRealForce& firer,
                                           std::int32_t count)
{
    const CPodFloat expected = weapon.GetArmourAdjustedValue(range, armour, hitChance);
    // A weapon fires only with a count of at least 1; a damaged list still
    // must not divide by 0.
    const CPodFloat perWeapon = std::max(CPodFloat(1), CPodFloat::FromRatio(rounds, std::max(count, 1)));
    // The rounds are spread over the weapons of the entry, but a weapon counts for at least one
    // round.
    const CPodFloat e = expected * perWeapon;
    if (e > CPodFloat(1))
        return CPodFloat();
    // Within the effective range, or within 10, more than about 0.01 is enough to fire without a
    // draw on temper or task.
    const std::int32_t effective = std::max(10, weapon.GetAntiArmourEffectiveRange(CPodFloat(0.75), true));
    if (range <= effective && e > CPodFloat::FromRaw(41))
        return CPodFloat();
    CPodFloat h = CPodFloat(1) - e;
    h = h * ScenFireEvent::GetHoldFireTemper(firer);
    return h * ScenFireEvent::GetHoldFireTaskFactor(firer);
}

// Scales the hit chance of hand-held anti-tank weapons and leaves others at 1. At 200, halfway
// between the first two points, it gives 0.8 for a weapon that fires freely and 0.85 for one that
// must deploy.
CPodFloat ScenFireEvent::GetRPGAccuracyFactor(const ScenFiringWeapon& entry, std::int32_t range)
{
    const EstabWeapon* weapon = entry.weapon;
    if (weapon == nullptr || weapon->GetWeaponType() != kEstabWeaponRPG)
        return CPodFloat(1);
    const bool deploy = weapon->MustDeployToFire();
    const auto factor = [deploy](const RPGAccuracyPoint& point) { return deploy ? point.mustDeploy : point.free; };
    if (range < kRPGAccuracy.front().range)
        return factor(kRPGAccuracy.front());
    if (range >= kRPGAccuracy.back().range)
        return factor(kRPGAccuracy.back());
    // The range lies between the first and last points here, so j + 1 stays inside the table.
    std::size_t j = 0;
    while (j + 1 < kRPGAccuracy.size() && kRPGAccuracy[j + 1].range <= range)
        ++j;
    const CPodFloat t = CPodFloat(range - kRPGAccuracy[j].range) /
                        CPodFloat(kRPGAccuracy[j + 1].range - kRPGAccuracy[j].range);
    return CPodFloatLerp(t, factor(kRPGAccuracy[j + 1]), factor(kRPGAccuracy[j]), 1);
}

// The usual form, with a chance of 0.2 for a round that barely gets through.
CPodFloat ScenFireEvent::GetKillChance(CPodFloat penetration, CPodFloat armour, CPodFloat ronsonability,
                                       CPodFloat& q)
{
    return GetKillChance(penetration, armour, ronsonability, q, CPodFloat(0.2));
}

// Gives the chance that a hit knocks the vehicle out. The value q also goes back to the caller: 0
// means the round did not penetrate, otherwise it lies between 0.75 and 1.25 and rises with
// ronsonability.
CPodFloat ScenFireEvent::GetKillChance(CPodFloat penetration, CPodFloat armour, CPodFloat ronsonability,
                                       CPodFloat& q, CPodFloat smallMargin)
{
    q = CPodFloat();
    // Equal values do not penetrate; the round must have more than the armour.
    if (!(penetration > armour))
        return CPodFloat();
    q = CPodFloatLerp(ronsonability, CPodFloat(0.75), CPodFloat(1.25), 0);
    // Armour 0 always takes the first branch: no division by it.
    if (penetration > armour * 2)
        return CPodFloat(0.8) * q;
    // The chance grows with the margin: a penetration of 90 against an armour of 60 is halfway to
    // double, which gives 0.5 times q.
    return CPodFloatLerp((penetration - armour) / armour, smallMargin, CPodFloat(0.8), 0) * q;
}

// Falls evenly from 1 at rest to low at a speed of 16 and stays there: with a low of 0.25, a speed
// of 8 gives 0.625.
CPodFloat ScenFireEvent::GetMotionFactor(CPodFloat speed, CPodFloat low)
{
    return speed > CPodFloat(16) ? low : CPodFloatLerp(speed / CPodFloat(16), low, CPodFloat(1), 1);
}

// A weapon short of crew fires at a reduced rate and is not silenced: 3 men for a crew of 5 give
// 0.6.
CPodFloat ScenFireEvent::GetMannedShare(std::int32_t crew, std::int32_t shots)
{
    if (crew > shots)
        return std::min(CPodFloat(1), CPodFloat::FromRatio(shots, crew));
    return CPodFloat(1);
}

// Collects what stays the same for the weapons of one entry. On false, out may be only partly
// filled and must not be used.
bool ScenFireEvent::PrepareVehicleEntry(const ScenFiringWeapon& entry, const ScenRealForce& firer, const ScenTask* task,
                                        const ScenRealForce* target, const FPPoint<std::int32_t>& location,
                                        VehicleEntry& out)
{
    out.weapon = entry.weapon;
    if (out.weapon == nullptr)
        return false;
    out.type = out.weapon->GetWeaponType();
    out.reliability = out.weapon->GetReliability();
    out.crew = out.weapon->GetCrew();
    out.ammo = out.weapon->GetTableAmmo(kEstabTableAntiArmour);
    if (out.ammo == nullptr)
        return false;
    out.available = firer.GetAmmoQuantity(out.ammo);
    if (out.available == 0)
        return false;
    // The rate is chosen once from the entry's whole count, before any of its weapons has fired.
    const std::int32_t level =
        ChooseRateOfFire(task, kEstabTableAntiArmour, out.weapon, entry.count, target, location);
    out.rate = out.weapon->GetTableFactor(kEstabTableAntiArmour, level);
    return true;
}

// A hand-held anti-tank weapon fires one round a turn whatever its rate, and nobody fires more
// than is left.
std::int32_t ScenFireEvent::CapRounds(std::int32_t rounds, std::int32_t weaponType, std::int32_t available)
{
    if (weaponType == kEstabWeaponRPG && rounds > 1)
        rounds = 1;
    return std::min(rounds, available);
}

// Reads the stock again and takes the rounds off, so used must not exceed it. For a single-shot
// weapon each round also uses up one weapon.
void ScenFireEvent::ChargeRounds(ScenRealForce& firer, const EstabWeapon& weapon, const EstabAmmo* ammo,
                                 std::int32_t used)
{
    firer.SetAmmoQuantity(ammo, firer.GetAmmoQuantity(ammo) - used);
    if (weapon.IsSingleShot())
        firer.SetEquipmentCount(&weapon, std::max(0, firer.GetEquipmentCount(&weapon) - used));
}

void ScenFireEvent::ChargeVehicleFire(ScenRealForce& firer, ScenFiringWeapon& entry, const EstabAmmo* ammo,
                                      std::int32_t used, std::int32_t& animation)
{
    ChargeRounds(firer, *entry.weapon, ammo, used);
    // A count above 0 here makes FireAtPersonnel pass over the entry, so the weapon does not fire
    // twice in a step.
    entry.roundsFired = CPodFloat(used);
    if (entry.weapon->GetWeaponType() == kEstabWeaponGun)
        animation = 3;
}

// Carries out the losses marked in the vector. Both rules remove the vehicle and its men; direct
// fire also credits the killing weapon and lowers the number of riders left in the tally.
void ScenFireEvent::TakeVehicleLosses(ScenRealForce& target, ScenFireTally& tally, const VectorVehicleTarget& vector,
                                      VehicleLossRule rule)
{
    const bool direct = rule == VehicleLossRule::kDirectFire;
    ScenSide* targetSide = target.GetSide();
    ScenSide* side = targetSide != nullptr ? targetSide->GetEnemySide() : nullptr;
    // The number before any loss is kept, and ridersLost grows over the whole loop, so several
    // knocked-out vehicles cannot lose more riders than there were.
    const std::int32_t riders = tally.openTopOccupants;
    std::int32_t ridersLost = 0;
    for (std::int32_t i = 0; i < vector.GetSize(); ++i) {
        const VehicleTarget& entry = vector[i];
        if (!entry.taken)
            continue;
        const EstabVehicle* vehicle = entry.vehicle.Get();
        if (vehicle == nullptr)
            continue;
        target.SetEquipmentCount(vehicle, std::max(0, target.GetEquipmentCount(vehicle) - 1));
        if (side != nullptr) {
            side->AddEquipmentLosses(vehicle, 1, entry.cause);
            if (direct)
                side->AddVehicleKill(entry.killer, 1);
        }
        std::int32_t casualties = 0;
        if (direct) {
            const CPodFloat fraction = GetCrewCasualtyFraction(Random());
            // At least one man is lost with a vehicle: a crew of 5 at a fraction of 0.1 gives 0.5,
            // which could otherwise round to 0.
            casualties = std::max(1, RandomRound(CPodFloat(vehicle->GetCrew()) * fraction));
        } else {
            casualties = std::max(1, RandomInt(std::max(0, vehicle->GetCrew())));
        }
        casualties += DrawRidersLost(*vehicle, target, riders, ridersLost);
        // The lower number is what later fire at men finds in the tally.
        if (direct)
            tally.openTopOccupants = std::max(0, riders - ridersLost);
        // Capped by the unit's strength as it is now, after the vehicles before this one; the same
        // number goes into the kill record and the tally.
        casualties = std::min(target.GetPersonnel(), casualties);
        target.ApplyPersonnelLosses(casualties, kVehicleLossCause);
        if (direct && side != nullptr)
            side->AddPersonnelKills(entry.killer, casualties);
        tally.casualties += casualties;
    }
}

// Draws the riders lost with one open-top vehicle, at least 1 and by its capacity. With 10 riders,
// 8 of them already lost, a draw of 4 is cut to 2.
std::int32_t ScenFireEvent::DrawRidersLost(const EstabVehicle& vehicle, const ScenRealForce& target,
                                           std::int32_t riders, std::int32_t& ridersLost)
{
    const std::int32_t capacity = vehicle.GetTroopCapacity();
    if (riders <= 0 || ridersLost >= riders || !vehicle.IsOpenTop() || !target.CanMoveMounted() || capacity <= 0)
        return 0;
    std::int32_t extra = std::max(1, RandomInt(capacity));
    if (ridersLost + extra > riders)
        extra = riders - ridersLost;
    ridersLost += extra;
    return extra;
}

// Falls from 1 close by to 0.25 at the limit of visibility and stays there beyond it: 500 of 1000
// gives 0.625. A visibility of 0 is caught first, as it would be a divisor.
CPodFloat ScenFireEvent::GetVisibilityFactor(std::int32_t range, std::int32_t visibility)
{
    if (visibility == 0 || range > visibility)
        return CPodFloat(0.25);
    return CPodFloatLerp(CPodFloat(range) / CPodFloat(visibility), CPodFloat(0.25), CPodFloat(1), 1);
}

// Reads the crew loss curve between its points. A draw of 0.55 lies halfway between 0.4 and 0.7,
// so the fraction is halfway between 0.2 and 0.33, about 0.265.
CPodFloat ScenFireEvent::GetCrewCasualtyFraction(CPodFloat draw)
{
    if (draw <= kCrewDrawPoints.front())
        return kCrewFractions.front();
    if (draw >= kCrewDrawPoints.back())
        return kCrewFractions.back();
    std::size_t i = 1;
    while (i < kCrewDrawPoints.size() - 1 && !(kCrewDrawPoints[i] > draw))
        ++i;
    return kCrewFractions[i - 1] + (kCrewFractions[i] - kCrewFractions[i - 1]) * (draw - kCrewDrawPoints[i - 1]) /
                                       (kCrewDrawPoints[i] - kCrewDrawPoints[i - 1]);
}

// Each weapon in turn draws a range, picks a vehicle, decides whether to fire and resolves its
// rounds. Kills are only marked in the vector on the way and are taken from the target at the end.
void ScenFireEvent::FireAtVehicles(ScenRealForce& firer, ScenFireTally& tally, std::vector<ScenFiringWeapon>& list,
                                   std::int32_t& shots, const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                                   CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout,
                                   std::int32_t& animation)
{
    ScenRealForce* target = GetTarget();
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    MapTerrainTable* terrain = FireTerrain();
    const bool onMap = location != FPNullPoint && terrain != nullptr;
    const bool covered = onMap && terrain->IsCoveredArea(location, 0);
    const CPodFloat exposure = GetCloseRangeExposure(targetFactor, covered, ranges);

    VectorVehicleTarget vector;
    BuildVehicleTargets(target, exposure, vector);
    if (vector.GetSize() == 0)
        return;
    AssessTargetThreats(vector, firer, ranges.typical);

    const CPodFloat quality = GetFirerQuality(firer);
    const CPodFloat posture = GetTargetPostureFactor(firer.GetDeployment(), firer.GetMoveRate());
    const bool builtUp = onMap && terrain->IsBuiltUpArea(location, 0);
    const std::int32_t targetDeployment = target != nullptr ? target->GetDeployment() : 0;
    const GameDocument* document = GameDocument::GetCurrentGame();
    const bool reduceAccuracy = document != nullptr && document->GetReduceEstabWeaponAccuracies();

    SortWeaponsForVehicleFire(list, ranges.typical);

    // Ends when the men to serve the weapons are used up or no vehicle is left. Earlier entries in
    // the sort order are thus served first.
    for (std::size_t index = 0; index < list.size() && shots != 0 && !vector.NoneLeft(); ++index) {
        ScenFiringWeapon& entry = list[index];
        VehicleEntry fire;
        if (!PrepareVehicleEntry(entry, firer, GetTask(), target, location, fire))
            continue;
        const EstabWeapon* weapon = fire.weapon;
        // A running copy of the stock; the firer itself is charged once, after the last weapon of
        // the entry.
        std::int32_t available = fire.available;

        std::int32_t used = 0;
        for (std::int32_t i = 0; i < entry.count && shots != 0 && available != 0 && !vector.NoneLeft(); ++i) {
            const std::int32_t range = DrawShotRange(firer, target, ranges);
            // The scores must be fresh for the drawn range before a target is chosen by them.
            AssessTargetEffects(vector, firer, *weapon, range, sectorOfFirer);
            const std::int32_t k = ChooseVehicleTarget(vector);
            const EstabVehicle* vehicle = vector[k].vehicle.Get();
            // A shot beyond the weapon's reach loses the turn, but costs neither ammunition nor
            // men.
            if (range > entry.vehicleRange || vehicle == nullptr)
                continue;
            const CPodFloat manned = GetMannedShare(fire.crew, shots);
            if (Random() > fire.reliability)
                continue;
            std::int32_t rounds = RandomRound(fire.rate * manned * quality * CPodFloat(1));
            if (rounds <= 0)
                continue;
            rounds = CapRounds(rounds, fire.type, available);
            // The rounds are set aside before the decision to fire and given back if the weapon
            // holds.
            available -= rounds;
            used += rounds;

            // The chance of one round to hit.
            const CPodFloat accuracy = weapon->GetAccuracyAt(kEstabTableAntiArmour, range);
            CPodFloat ground(1);
            if (onMap && target != nullptr)
                ground = terrain->GetEffectAt(0, location, targetDeployment, target->GetFormation());
            ground = GetTerrainHitFactor(ground, range, builtUp);
            // The face for the size, the one for the armour aimed at and the one for each hit are
            // drawn separately, so they may differ within one shot.
            const std::int32_t sizeFace = DrawHitFacing(target, sectorOfFirer, range);
            const CPodFloat size = GetSizeFactor(vehicle->GetSize(), sizeFace);
            CPodFloat motion(1);
            if (targetDeployment == kScenDeploymentUndeployed && target != nullptr)
                motion = GetMotionFactor(target->GetMoveRate(),
                                         fire.type == kEstabWeaponRPG ? CPodFloat(0.2) : CPodFloat(0.25));
            const CPodFloat visibility =
                GetVisibilityFactor(range, target != nullptr ? target->GetVisibilityRange() : 0);
            const CPodFloat mounted(1);
            CPodFloat p = accuracy * size * visibility * motion * posture * GetWeight() * ground * elevation * rout *
                          mounted * quality;
            // The product may leave the range of a chance, as several factors can exceed 1.
            p = std::min(CPodFloat(1), std::max(CPodFloat(), p));

            const std::int32_t aimFace = DrawHitFacing(target, sectorOfFirer, range);
            const CPodFloat aimArmour = vehicle->GetArmour(aimFace);
            const CPodFloat hold =
                GetHoldFireChance(*weapon, p, rounds, range, aimArmour, firer, entry.count);
            if (Random() <= hold) {
                available += rounds;
                used -= rounds;
                continue;
            }
            // The crew is used up only by a weapon that fires, so one that held leaves its men to
            // the next. A short crew takes what is left and ends the fire.
            shots = fire.crew > shots ? 0 : shots - fire.crew;
            if (reduceAccuracy)
                p = p * GetRPGAccuracyFactor(entry, range);
            // The rounds and the crew remain spent, but no misses are scored.
            if (p <= CPodFloat())
                continue;

            std::int32_t hits = 0;
            for (std::int32_t round = 0; round < rounds; ++round) {
                if (Random() <= p)
                    ++hits;
                else
                    tally.effectScore += kMissScore;
            }
            const CPodFloat penetration = weapon->GetPenetrationAt(kEstabTableAntiArmour, range);
            for (std::int32_t hit = 0; hit < hits; ++hit) {
                const std::int32_t face = DrawHitFacing(target, sectorOfFirer, range);
                CPodFloat q;
                const CPodFloat kill = GetKillChance(penetration, vehicle->GetArmour(face), vehicle->GetRonsonability(), q);
                // A q of 0 marks a round that did not penetrate, since a penetrating one has at
                // least 0.75.
                if (q == CPodFloat())
                    tally.effectScore += kBounceScore;
                if (kill <= CPodFloat())
                    continue;
                if (Random() <= kill) {
                    // The more easily the vehicle burns, the more likely the kill is recorded as
                    // visible: between 0.375 and 0.625.
                    const bool visible = Random() <= CPodFloat(0.5) * q;
                    vector.RecordKill(k, weapon, visible);
                    tally.effectScore += kKnockOutScore;
                    // The vehicle is gone, so the hits left over neither score nor pass to another
                    // target.
                    break;
                }
                tally.effectScore += kPenetrationScore;
            }
        }

        // Only the last entry holding the ammunition decides the flag.
        tally.vehiclesEngaged = false;
        // An entry whose weapons all failed, held or were out of reach is not charged and may
        // still fire at men.
        if (used == 0)
            continue;
        ChargeVehicleFire(firer, entry, fire.ammo, used, animation);
        tally.vehiclesEngaged = true;
    }

    // Done after the whole list, so the target's strength stays the same while the weapons choose
    // and fire.
    if (target != nullptr)
        TakeVehicleLosses(*target, tally, vector, VehicleLossRule::kDirectFire);
}
