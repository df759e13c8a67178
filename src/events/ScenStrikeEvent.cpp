/*
 * Works out an air strike when its event comes due, then disposes of the request behind it.
 * Execute hands over to Resolve, which lets the enemy's flak fire first; the summed fire decides
 * whether the strike turns back or shifts its aim point. The bombs are then treated as one weapon
 * with a lethal area, laid as a square over the aim point. Units under it are struck through
 * ScenForceInArea records that gather intensity and casualties, and a second pass turns those
 * records into losses, suppression and removals.
 */
#include "events/ScenStrikeEvent.h"

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabEquipmentSize.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/VectorVehicleTarget.h"
#include "forces/WeaponCount.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace
{
// The first two fields set the size of the weapon, the last two how far flak can push the aim
// point: up to scatterRadius * (2 + scatterFactor * displacement chance).
struct StrikeKindRow
{
    std::int32_t groupsPerAircraft;
    std::int32_t bombsPerGroup;
    std::int32_t scatterRadius;
    CPodFloat scatterFactor;
};
// Indexed by the strike kind, which the event holds in m_aircraftType. m_kind only tells where the
// aircraft came from and must not be used as an index here.
constexpr std::array<StrikeKindRow, ScenStrikeEvent::kStrikeKindCount> kStrikeKinds{{
    {4, 1, 50, CPodFloat(10)},
    {8, 4, 100, CPodFloat(5)},
    {16, 16, 300, CPodFloat(3)},
}};

// Raw values count in steps of 1/4096: 12868 / 4096 = 3.1416.
constexpr CPodFloat kStrikePi = CPodFloat::FromRaw(12868);
constexpr CPodFloat kStrikeLethalRadius = CPodFloat::FromRaw(188867); // 46.11 m
// Half the square root of pi: a square with this half side per unit of radius covers the same area
// as the circle.
constexpr CPodFloat kStrikeHalfSideFactor = CPodFloat::FromRaw(3629); // 0.886
constexpr CPodFloat kStrikeAbortPerFire = CPodFloat::FromRaw(51);     // 0.0125
constexpr CPodFloat kStrikeDisplacePerFire = CPodFloat::FromRaw(102); // 0.025
// Keeps both flak chances below 1. The abort chance reaches the cap at a total fire of about 76,
// the displacement chance at about 38.
constexpr CPodFloat kStrikeChanceCap = CPodFloat::FromRaw(3891);      // 0.95
// Applied twice in Resolve: to the share of the square that a unit fills and to the share of the
// unit that the square covers.
constexpr CPodFloat kStrikeMinShare = CPodFloat::FromRaw(41);         // 0.01
constexpr CPodFloat kStrikeKillRadiusShare = CPodFloat::FromRaw(614); // 0.15
constexpr CPodFloat kStrikeKillThreshold = CPodFloat::FromRaw(6183953); // 453 / 0.3
constexpr CPodFloat kStrikeExplosivePerBomb = CPodFloat(454);
constexpr CPodFloat kStrikeSuppressionPerKilo = CPodFloat::FromRaw(1081); // 0.264
constexpr std::int32_t kStrikeMaxGroups = 8;
constexpr std::int32_t kStrikeLossCause = 3;
constexpr std::int32_t kStrikeTopArmour = 3;
constexpr std::int32_t kStrikeTerrainEffect = 1;
constexpr std::int32_t kStrikeFlakFireMode = 1;

// Must hold before kStrikeKinds is indexed, since the index is cast to an unsigned type and a
// negative kind would become a huge one.
bool IsStrikeKind(std::int32_t kind)
{
    return kind >= 0 && kind < ScenStrikeEvent::kStrikeKindCount;
}

std::int64_t StrikeRectArea(const FPRect<std::int32_t>& rect)
{
    // Each side is held at 0 on its own, because two negative sides of an inverted rectangle would
    // multiply to a positive area. The 64-bit operands keep the subtraction and the product from
    // overflowing.
    return std::max<std::int64_t>(0, std::int64_t{rect.GetRight()} - rect.GetLeft()) *
           std::max<std::int64_t>(0, std::int64_t{rect.GetBottom()} - rect.GetTop());
}

// num / den as a CPodFloat through the 64-bit fixed point, den above 0.
CPodFloat StrikeRatio(std::int64_t num, std::int64_t den)
{
    return (FPFixed64(num) / FPFixed64(den)).ToCPodFloat();
}

// A factor on both the casualties in the open and the suppression, so the 1 returned without a map
// leaves them unchanged.
CPodFloat StrikeTerrainEffect(const ScenRealForce& unit)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Without a map there is no ground to shelter in.
    if (terrain == nullptr)
        return CPodFloat(1);
    return terrain->GetEffectAt(kStrikeTerrainEffect, unit.GetLocation(), unit.GetDeployment(), unit.GetFormation());
}

