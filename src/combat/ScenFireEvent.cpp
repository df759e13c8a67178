/*
 * Resolves one step of direct fire by a unit at another unit or at a point on the map. Perform has
 * BeginStep gather firer, target, ranges, exposure and weapons into a StepFrame, then fires at
 * vehicles and after that at personnel with the same tally and shot count. ApplyAftermath turns
 * the tally into losses, fire records, suppression and possibly the target's destruction, and
 * ShowFiring animates the result. The static helpers supply the factors multiplied along the way.
 * Most of them fall back to a neutral 1 when the scenario data they need is absent.
 */
#include "combat/ScenFireEvent.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabWeapon.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <limits>

namespace
{
// Constructed during static initialisation, which ties the class to the registry before any event
// is used. GetClass hands out this same object.
const CPodClassImp<ScenFireEvent, CPodFactoryImp<ScenFireEvent>> s_fireEventClass(
    ScenClassId::Find(ScenClassId::kScenFireEvent)->parentId, *CPodClassRegistry::Get());

// Raw values count in 4096ths, as the shift by 12 in GetShots shows: 2458 is about 0.6, 2744 about
// 0.67 and 1352 about 0.33.
constexpr CPodFloat kFireExertion = CPodFloat::FromRaw(2458);
constexpr CPodFloat kFireTwoThirds = CPodFloat::FromRaw(2744);
constexpr CPodFloat kFireOneThird = CPodFloat::FromRaw(1352);
constexpr std::int32_t kFireLargeUnit = 2000;
constexpr std::int32_t kFireSmallUnit = 200;
constexpr std::int32_t kFirePointFrontage = 300;
constexpr CPodFloat kFireSteepAngle = CPodFloat(15);
constexpr FPDuration kFireSeenRecently(5);
constexpr std::int32_t kFireAnimationNone = 2;
constexpr std::int32_t kFireVehicleAnimation = 2;
constexpr std::int32_t kFirePersonnelAnimation = 1;
constexpr std::int32_t kFireShellKind = 4;

// Null when no scenario is current or it has no effects for the formation, so callers must supply
// their own default.
const EstabFormationEffects* FireFormationEffects(std::int32_t formation)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetFormationEffects(formation) : nullptr;
}

// Firepower times a factor, kept in a signed 16-bit value.
std::int16_t FireWeightedFirepower(std::int16_t firepower, CPodFloat factor)
{
    // Limited before the narrowing cast: a product of 40000 becomes 32767, where a bare cast would
    // turn it negative.
    const std::int32_t value = (factor * std::int32_t{firepower}).ToInt();
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}
} // namespace

ScenFireEvent::ScenFireEvent()
{
    // The density is fixed at construction from the scenario current at that moment. Without one
    // the depth is zero, and so is the density.
    const EstabFormationEffects* column = FireFormationEffects(kScenFormationRoadColumn);
    const CPodFloat depth = column != nullptr ? column->GetDepthPerUnit(150, true) : CPodFloat();
    // With a depth of 0.5 per unit, 150 units give 75, times 20 is 1500, and divided by 150 the
    // density is 10.
    m_referenceDensity = CPodFloat(20 * (CPodFloat(150) * depth).ToInt()) / CPodFloat(150);
}

const CPodClass& ScenFireEvent::GetClass() const
{
    return s_fireEventClass;
}

CPodFloat ScenFireEvent::GetExertionFactor() const
{
    return GetExertionForTask(GetTask());
}

// Rate of fire 0 gives about 0.6 times 0.75, or 0.45; rate 2 gives 0.75. Other rates, and no task
// at all, leave the base of 0.6.
CPodFloat ScenFireEvent::GetExertionForTask(const ScenTask* task)
{
    CPodFloat rate(1);
    if (task != nullptr) {
        if (task->GetROF() == 0)
            rate = CPodFloat(0.75);
        else if (task->GetROF() == 2)
            rate = CPodFloat(1.25);
    }
    return (kFireExertion * CPodFloat(1)) * rate;
}

// Large units count for less per head. From 2000 people the factor is a flat 0.5, below 200 it is
// 1, and between the two it is interpolated within two thirds and 1.
CPodFloat ScenFireEvent::GetPersonnelFactor(std::int32_t personnel)
{
    if (personnel >= kFireLargeUnit)
        return CPodFloat(0.5);
    if (personnel >= kFireSmallUnit)
        return CPodFloatLerp(CPodFloat(personnel) / kFireLargeUnit, kFireTwoThirds, CPodFloat(1), 1);
    return CPodFloat(1);
}