// The flak kinds a battery shows, by the heaviest calibre that fired.
constexpr std::int32_t kStrikeFlakLight = 5;
constexpr std::int32_t kStrikeFlakMedium = 6;
constexpr std::int32_t kStrikeFlakHeavy = 7;
constexpr std::int32_t kStrikeLightCalibre = 25;
constexpr std::int32_t kStrikeMediumCalibre = 60;
// The bombs' explosions: the widest spread, in the strike's own sound group.
constexpr std::int32_t kStrikeExplosionSpread = 2;
constexpr std::int32_t kStrikeSoundGroup = 11;

// The flak of one unit at the strike: total fire added to fire; every weapon
// whose ammunition is held draws once. The unit's tracers go up, sized by the
// weapons that fired and coloured by the heaviest of them.
CPodFloat StrikeFlakOfUnit(ScenRealForce& unit, const FPPoint<std::int32_t>& target)
{
    CPodFloat total;
    std::int64_t fired = 0;
    std::int32_t kind = kStrikeFlakLight;
    const std::int32_t d = unit.GetLocation().DistanceTo(target);
    // Efficiency scales the rounds spent as well as the fire delivered.
    const CPodFloat eff = unit.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
    std::vector<WeaponCount> weapons;
    unit.GetWeaponsForFireTable(kEstabTableAntiAircraft, weapons);
    for (const WeaponCount& entry : weapons) {
        const EstabWeapon* weapon = entry.weapon.Get();
        if (weapon == nullptr)
            continue;
        const EstabAmmo* ammo = weapon->GetTableAmmo(kEstabTableAntiAircraft);
        // Read afresh for each weapon, since an earlier weapon that uses the same ammunition may
        // already have lowered the stock.
        const std::int32_t held = ammo != nullptr ? unit.GetAmmoQuantity(ammo) : 0;
        if (held <= 0)
            continue;
        const CPodFloat count(entry.count);
        // Rounded by chance, so a small expected number can come out as 0; the weapon then adds no
        // fire, spends nothing and does not count towards the tracers.
        const std::int32_t rounds =
            RandomRound((weapon->GetTableFactor(kEstabTableAntiAircraft, kStrikeFlakFireMode) * count) * eff);
        if (rounds <= 0)
            continue;
        const CPodFloat fire = weapon->GetFireValue(kEstabTableAntiAircraft, d, kStrikeFlakFireMode) * (eff * count);
        if (fire <= CPodFloat())
            continue;
        total += fire;
        fired += entry.count;
        const CPodFloat calibre = weapon->GetCalibre();
        // Taking the maximum works because the flak kinds rise with calibre. The limits belong to
        // the lower kind: 25 is still light and 60 still medium.
        kind = std::max(kind, calibre > CPodFloat(kStrikeMediumCalibre)  ? kStrikeFlakHeavy
                              : calibre > CPodFloat(kStrikeLightCalibre) ? kStrikeFlakMedium
                                                                         : kStrikeFlakLight);
        // Never stored below nothing, however many rounds went up.
        unit.SetAmmoQuantity(ammo, std::max(0, held - rounds));
    }
    // Up to 4 weapons that fired give size 0, 5 to 12 give size 1 and more give size 2.
    if (fired != 0)
        FPAnimationAddFiring(unit.GetObjectID(), unit.GetLocation(), target, fired <= 4 ? 0 : fired <= 12 ? 1 : 2, kind, true);
    return total;
}
const CPodClassImp<ScenStrikeEvent, CPodFactoryImp<ScenStrikeEvent>> s_strikeEventClass(ScenEvent::GetStaticClassID(),
                                                                                       *CPodClassRegistry::Get());
} // namespace

const CPodClass& ScenStrikeEvent::GetClass() const
{
    return s_strikeEventClass;
}

void ScenStrikeEvent::Serialize(CPodArchive& archive)
{
    // Reading and writing share this one sequence, so a change of order or width here breaks files
    // already saved.
    ScenEvent::Serialize(archive);
    archive.SerializeStorable(m_request);
    archive.SerializeStorable(m_side);
    archive.SerializeInt32(m_target.x);
    archive.SerializeInt32(m_target.y);
    // Type and kind are stored in one byte each, so their values must fit in a byte to survive
    // saving.
    archive.SerializeIntAsByte(m_aircraftType);
    archive.SerializeIntAsByte(m_kind);
    archive.SerializeInt32(m_aircraftCount);
    m_duration.Serialize(archive);
    // A strike of no known kind, or with fewer than no aircraft, cannot fly.
    if (archive.IsLoading() && (!IsStrikeKind(m_aircraftType) || m_aircraftCount < 0))
        throw CPodBadDataException();
}

std::int32_t ScenStrikeEvent::GetGroups(std::int32_t strikeKind, std::int32_t source, std::int32_t aircraft)
{
    if (source != ScenStrikeRequest::kKindDailyAllowance || !IsStrikeKind(strikeKind))
        return 1;
    // Multiplied in 64 bits, then capped. Two aircraft of kind 0 give 2 * 4 = 8 groups and three
    // still give 8; for kinds 1 and 2 a single aircraft already reaches the cap.
    const std::int64_t groups =
        std::int64_t{std::max(aircraft, 0)} * kStrikeKinds[static_cast<std::size_t>(strikeKind)].groupsPerAircraft;
    return static_cast<std::int32_t>(std::min<std::int64_t>(kStrikeMaxGroups, groups));
}

ScenBlastEffect ScenStrikeEvent::MakeStrikeWeapon(std::int32_t strikeKind, std::int32_t groups)
{
    ScenBlastEffect weapon;
    const std::int32_t perGroup =
        IsStrikeKind(strikeKind) ? kStrikeKinds[static_cast<std::size_t>(strikeKind)].bombsPerGroup : 0;
    weapon.rounds = groups;
    weapon.effect = CPodFloat(perGroup) * CPodFloat(groups);
    weapon.radius = kStrikeLethalRadius;
    // Lethal area grows with half the number of bombs but never drops below one bomb's circle,
    // which keeps the later divisions by area valid. Kind 1 with 8 groups has 32 bombs, so the
    // spread is 16.
    const CPodFloat spread = std::max(CPodFloat(1), weapon.effect / 2);
    weapon.area = FPFixed64(kStrikeLethalRadius) * FPFixed64(kStrikeLethalRadius) * FPFixed64(kStrikePi) *
                  FPFixed64(spread);
    // The radius of one circle with the whole lethal area. At a spread of 16 that is 46.11 * 4,
    // cut to 184 by the integer root.
    weapon.effectiveRadius = CPodFloat(IntegerSqrt((weapon.area / FPFixed64(kStrikePi)).ToInt()));
    return weapon;
}

CPodFloat ScenStrikeEvent::GetAbortChance(CPodFloat totalFire)
{
    return std::min(kStrikeChanceCap, kStrikeAbortPerFire * totalFire);
}

CPodFloat ScenStrikeEvent::GetDisplacementChance(CPodFloat totalFire)
{
    return std::min(kStrikeChanceCap, kStrikeDisplacePerFire * totalFire);
}

std::int32_t ScenStrikeEvent::GetHalfSide(const ScenBlastEffect& weapon)
{
    // For an effective radius of 184 this gives 163, a square of 326 by 326 with nearly the area
    // of the circle.
    return (weapon.effectiveRadius * kStrikeHalfSideFactor).ToInt();
}