// Multiplies the formation's factor for the target's sector, the size factor and a reduction by
// role. A support unit of 2500 people with a neutral formation gets 0.5 times 0.67, about 0.33.
// BeginStep uses the product to work out the shots.
CPodFloat ScenFireEvent::GetFirerFactor(const ScenRealForce& firer, std::int32_t sectorOfTarget)
{
    const EstabFormationEffects* effects = FireFormationEffects(firer.GetFormation());
    CPodFloat factor = effects != nullptr ? effects->GetFiringFactor(sectorOfTarget) : CPodFloat(1);
    factor = factor * GetPersonnelFactor(firer.GetPersonnel());
    if (const EstabForce* estab = firer.GetEstab()) {
        if (estab->GetRole() == kEstabRoleSupport)
            factor = factor * kFireTwoThirds;
        else if (estab->GetRole() == kEstabRoleBase)
            factor = factor * kFireOneThird;
    }
    return factor;
}

// The counterpart for the unit fired at: exposure of its formation towards the firer times its
// size factor, with no reduction by role.
CPodFloat ScenFireEvent::GetTargetFactor(const ScenRealForce& target, std::int32_t sectorOfFirer)
{
    const EstabFormationEffects* effects = FireFormationEffects(target.GetFormation());
    const CPodFloat factor = effects != nullptr ? effects->GetExposureFactor(sectorOfFirer) : CPodFloat(1);
    return factor * GetPersonnelFactor(target.GetPersonnel());
}

CPodFloat ScenFireEvent::GetFirerQuality(const ScenRealForce& unit)
{
    CPodFloat steadiness = CPodFloat(1) - unit.GetSuppression();
    // Even a fully suppressed unit keeps a tenth of its steadiness, so its quality does not drop
    // to zero on that account.
    Clamp(CPodFloat(0.1), steadiness, CPodFloat(1));
    return unit.ScaleByEfficiency(CPodFloat(0.5), CPodFloat(1)) * steadiness;
}

// Averages four traits, each mapped to a narrow band around 1. For traits from 0 to 1 the average
// lies between 0.85 and 1.15, so the limits of 0.7 and 1.3 act just on values outside that range.
CPodFloat ScenFireEvent::GetHoldFireTemper(const ScenRealForce& firer)
{
    const CPodFloat l1 = CPodFloatLerp(firer.GetAggression(), CPodFloat(0.9), CPodFloat(1.1), 1);
    const CPodFloat l2 = CPodFloatLerp(firer.GetTraining(), CPodFloat(0.9), CPodFloat(1.1), 0);
    const CPodFloat l3 = CPodFloatLerp(firer.GetExperience(), CPodFloat(0.8), CPodFloat(1.2), 0);
    const CPodFloat l4 = CPodFloatLerp(firer.GetEfficiency(), CPodFloat(0.8), CPodFloat(1.2), 1);
    CPodFloat average = (((l1 + l2) + l3) + l4) / 4;
    Clamp(CPodFloat(0.7), average, CPodFloat(1.3));
    return average;
}

// Assault has the lowest factor; tasks without a case, including any added later, count as 1.
CPodFloat ScenFireEvent::GetHoldFireTaskFactor(const ScenRealForce& firer)
{
    switch (firer.GetTaskType()) {
    case TaskType::kAssault:
        return CPodFloat(0.3);
    case TaskType::kFire:
    case TaskType::kDefend:
    case TaskType::kDelay:
    case TaskType::kDenyCrossing:
        return CPodFloat(0.5);
    default:
        return CPodFloat(1);
    }
}