void ScenStrikeEvent::Execute()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = GetSide();
    if (scenario != nullptr && side != nullptr)
        Resolve(*scenario, *side);

    ScenStrikeRequest* request = GetRequest();
    if (request == nullptr)
        return;
    // The reference is dropped before the request is deleted, so the event does not go on pointing
    // at a deleted object. This part also runs when there was no scenario or side to resolve the
    // strike with.
    m_request.SetObject(nullptr);
    MarkModified();
    if (CPodDatabase* database = request->GetDatabase())
        database->DeleteObject(request);
}

// Runs in a fixed order: flak, aim point, weapon, a first pass that fills the records and strikes
// vehicles and men, then a second pass that applies the totals. The casualties must be complete
// before the second pass, as it caps them and derives the share lost from them.
void ScenStrikeEvent::Resolve(ScenScenario& scenario, ScenSide& side)
{
    const std::int32_t strikeKind = m_aircraftType;
    const std::int32_t groups = GetGroups(strikeKind, m_kind, m_aircraftCount);
    std::int32_t scatterRadius = 0;
    CPodFloat scatterFactor;
    if (IsStrikeKind(strikeKind)) {
        scatterRadius = kStrikeKinds[static_cast<std::size_t>(strikeKind)].scatterRadius;
        scatterFactor = kStrikeKinds[static_cast<std::size_t>(strikeKind)].scatterFactor;
    }
    // Drawn even if the strike stays on target; with an offset of 0 the bearing has no effect.
    const CPodFloat bearing = RandomCPodFloat(kStrikePi * 2);

    // The enemy's flak.
    std::int32_t offset = 0;
    std::vector<ScenRealForce*> flak;
    ScenSide* enemy = side.GetEnemySide();
    if (enemy != nullptr)
        enemy->CollectFlakUnitsNear(flak, m_target);
    if (!flak.empty()) {
        CPodFloat totalFire;
        for (ScenRealForce* unit : flak)
            if (unit != nullptr)
                totalFire += StrikeFlakOfUnit(*unit, m_target);
        // A single draw against the summed fire of all units, made after they have spent their
        // ammunition, so a strike that turns back still costs the defenders their rounds. A total
        // fire of 20 gives a chance of about 0.25.
        if (Random() <= GetAbortChance(totalFire)) {
            ReportAirstrikeAborted(&side, true, m_target);
            return;
        }
        // The chance also sets the reach of the push. At a fire of 20 it is about 0.5, so for kind
        // 0 the limit handed to RandomInt is about 50 * (2 + 10 * 0.5) = 350.
        const CPodFloat displaceChance = GetDisplacementChance(totalFire);
        if (Random() <= displaceChance)
            offset = RandomInt((CPodFloat(scatterRadius) * (CPodFloat(2) + scatterFactor * displaceChance)).ToInt());
    }

    const FPPoint<std::int32_t> aim = m_target + FPPoint<std::int32_t>(FPPolarCoord<std::int32_t>(bearing, offset));
    // Compared by point rather than by the draw: a push that comes out at no distance is not
    // reported.
    if (aim != m_target)
        ReportAirstrikeForcedOffTarget(&side, m_target);

    const ScenBlastEffect weapon = MakeStrikeWeapon(strikeKind, groups);
    const std::int32_t h = GetHalfSide(weapon);
    const FPRect<std::int32_t> square(aim.x - h, aim.y - h, aim.x + h, aim.y + h);
    const std::int64_t squareArea = StrikeRectArea(square);
    const CPodFloat explosive = kStrikeExplosivePerBomb * weapon.effect;

    std::vector<ScenForceInArea> records;
    scenario.CollectForcesInRect(square, records);
    const FPDateTime now = scenario.GetCurrentTime();
    for (ScenForceInArea& record : records) {
        ScenRealForce* unit = record.unit.Get();
        // The overlap of footprint and square. Where they do not meet, an edge pair is inverted
        // and the size test below rejects the record.
        const FPRect<std::int32_t> part(std::max(record.footprint.GetLeft(), square.GetLeft()),
                                        std::max(record.footprint.GetTop(), square.GetTop()),
                                        std::min(record.footprint.GetRight(), square.GetRight()),
                                        std::min(record.footprint.GetBottom(), square.GetBottom()));
        if (unit == nullptr || squareArea <= 0 || part.GetWidth() < 1 || part.GetHeight() < 1) {
            // An area share of 0 marks the record as not hit; the second pass skips it on that
            // value alone.
            record.areaFraction = CPodFloat();
            continue;
        }
        // Set as soon as the unit overlaps the square, even if its share then proves too small to
        // do harm.
        unit->SetLastAirStrikeTime(now);
        const std::int64_t partArea = StrikeRectArea(part);
        // The share of the bombs this unit takes. An overlap of 100 by 100 in a square of 326 by
        // 326 gives 10000 / 106276, about 0.094.
        record.areaFraction = StrikeRatio(partArea, squareArea);
        if (record.areaFraction < kStrikeMinShare) {
            record.areaFraction = CPodFloat();
            continue;
        }
        // With 32 bombs the explosive is 454 * 32 = 14528, so a share of 0.094 adds an intensity
        // of about 1367.
        record.intensity += explosive * record.areaFraction;
        // The other share is measured against the unit's own extent: the same overlap of 10000 on
        // a frontage of 200 and a depth of 100 gives 0.5. The overlap is capped at the extent, so
        // the share cannot pass 1.
        const std::int64_t extent = std::int64_t{unit->GetFrontage()} * unit->GetDepth();
        // A unit without frontage or depth lies wholly under the bombs.
        record.footprintFraction = extent > 0 ? StrikeRatio(std::min(partArea, extent), extent) : CPodFloat(1);
        if (record.footprintFraction < kStrikeMinShare) {
            record.areaFraction = CPodFloat();
            continue;
        }
        // Has to come before the two strikes, which depend on the vehicle and men counts tested
        // right after it.
        unit->FillStrikeExposure(record);
        if (record.openTopAFVs + record.closedAFVs != 0)
            StrikeVehicles(record, weapon);
        if (record.exposedMen != 0)
            StrikePersonnel(record, weapon);
        unit->ReconcileWithStrength();
    }

    for (ScenForceInArea& record : records) {
        ScenRealForce* unit = record.unit.Get();
        if (unit == nullptr || record.areaFraction == CPodFloat())
            continue;
        // Capped at 255 before narrowing; the intensity of 1367 above would count as 255.
        if (record.intensity > CPodFloat())
            unit->AddStrikeCount(static_cast<std::int16_t>(std::min(record.intensity.ToInt(), 255)));
        // All men the strike could reach, in the open or in vehicles. The casualties are capped at
        // this sum, because the vehicle and personnel strikes add to them independently.
        const std::int64_t men64 =
            std::int64_t{record.exposedMen} + record.openTopOccupants + record.closedCrews;
        const std::int32_t men = static_cast<std::int32_t>(std::min<std::int64_t>(men64, std::numeric_limits<std::int32_t>::max()));
        const std::int32_t lost = std::max(0, std::min(record.casualties, men));
        unit->ApplyPersonnelLosses(lost, kStrikeLossCause);
        // Without men there is no share lost and nobody to pin down.
        if (men > 0) {
            unit->ApplyStrikeEffects(CPodFloat(lost) / men, false, true);
            // Men in open-topped vehicles count double and closed crews triple, so the same
            // intensity pins down a mounted unit less. With 100 exposed, 10 in open tops and 20 in
            // closed vehicles this is 100 + 20 + 60 = 180; an intensity of 100 then gives 26.4 /
            // 180, about 0.15, before aggression and terrain.
            const std::int64_t weighted =
                std::int64_t{record.exposedMen} + 2 * std::int64_t{record.openTopOccupants} + 3 * std::int64_t{record.closedCrews};
            CPodFloat s = record.intensity * kStrikeSuppressionPerKilo;
            s = s / static_cast<std::int32_t>(std::min<std::int64_t>(weighted, std::numeric_limits<std::int32_t>::max()));
            CPodFloat aggression;
            ComputeForceAggression(aggression, unit, unit->GetTask());
            s = s * (CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 1) * StrikeTerrainEffect(*unit));
            // Added to the suppression the unit already has, and only then clamped, so repeated
            // strikes build up to 1 at most.
            s = s + unit->GetSuppression();
            Clamp(CPodFloat(), s, CPodFloat(1));
            unit->SetSuppression(s);
        }
        // Destroy can leave the unit on the map, so its presence is tested again afterwards to
        // choose between the two reports.
        if (unit->GetPersonnel() <= 0 && unit->IsOnMap()) {
            unit->Destroy(kScenRemovalKilled);
            if (unit->IsOnMap())
                ReportUnitReformed(unit);
            else
                ReportUnitDestroyedByAirStrike(unit);
        }
    }
    FPAnimationAddBombardment(aim, kStrikeExplosionSpread, kStrikeSoundGroup);
}