// Writes a fresh key into each entry and then sorts by it. Just the key of the chosen mode is
// renewed, so the other mode needs its own call before its order means anything.
void ScenFireEvent::SortWeaponsByFireValue(std::vector<ScenFiringWeapon>& list, std::int32_t typical,
                                           std::int32_t table, std::int32_t mode) const
{
    const ScenRealForce* target = GetTarget();
    const FPPoint<std::int32_t> location = target != nullptr ? target->GetLocation() : FPNullPoint;
    const bool personnel = mode == ScenFiringWeaponCompare::kPersonnelMode;
    for (ScenFiringWeapon& entry : list) {
        CPodFloat& key = personnel ? entry.personnelKey : entry.vehicleKey;
        const EstabWeapon* weapon = entry.weapon;
        // Tested before the rate of fire is chosen, so a weapon without ammunition data for this
        // table is given a zero key and not asked for a fire value.
        if (weapon == nullptr || weapon->GetTableAmmo(table) == nullptr) {
            key = CPodFloat();
            continue;
        }
        const std::int32_t level = ChooseRateOfFire(GetTask(), table, weapon, entry.count, target, location);
        key = weapon->GetFireValue(table, typical, level);
    }
    // Stable, so weapons of equal value keep their earlier order and the result is repeatable.
    std::stable_sort(list.begin(), list.end(), ScenFiringWeaponCompare{mode});
}

// Rates the slope between two points. The angle is positive when the first point is higher: 300 up
// over a distance of 1000 is about 16.7 degrees, past the limit of 15, and gives 1.25, while the
// reverse gives 0.75. Gentler slopes are interpolated, from 0.75 to 1 below level and from 1 to
// 1.25 above it. Without a terrain table both heights are zero.
CPodFloat ScenFireEvent::GetElevationFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t h1 = terrain != nullptr ? terrain->GetHeightAt(from) : 0;
    const std::int32_t h2 = terrain != nullptr ? terrain->GetHeightAt(to) : 0;
    const CPodFloat distance(from.DistanceTo(to));
    // Raw 41 is about 0.01. Points this close have no meaningful slope, and the test keeps a
    // distance of zero out of the angle.
    if (distance < CPodFloat::FromRaw(41))
        return CPodFloat(1);
    const CPodFloat angle = CPodFloatRadiansToDegrees(CPodFloatAtan2(CPodFloat(h1 - h2), distance));
    if (angle > kFireSteepAngle)
        return CPodFloat(1.25);
    if (angle < -kFireSteepAngle)
        return CPodFloat(0.75);
    if (angle >= CPodFloat())
        return CPodFloatLerp(angle / kFireSteepAngle, CPodFloat(1), CPodFloat(1.25), 0);
    return CPodFloatLerp(-angle / kFireSteepAngle, CPodFloat(0.75), CPodFloat(1), 1);
}

CPodFloat ScenFireEvent::GetRoutVehicleFactor(std::int32_t routStatus)
{
    if (routStatus == kScenRoutRouting)
        return CPodFloat(1.2);
    if (routStatus == kScenRoutRoutRecovery)
        return CPodFloat(1.1);
    return CPodFloat(1);
}

// Rout makes no difference to fire at personnel, whatever the status. Perform still asks here,
// which replaces the vehicle factor left from the first part of the step.
CPodFloat ScenFireEvent::GetRoutPersonnelFactor(std::int32_t)
{
    return CPodFloat(1);
}

std::int32_t ScenFireEvent::GetMaxVehicleRange(std::vector<ScenFiringWeapon> list)
{
    // An empty list gives zero, which Perform takes as nothing able to reach.
    std::int32_t best = 0;
    for (const ScenFiringWeapon& entry : list)
        best = std::max(best, entry.vehicleRange);
    return best;
}

std::int32_t ScenFireEvent::GetMaxPersonnelRange(std::vector<ScenFiringWeapon> list)
{
    std::int32_t best = 0;
    for (const ScenFiringWeapon& entry : list)
        best = std::max(best, entry.personnelRange);
    return best;
}

std::int32_t ScenFireEvent::GetShots(std::int32_t personnel, CPodFloat fireFactor)
{
    // Multiplied in 64 bits so that large units do not overflow. With 120 people and raw factor
    // 2744 the product is 329280, and the shift drops the fraction to leave 80 shots. A negative
    // headcount counts as none.
    const std::int64_t raw = std::int64_t{std::max(personnel, 0)} * fireFactor.GetRaw();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(raw >> 12, 0, std::numeric_limits<std::int32_t>::max()));
}