// Expects exposure and both shares to be filled in already. Hits are drawn first and marked per
// vehicle, then the losses are booked in a second loop, so removing equipment cannot disturb the
// picks.
void ScenStrikeEvent::StrikeVehicles(ScenForceInArea& record, const ScenBlastEffect& weapon)
{
    ScenRealForce* unit = record.unit.Get();
    const std::int32_t vehicles = record.openTopAFVs + record.closedAFVs;
    if (unit == nullptr || vehicles <= 0 || weapon.area <= FPFixed64())
        return;
    const CPodFloat meanArea = record.afvFootprint / vehicles;
    // The mean vehicle area (square metres) is added to a radius as it
    // stands: a bigger vehicle is the easier kill.
    const CPodFloat k = meanArea + kStrikeKillRadiusShare * weapon.radius;
    const FPFixed64 killArea = FPFixed64(k) * FPFixed64(k) * FPFixed64(kStrikePi) * FPFixed64(vehicles) *
                               FPFixed64(record.footprintFraction);
    // The area share enters here and again in the weight. Ten vehicles of mean area 20 under 32
    // bombs, with both shares at 0.5, give a hit share of about 0.053 and a weight of about 2.83,
    // so 0.15 hits are expected before rounding.
    const CPodFloat hitShare = (killArea / weapon.area).ToCPodFloat() * record.areaFraction;
    const CPodFloat weight = std::max(CPodFloat(1), CPodFloatSqrt(weapon.effect)) * record.areaFraction;
    const std::int32_t hits = RandomRound(hitShare * weight);
    if (hits <= 0)
        return;
    VectorVehicleTarget targets;
    unit->ListVehiclesOfCategory(ScenRealForce::kVehicleCategoryArmoured, targets);
    const std::int32_t size = targets.GetSize();
    if (size <= 0)
        return;
    std::vector<bool> destroyed(static_cast<std::size_t>(size), false);
    for (std::int32_t i = 0; i < hits; ++i) {
        const std::int32_t pick = RandomUpTo(size - 1);
        const EstabVehicle* vehicle = targets[pick].vehicle.Get();
        if (vehicle == nullptr)
            continue;
        CPodFloat armour = vehicle->GetArmour(kStrikeTopArmour);
        // An open-topped vehicle has no top armour for about half of its hits; otherwise its
        // armour counts like that of a closed one.
        if (vehicle->IsOpenTop() && Random() > CPodFloat(0.5))
            armour = CPodFloat();
        if (kStrikeKillThreshold > armour)
            destroyed[static_cast<std::size_t>(pick)] = true;
    }
    ScenSide* side = unit->GetSide();
    ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    // Read once before any vehicle is removed, so all losses of this strike are judged by the same
    // answer.
    const bool mounted = unit->CanMoveMounted();
    for (std::int32_t i = 0; i < size; ++i) {
        if (!destroyed[static_cast<std::size_t>(i)])
            continue;
        // Cannot be null here, since the loop above marks an entry only after checking its
        // vehicle.
        const EstabVehicle* vehicle = targets[i].vehicle.Get();
        unit->SetEquipmentCount(vehicle, std::max(0, unit->GetEquipmentCount(vehicle) - 1));
        if (enemy != nullptr)
            enemy->AddEquipmentLosses(vehicle, 1, kStrikeLossCause);
        // Troops are added at the vehicle's full capacity, not by the number aboard; Resolve later
        // caps the total at the men who were exposed. The sum is widened to 64 bits and cut back
        // to the int32 range.
        std::int64_t crew = std::int64_t{record.casualties} + vehicle->GetCrew();
        if (vehicle->IsOpenTop() && mounted)
            crew += vehicle->GetTroopCapacity();
        record.casualties = static_cast<std::int32_t>(std::min<std::int64_t>(crew, std::numeric_limits<std::int32_t>::max()));
    }
}