// Fills the frame in an order that matters: sectors first, then the factors and ranges that need
// them, then the target's exposure, and last the weapons, which depend on all of these. Returns
// false when there is no firer, no scenario, no weapon or no shot, and Perform then ends the step.
bool ScenFireEvent::BeginStep(ScenTaskEvent& event, CPodIDPtr<ScenRealForce>& targetReference,
                              const FPPoint<std::int32_t>& targetPoint, StepFrame& frame, FPDateTime& stepTime)
{
    const ScenTask* task = event.GetTask();
    frame.firer = task != nullptr ? task->GetForce() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (frame.firer == nullptr || scenario == nullptr)
        return false;
    ScenRealForce& firer = *frame.firer;
    frame.now = scenario->GetCurrentTime();
    // Set as soon as the time is known; the aftermath stamps hits and judges recent sightings by
    // this value.
    stepTime = frame.now;
    frame.target = targetReference.Get();
    if (frame.target != nullptr && !frame.target->IsOnMap()) {
        // A target that has left the map is forgotten for good, not just for this step, and the
        // event is marked as changed. The step goes on as fire at the target point.
        targetReference.SetNull();
        event.MarkModified();
        frame.target = nullptr;
    }
    ScenRealForce* target = frame.target;
    firer.SetLastFireTime(frame.now);

    frame.sectorOfTarget = target != nullptr ? firer.GetRelativeBearingSector(*target) : 0;
    frame.fireFactor = GetFirerFactor(firer, frame.sectorOfTarget);
    if (target != nullptr) {
        // Each unit sees the other under its own bearing, so the two sectors are worked out
        // separately: the firer's for its firepower, the target's for its exposure.
        frame.sectorOfFirer = target->GetRelativeBearingSector(firer);
        frame.targetFactor = GetTargetFactor(*target, frame.sectorOfFirer);
        firer.GetFireRanges(frame.sectorOfTarget, frame.sectorOfFirer, target->GetLocation(), target->GetFrontage(),
                            target->GetDepth(), frame.ranges);
        target->FillFireExposure(frame.tally);
    } else {
        // A bare point has no formation or facing, so it is treated as an area 300 wide and 300
        // deep with both sectors 0. The tally keeps its initial values.
        firer.GetFireRanges(0, 0, targetPoint, kFirePointFrontage, kFirePointFrontage, frame.ranges);
    }

    firer.DirectFire(frame.list, frame.ranges.nearest, frame.tally, frame.fireFactor);
    frame.shots = GetShots(firer.GetPersonnel(), frame.fireFactor);
    // A tiny unit can end here too: one person at a factor of 0.67 rounds down to no shots.
    if (frame.list.empty() || frame.shots == 0) {
        firer.SetAnimFireState(kFireAnimationNone);
        return false;
    }
    return true;
}

void ScenFireEvent::Perform()
{
    // Cleared first, so a step that ends early does not leave the previous step's firing on
    // record.
    m_lastFiring = Firing();
    StepFrame frame;
    if (!BeginStep(*this, GetTargetReference(), GetTargetPoint(), frame, m_stepTime))
        return;
    ScenRealForce& firer = *frame.firer;
    ScenRealForce* target = frame.target;
    ScenFireTally& tally = frame.tally;
    const ScenFireRanges& ranges = frame.ranges;
    // The firer does not move during the step: its place is where it stood.
    const FPPoint<std::int32_t> firerLocation = firer.GetLocation();
    // Firing at its own location has no slope, so the factor is neutral.
    const CPodFloat elevation =
        firerLocation != GetTargetPoint() ? GetElevationFactor(firerLocation, GetTargetPoint()) : CPodFloat(1);

    std::int32_t vehicleAnimation = kFireVehicleAnimation;
    std::int32_t personnelAnimation = kFirePersonnelAnimation;
    CPodFloat rout(1);
    // Vehicles are dealt with before personnel, and just for a real target that has some exposed.
    // The longest range among the weapons must reach the nearest part of the target.
    if (target != nullptr && (tally.openTopAFVs > 0 || tally.closedAFVs > 0)) {
        const std::int32_t reach = GetMaxVehicleRange(frame.list);
        if (reach != 0 && reach >= ranges.nearest) {
            rout = GetRoutVehicleFactor(target->GetRoutStatus());
            FireAtVehicles(firer, tally, frame.list, frame.shots, ranges, frame.sectorOfFirer, frame.targetFactor,
                           elevation, rout, vehicleAnimation);
        }
    }
    // BeginStep has already ensured a shot, so testing again matters where the fire at vehicles
    // has used them up. Fire at a bare point goes ahead without any exposed men counted.
    if (frame.shots != 0 && (tally.exposedMen != 0 || tally.openTopOccupants != 0 || target == nullptr)) {
        const std::int32_t reach = GetMaxPersonnelRange(frame.list);
        if (reach != 0 && reach >= ranges.nearest) {
            if (target != nullptr)
                rout = GetRoutPersonnelFactor(target->GetRoutStatus());
            std::int32_t shellCount = 0;
            std::int32_t shellKind = kFireShellKind;
            FireAtPersonnel(firer, frame.sectorOfTarget, tally, frame.list, frame.shots, ranges, frame.sectorOfFirer,
                            frame.targetFactor, elevation, rout, personnelAnimation, shellCount, shellKind);
        }
    }
    // Comes after both kinds of fire because it works on the totals they have gathered in the
    // tally.
    m_lastFiring =
        ApplyAftermath(firer, target, tally, frame.fireFactor, ranges, vehicleAnimation, personnelAnimation);
    ShowFiring(m_lastFiring, firer, GetTargetPoint());
}

// Losses come first, so that the headcount read below is the one after the fire. Incoming fire is
// recorded even without a target, since it also yields what to animate. Destruction comes last,
// because the steps before it still work on the target as a unit.
ScenFireEvent::Firing ScenFireEvent::ApplyAftermath(ScenRealForce& firer, ScenRealForce* target,
                                                    const ScenFireTally& tally, CPodFloat fireFactor,
                                                    const ScenFireRanges& ranges, std::int32_t vehicleAnimation,
                                                    std::int32_t personnelAnimation)
{
    if (target != nullptr)
        ApplyLossEffects(*target, tally);
    // Scaling between 0.5 and 1 and then by 1.2 gives 0.6 to 1.2. This weights the anti-personnel
    // record, while the anti-armour record uses the fire factor.
    const CPodFloat effect = firer.ScaleByEfficiency(CPodFloat(0.5), CPodFloat(1)) * CPodFloat(1.2);
    const Firing shown = RecordIncomingFire(firer, target, tally, fireFactor, effect, ranges, vehicleAnimation,
                                            personnelAnimation, m_stepTime);
    if (target == nullptr)
        return shown;

    const std::int32_t personnel = target->GetPersonnel();
    // Nobody left means nobody to suppress, and the test also keeps zero out of the divisor.
    if (tally.effectScore != 0 && personnel > 0) {
        // Ten points per person make full suppression: a score of 300 against 100 people adds 0.3
        // before nerve and cover. The divisor is limited because the ratio is given 32-bit values.
        const std::int64_t divisor = std::min<std::int64_t>(10 * std::int64_t{personnel},
                                                            std::numeric_limits<std::int32_t>::max());
        AddSuppression(*target, CPodFloat::FromRatio(tally.effectScore, static_cast<std::int32_t>(divisor)),
                       CPodFloat(0.5), CPodFloat(0.15));
    }
    DestroyIfWipedOut(firer, *target, m_stepTime);
    return shown;
}

void ScenFireEvent::ApplyLossEffects(ScenRealForce& target, const ScenFireTally& tally)
{
    // Done before the headcount is read, so the fraction below rests on reconciled figures.
    target.ReconcileWithStrength();
    // An establishment without a full strength and a unit without men
    // leave nothing to divide by: the whole unit is lost.
    const EstabForce* estab = target.GetEstab();
    // The larger of present and full strength, so a unit above its establishment is measured
    // against its own size. With 100 people, a full strength of 150 and 30 casualties the fraction
    // is 0.2.
    const std::int32_t strength = std::max(target.GetPersonnel(), estab != nullptr ? estab->GetFullStrength() : 0);
    CPodFloat lossFraction(1);
    if (strength > 0)
        lossFraction = std::min(CPodFloat::FromRatio(tally.casualties, strength), CPodFloat(1));
    Clamp(CPodFloat(0), lossFraction, CPodFloat(1));
    target.ApplyStrikeEffects(lossFraction, false, false);
}