// Adds to the casualties the vehicle strike may already have left in the record, so the field must
// not be reset between the two.
void ScenStrikeEvent::StrikePersonnel(ScenForceInArea& record, const ScenBlastEffect& weapon)
{
    ScenRealForce* unit = record.unit.Get();
    if (unit == nullptr || weapon.area <= FPFixed64())
        return;
    const FPFixed64 single = FPFixed64(kStrikeLethalRadius) * FPFixed64(kStrikeLethalRadius) * FPFixed64(kStrikePi);
    // One bomb's lethal circle over the whole lethal area, which is 1 divided by the spread: 1/16
    // for 32 bombs.
    const CPodFloat share = (single / weapon.area).ToCPodFloat();
    const CPodFloat weight = std::max(CPodFloat(1), CPodFloatSqrt(weapon.effect)) * record.areaFraction;
    const CPodFloat terrain = StrikeTerrainEffect(*unit);
    const CPodFloat t1 = std::min(CPodFloat(1), CPodFloatLerp(unit->GetTraining(), CPodFloat(0.9), CPodFloat(1), 1));
    const CPodFloat t2 = std::min(CPodFloat(1), CPodFloatLerp(unit->GetExperience(), CPodFloat(0.8), CPodFloat(1), 1));
    const CPodFloat t3 = CPodFloatLerp(unit->GetTraining(), CPodFloat(0.8), CPodFloat(1), 0);
    const CPodFloat exposed = CPodFloat(record.exposedMen) * record.footprintFraction;
    // With 100 exposed men, both shares at 0.5, 32 bombs and all other factors at 1, this is 50 *
    // 0.0625 * 2.83, or about 8.8 men before chance rounding.
    const CPodFloat expected = exposed * share * weight * terrain * t3 * t2 * t1;
    const std::int32_t n = RandomRound(expected);
    if (n <= 0)
        return;
    record.casualties = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{record.casualties} + n, std::numeric_limits<std::int32_t>::max()));
    unit->ApplyCrewCasualties(n);
}

ScenStrikeRequest* ScenStrikeEvent::GetRequest() const
{
    return m_request.Get();
}

void ScenStrikeEvent::SetRequest(ScenStrikeRequest* request)
{
    m_request = request;
    MarkModified();
}

ScenSide* ScenStrikeEvent::GetSide() const
{
    return m_side.Get();
}

void ScenStrikeEvent::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenStrikeEvent::SetTarget(const FPPoint<std::int32_t>& target)
{
    m_target = target;
    MarkModified();
}

// Takes the strike kind without a range check. Loading rejects an unknown kind, while GetGroups
// answers 1 and MakeStrikeWeapon counts no bombs for it.
void ScenStrikeEvent::SetAircraftType(std::int32_t type)
{
    m_aircraftType = type;
    MarkModified();
}

void ScenStrikeEvent::SetKind(std::int32_t kind)
{
    m_kind = kind;
    MarkModified();
}

void ScenStrikeEvent::SetAircraftCount(std::int32_t count)
{
    m_aircraftCount = count;
    MarkModified();
}

void ScenStrikeEvent::SetDuration(FPDuration duration)
{
    m_duration = duration;
    MarkModified();
}