// Notes time, direction and weight of the fire on the target, separately for armour and personnel,
// and returns the animation to show. Both records can be made in one step, but one animation is
// returned.
ScenFireEvent::Firing ScenFireEvent::RecordIncomingFire(ScenRealForce& firer, ScenRealForce* target,
                                                        const ScenFireTally& tally, CPodFloat fireFactor,
                                                        CPodFloat personnelEffect, const ScenFireRanges& ranges,
                                                        std::int32_t vehicleAnimation,
                                                        std::int32_t personnelAnimation, FPDateTime now)
{
    Firing shown;
    const std::int32_t table = firer.GetDeployment() >= kScenDeploymentDeployed ? 1 : 0;
    if (tally.vehiclesEngaged) {
        const std::int16_t weight = FireWeightedFirepower(firer.GetAArmFirepower(table, ranges.typical), fireFactor);
        if (target != nullptr) {
            target->SetLastAntiArmourHitTime(now);
            target->AddIncomingAntiArmourFire(target->GetDirectionCode(firer), weight);
        }
        // Intensity rises with the weight: 4 gives 0, 5 to 14 give 1, and 15 or more gives 2.
        shown = {true, weight < 5 ? 0 : weight < 15 ? 1 : 2, vehicleAnimation};
    }
    if (tally.personnelEngaged) {
        const std::int16_t weight =
            FireWeightedFirepower(firer.GetAPerFirepower(table, ranges.typical), personnelEffect);
        if (target != nullptr) {
            target->SetLastAntiPersonnelHitTime(now);
            target->AddIncomingAntiPersonnelFire(target->GetDirectionCode(firer), weight);
        }
        // Fire at vehicles has precedence on screen. The steps here are higher, at 10 and 20.
        if (!tally.vehiclesEngaged)
            shown = {true, weight < 10 ? 0 : weight < 20 ? 1 : 2, personnelAnimation};
    }
    return shown;
}

// Adds to the suppression the target already has, after scaling the new part by nerve, from its
// aggression, and by cover, from the ground, its deployment and its formation. The two lower
// limits set how far each can soften the fire. Without a terrain table the ground counts as 1.
void ScenFireEvent::AddSuppression(ScenRealForce& target, CPodFloat suppression, CPodFloat nerveLow,
                                   CPodFloat coverLow)
{
    CPodFloat aggression;
    ComputeForceAggression(aggression, &target, target.GetTask());
    const CPodFloat nerve = CPodFloatLerp(aggression, nerveLow, CPodFloat(1.25), 1);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const CPodFloat ground =
        terrain != nullptr
            ? terrain->GetEffectAt(0, target.GetLocation(), target.GetDeployment(), target.GetFormation())
            : CPodFloat(1);
    const CPodFloat cover = CPodFloatLerp(ground, coverLow, CPodFloat(1), 0);
    suppression = target.GetSuppression() + suppression * (nerve * cover);
    const bool covered = terrain != nullptr && terrain->IsCoveredArea(target.GetLocation(), 0);
    // The limit applies to the total. With 0.5 present and 0.3 added the result is 0.8 in the open
    // but 0.75 in a covered area, and a unit already above 0.75 there is brought down to it.
    Clamp(CPodFloat(0), suppression, covered ? CPodFloat(0.75) : CPodFloat(0.9));
    target.SetSuppression(suppression);
}

void ScenFireEvent::DestroyIfWipedOut(ScenRealForce& firer, ScenRealForce& target, FPDateTime now)
{
    // A unit that is already off the map is left alone, so it is not destroyed and reported a
    // second time.
    if (target.GetPersonnel() > 0 || !target.IsOnMap())
        return;
    ScenIntelEnemyForce* picture = target.GetEnemyPicture();
    // Counts as seen just when the units are on different sides and the enemy picture was updated
    // recently. Worked out and reported before Destroy, while the target is still in place.
    const bool seen = target.GetSide() != firer.GetSide() && picture != nullptr &&
                      picture->GetLastSeenTime() > now - kFireSeenRecently;
    if (seen)
        ReportEnemyDestroyed(&firer, picture);
    target.Destroy(0);
    // Destroy does not have to take the unit off the map. One that is still there afterwards is
    // reported as reformed, otherwise as destroyed.
    if (target.IsOnMap())
        ReportUnitReformed(&target);
    else
        ReportDestroyed(&target);
}

void ScenFireEvent::ShowFiring(const Firing& shown, const ScenRealForce& firer, const FPPoint<std::int32_t>& point)
{
    // A Firing left at its default, as when nothing was engaged, draws no animation.
    if (shown.shown)
        FPAnimationAddFiring(firer.GetObjectID(), firer.GetLocation(), point, shown.intensity, shown.kind, true);
}
