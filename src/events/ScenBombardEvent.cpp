/*
 * Turns one shelling step into ammunition spent, vehicles destroyed and men lost. Perform first
 * walks the firing unit's weapon groups, drawing on one shrinking pool of crews and on the unit's
 * ammunition, and leaves rounds, radius and area in the groups that fire. It then collects the
 * units around the target once and runs ApplyAreaEffect per group over that shared list, so
 * intensity and casualties add up in each unit's record. BombardVehicles and BombardPersonnel work
 * from the exposure refilled for the current square. The shock comes last, once per listed unit,
 * when the last square has added its share.
 */
#include "events/ScenBombardEvent.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPMath.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <limits>

namespace
{
// Built during static initialisation, which enters the class in the registry. The result of Find
// is dereferenced unchecked, so the class id table must hold this event's id.
const CPodClassImp<ScenBombardEvent, CPodFactoryImp<ScenBombardEvent>> s_bombardEventClass(
    ScenClassId::Find(ScenClassId::kScenBombardEvent)->parentId, *CPodClassRegistry::Get());

constexpr std::int32_t kBombardTable = kEstabTableBombard;
constexpr std::int32_t kBombardLossCause = 2;
constexpr std::int32_t kBombardTerrainEffect = 1;
constexpr std::int32_t kBombardArmouredVehicles = ScenRealForce::kVehicleCategoryArmoured;
constexpr std::int32_t kBombardFullArrivalMinutes = 60;
constexpr CPodFloat kBombardPi = CPodFloat::FromRaw(12868);
// Half the square root of pi: a square with this half side per unit of radius has the same area as
// the circle.
constexpr CPodFloat kBombardHalfSideFactor = CPodFloat::FromRaw(3629); // 0.886
constexpr CPodFloat kBombardMinShare = CPodFloat::FromRaw(41);         // 0.01
constexpr CPodFloat kBombardKillRadiusShare = CPodFloat::FromRaw(614); // 0.15
constexpr CPodFloat kBombardShareCap = CPodFloat(0.8);
constexpr CPodFloat kBombardMortarBlast = CPodFloat::FromRaw(2732);    // 0.667
constexpr CPodFloat kBombardArrivalRise = CPodFloat::FromRaw(2867);    // 0.7
constexpr CPodFloat kBombardArrivalStart = CPodFloat::FromRaw(1229);   // 0.3
constexpr CPodFloat kBombardExertionBase = CPodFloat::FromRaw(3072);   // 0.6 x 1.25

// The square root of a non-negative CPodFloat, rounded down to the raw unit:
// exact, where the generic square root is good to 1/64 only.
CPodFloat BombardSqrt(CPodFloat value)
{
    if (value <= CPodFloat())
        return CPodFloat();
    // The shift by 12 makes up for the fraction bits the root halves: 2 is raw 8192, and the root
    // of 8192 x 4096 is 5792, or 1.414.
    const std::uint64_t root = FloorSqrt(static_cast<std::uint64_t>(value.GetRaw()) << 12);
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::min<std::uint64_t>(root, std::numeric_limits<std::int32_t>::max())));
}

// The same for a 64-bit fixed-point value (16 fraction bits), as a CPodFloat
// held to its range.
CPodFloat BombardSqrt(FPFixed64 value)
{
    const std::int64_t raw = value.GetValue();
    if (raw <= 0)
        return CPodFloat();
    // The root of a 16-bit fraction keeps 8 bits, and the shift by 8 adds the 4 still needed for
    // 12. The cap at 2^54 keeps that shift inside 64 bits and costs nothing, since such a root is
    // already past the CPodFloat range.
    const std::uint64_t clamped = std::min<std::uint64_t>(static_cast<std::uint64_t>(raw), std::uint64_t{1} << 54);
    const std::uint64_t root = FloorSqrt(clamped << 8);
    return CPodFloat::FromRaw(static_cast<std::int32_t>(std::min<std::uint64_t>(root, std::numeric_limits<std::int32_t>::max())));
}

std::int64_t BombardRectArea(const FPRect<std::int32_t>& rect)
{
    // Each side is held at 0 by itself; otherwise a rectangle inverted on both axes, -5 by -4,
    // would count as 20.
    return std::max<std::int64_t>(0, std::int64_t{rect.GetRight()} - rect.GetLeft()) *
           std::max<std::int64_t>(0, std::int64_t{rect.GetBottom()} - rect.GetTop());
}

CPodFloat BombardRatio(std::int64_t num, std::int64_t den)
{
    // Divides in 64-bit fixed point, as areas can exceed the CPodFloat range. Callers make sure
    // den is above 0.
    return (FPFixed64(num) / FPFixed64(den)).ToCPodFloat();
}

CPodFloat BombardCover(const ScenRealForce& unit)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Without a map there is no ground to shelter in.
    if (terrain == nullptr)
        return CPodFloat(1);
    return terrain->GetEffectAt(kBombardTerrainEffect, unit.GetLocation(), unit.GetDeployment(), unit.GetFormation());
}

ScenSide* BombardEnemyOf(const ScenRealForce& unit)
{
    ScenSide* side = unit.GetSide();
    return side != nullptr ? side->GetEnemySide() : nullptr;
}

std::int32_t BombardAddCapped(std::int32_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, 0, std::numeric_limits<std::int32_t>::max()));
}

FPRect<std::int32_t> BombardSquare(const FPPoint<std::int32_t>& centre, std::int32_t half)
{
    return FPRect<std::int32_t>(centre.x - half, centre.y - half, centre.x + half, centre.y + half);
}

// The rate level the task asks for, 0 slow to 2 rapid.
std::int32_t BombardRateLevel(const ScenTask& task)
{
    return std::clamp(task.GetROF(), 0, 2);
}
} // namespace

const CPodClass& ScenBombardEvent::GetClass() const
{
    return s_bombardEventClass;
}

void ScenBombardEvent::Serialize(CPodArchive& archive)
{
    // The base part must stay first: this order is the stored layout.
    ScenTaskEvent::Serialize(archive);
    m_duration.Serialize(archive);
}

CPodFloat ScenBombardEvent::GetExertionFactor() const
{
    const ScenTask* task = GetTask();
    std::int32_t rate = 1;
    if (task != nullptr && task->GetROF() == 1)
        rate = 2;
    else if (task != nullptr && task->GetROF() == 2)
        rate = 3;
    return kBombardExertionBase * rate;
}

void ScenBombardEvent::SetDuration(FPDuration duration)
{
    m_duration = duration;
    MarkModified();
}

void ScenBombardEvent::TallyShells(const EstabWeapon& weapon, std::int32_t rounds, std::int32_t& kind,
                                   std::int32_t& count)
{
    const std::int32_t type = weapon.GetWeaponType();
    if (type == kEstabWeaponSmallArm || type == kEstabWeaponRPG || type == kEstabWeaponOther)
        return;
    // Added before the kind is compared, so a heavier kind below has to overwrite the sum. With 10
    // mortar rounds tallied, 4 rounds from a gun of calibre 75 make 14 here, then the kind becomes
    // medium gun and the count 4.
    count = BombardAddCapped(count, rounds);
    const bool gun = type == kEstabWeaponGun;
    const bool rocket = type == kEstabWeaponRocketLauncher;
    const CPodFloat calibre = weapon.GetCalibre();
    bool heavier = false;
    // The kind passed in decides what counts as heavier. A mortar never does, and once rockets
    // lead nothing does, so later groups only add.
    switch (kind) {
    case kShellMortar:
        heavier = gun || rocket;
        break;
    case kShellLightGun:
        heavier = (gun && calibre > CPodFloat(50)) || rocket;
        break;
    case kShellMediumGun:
        heavier = (gun && calibre > CPodFloat(88)) || rocket;
        break;
    case kShellHeavyGun:
        heavier = rocket;
        break;
    default:
        break;
    }
    if (!heavier)
        return;
    count = rounds;
    if (rocket)
        kind = kShellRocket;
    else if (calibre <= CPodFloat(50))
        kind = kShellLightGun;
    else if (calibre <= CPodFloat(88))
        kind = kShellMediumGun;
    else
        kind = kShellHeavyGun;
}

std::int32_t BombardmentSizeBand(std::int32_t kind, std::int32_t count)
{
    std::int32_t small = 0;
    switch (kind) {
    case ScenBombardEvent::kShellMortar:
        small = 5;
        break;
    case ScenBombardEvent::kShellLightGun:
        small = 12;
        break;
    case ScenBombardEvent::kShellMediumGun:
        small = 6;
        break;
    case ScenBombardEvent::kShellHeavyGun:
    case ScenBombardEvent::kShellRocket:
        small = 4;
        break;
    default:
        return 0;
    }
    // For mortars 0 to 4 rounds give band 0, 5 to 9 band 1, and 10 or more band 2.
    if (count < small)
        return 0;
    return count < 2 * small ? 1 : 2;
}

CPodFloat ScenBombardEvent::TakeCrews(std::int32_t& crews, std::int64_t need)
{
    if (need <= 0)
        return CPodFloat(1);
    // With 10 men left, a need of 4 leaves 6 and returns 1; a following need of 12 takes those 6
    // and returns 0.5. A need of 0 or less returned above without touching the pool.
    const std::int32_t held = std::max(crews, 0);
    crews = held - static_cast<std::int32_t>(std::min<std::int64_t>(held, need));
    return std::min(CPodFloat(1), BombardRatio(held, need));
}

CPodFloat ScenBombardEvent::GetArrivalFactor(ScenRealForce& force, FPDateTime now)
{
    if (!force.GetBombardedMark())
        return CPodFloat(1);
    const FPDateTime arrived = force.GetArrivalTime();
    // An arrival time still ahead counts as 0 minutes, which gives the starting factor of 0.3.
    const std::int32_t minutes = now > arrived ? static_cast<std::int32_t>((now - arrived).GetMinutes()) : 0;
    if (minutes > kBombardFullArrivalMinutes) {
        force.SetBombardedMark(false);
        return CPodFloat(1);
    }
    // Half an hour after arrival this is 0.7 x 0.5 + 0.3 = 0.65. At exactly 60 minutes it reaches
    // 1 with the mark still set; the first call after that clears it.
    return kBombardArrivalRise * CPodFloat::FromRatio(minutes, kBombardFullArrivalMinutes) + kBombardArrivalStart;
}

void ScenBombardEvent::Perform()
{
    ScenTask* task = GetTask();
    ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPPoint<std::int32_t> target = task->GetLocation();

    std::vector<ScenBlastEffect> groups;
    force->PrepareBombardment(groups);
    std::int32_t crews = force->GetPersonnel();
    CPodFloat explosive;
    std::int64_t totalRounds = 0;
    CPodFloat largest;
    std::int32_t shellKind = kShellMortar;
    std::int32_t shellCount = 0;
    const std::int32_t level = BombardRateLevel(*task);
    for (ScenBlastEffect& group : groups) {
        const EstabWeapon* weapon = group.weapon.Get();
        const std::int32_t n = group.rounds;
        group.effect = CPodFloat();
        if (n <= 0 || weapon == nullptr)
            continue;
        // Crews are taken for all n weapons before reliability is looked at, so a group that drops
        // out just below has still used up its men. The order of the groups therefore decides who
        // goes short.
        const CPodFloat manning = TakeCrews(crews, std::int64_t{std::max(weapon->GetCrew(), 0)} * n);
        const std::int32_t working = RandomRound(CPodFloat(n) * weapon->GetReliability());
        if (working <= 0)
            continue;
        const EstabAmmo* ammo = weapon->GetTableAmmo(kBombardTable);
        // Read again for each group because an earlier one may have fired the same ammunition.
        // Without an ammunition type the stock is 0 and the group fires nothing.
        const std::int32_t stock = ammo != nullptr ? std::max(force->GetAmmoQuantity(ammo), 0) : 0;
        const CPodFloat c = CPodFloatLerp(force->GetCohesion(), CPodFloat(0.9), CPodFloat(1), 0);
        const CPodFloat t = CPodFloatLerp(force->GetTraining(), CPodFloat(0.9), CPodFloat(1), 0);
        const CPodFloat f = CPodFloatLerp(force->GetFatigue(), CPodFloat(0.9), CPodFloat(1), 1);
        const CPodFloat arrival = GetArrivalFactor(*force, now);
        // With a table factor of 6, 4 weapons, half the crews and the other factors at 1, this
        // comes to 12 rounds; a stock of 10 then cuts it to 10.
        std::int32_t rounds = RandomRound(
            (((((weapon->GetTableFactor(kBombardTable, level) * c) * t) * f) * arrival) * CPodFloat(n)) * manning);
        rounds = std::clamp(rounds, 0, stock);
        group.effect = CPodFloat(rounds);
        totalRounds += rounds;
        if (ammo != nullptr)
            force->SetAmmoQuantity(ammo, stock - rounds);
        explosive += weapon->GetShellWeight(kBombardTable) * CPodFloat(rounds);
        const CPodFloat b(weapon->GetBurstRadius(kBombardTable));
        group.radius = b;
        // The area is n circles of twice the burst radius. It is kept in 64 bits because a
        // CPodFloat ends near 524288, which a single circle of radius 410 already exceeds.
        group.area = FPFixed64(b * 2) * FPFixed64(b * 2) * FPFixed64(kBombardPi) * FPFixed64(n);
        // Works out as 2b times the root of n: 4 weapons with a burst radius of 50 give 200, and
        // so a square with a half side of 177.
        group.effectiveRadius = BombardSqrt(group.area / FPFixed64(kBombardPi));
        largest = std::max(largest, group.effectiveRadius);
        TallyShells(*weapon, rounds, shellKind, shellCount);
    }
    // Nothing fired: no effect, and the unit has not fired either.
    if (totalRounds == 0)
        return;

    std::vector<ScenForceInArea> list;
    // All squares share the target as centre, so the list gathered for the largest one also serves
    // the smaller ones.
    scenario->CollectForcesInRect(BombardSquare(target, (largest * kBombardHalfSideFactor).ToInt()), list);
    // Every group's square takes the whole step's explosive.
    for (const ScenBlastEffect& group : groups)
        ApplyAreaEffect(list, group, BombardSquare(target, (group.effectiveRadius * kBombardHalfSideFactor).ToInt()),
                        explosive, false);
    for (ScenForceInArea& record : list)
        if (ScenRealForce* unit = record.unit.Get())
            unit->ApplyBombardmentEffects(record, 0);
    force->SetThreatFlag2();
    force->SetLastFireTime(now);
    // The map shows the shells falling, sized by the tally; this machine's
    // player also sees its own guns fire (silently: the explosions sound).
    const std::int32_t band = BombardmentSizeBand(shellKind, shellCount);
    FPAnimationAddBombardment(target, band, shellKind);
    const ScenCommand* command = force->GetCommand();
    const auto* player = command != nullptr ? dynamic_cast<const ScenHumanPlayer*>(command->GetPlayer()) : nullptr;
    if (player != nullptr && player->IsLocalPlayer())
        FPAnimationAddFiring(force->GetObjectID(), force->GetLocation(), target, band, shellKind, false);
}

void ApplyAreaEffect(std::vector<ScenForceInArea>& list, const ScenBlastEffect& group,
                     const FPRect<std::int32_t>& square, CPodFloat explosive, bool demolition)
{
    const std::int64_t squareArea = BombardRectArea(square);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    for (ScenForceInArea& record : list) {
        ScenRealForce* unit = record.unit.Get();
        // The overlap of footprint and square. Where they do not meet, a width or height falls
        // below 1 and the unit is passed over.
        const FPRect<std::int32_t> part(std::max(record.footprint.GetLeft(), square.GetLeft()),
                                        std::max(record.footprint.GetTop(), square.GetTop()),
                                        std::min(record.footprint.GetRight(), square.GetRight()),
                                        std::min(record.footprint.GetBottom(), square.GetBottom()));
        if (unit == nullptr || squareArea <= 0 || part.GetWidth() < 1 || part.GetHeight() < 1)
            continue;
        const std::int64_t partArea = BombardRectArea(part);
        record.areaFraction = BombardRatio(partArea, squareArea);
        if (record.areaFraction < kBombardMinShare)
            continue;
        // Added before the footprint test below, so a unit covered too thinly to lose anything
        // still gathers shock. An overlap of 10000 in a square of 125316 is a fraction of 0.08,
        // which turns 500 of explosive into about 40.
        record.intensity += explosive * record.areaFraction;
        // The overlap is measured on the footprint rectangle, which can be larger than frontage
        // times depth; the cap below keeps the fraction at 1 or less. An overlap of 10000 on a
        // unit 200 by 100 gives 0.5.
        const std::int64_t extent = std::int64_t{unit->GetFrontage()} * unit->GetDepth();
        // A unit without frontage or depth lies wholly under the square.
        record.footprintFraction = extent > 0 ? BombardRatio(std::min(partArea, extent), extent) : CPodFloat(1);
        if (record.footprintFraction < kBombardMinShare)
            continue;
        // Each square counts the unit's men and vehicles afresh.
        record.exposedMen = 0;
        record.openTopOccupants = 0;
        record.closedCrews = 0;
        record.openTopAFVs = 0;
        record.closedAFVs = 0;
        record.afvFootprint = CPodFloat();
        unit->FillStrikeExposure(record);
        if (record.openTopAFVs + record.closedAFVs != 0)
            ScenBombardEvent::BombardVehicles(record, group);
        if (record.exposedMen != 0)
            ScenBombardEvent::BombardPersonnel(record, group);
        // Runs once both kinds of loss for this square are in, so the next group's square meets
        // the reduced unit.
        unit->ReconcileWithStrength();
        if (!demolition)
            unit->SetLastBombardedTime(now);
    }
}

void ScenBombardEvent::BombardVehicles(ScenForceInArea& record, const ScenBlastEffect& group)
{
    ScenRealForce* unit = record.unit.Get();
    const std::int32_t vehicles = record.openTopAFVs + record.closedAFVs;
    // A group that fired nothing covers no area and hits nothing.
    if (unit == nullptr || vehicles <= 0 || group.area <= FPFixed64())
        return;
    // The radius of a circle as large as the average vehicle's footprint. The test above keeps the
    // divisor over 0.
    const CPodFloat rho = BombardSqrt((record.afvFootprint / vehicles) / kBombardPi);
    const CPodFloat k = rho + kBombardKillRadiusShare * group.radius;
    // A vehicle is hit by a burst within k of its centre, so the kill area is one such circle per
    // vehicle under the square. With rho 5 and burst radius 50, k is 12.5; ten fully covered
    // vehicles against 4 weapons give 1562.5 / 40000, about 0.04, as pi cancels out.
    FPFixed64 kill = FPFixed64(k) * FPFixed64(k) * FPFixed64(kBombardPi) * FPFixed64(vehicles) *
                     FPFixed64(record.footprintFraction);
    kill = std::min(kill, group.area);
    CPodFloat share = std::min(kBombardShareCap, (kill / group.area).ToCPodFloat() * record.areaFraction);
    share = share * std::min(CPodFloat(1), BombardCover(*unit) * CPodFloat(1.25));
    // Hits grow with the root of the rounds, not their number. The area fraction enters here as
    // well as in the share, so a small overlap counts twice: with 16 rounds and a fraction of 0.5
    // the weight is 2.
    const CPodFloat weight = std::max(CPodFloat(1), CPodFloatSqrt(group.effect)) * record.areaFraction;
    const std::int32_t hits = RandomRound(share * weight);
    if (hits <= 0)
        return;
    VectorVehicleTarget targets;
    unit->ListVehiclesOfCategory(kBombardArmouredVehicles, targets);
    const std::int32_t size = targets.GetSize();
    if (size <= 0)
        return;
    const EstabWeapon* weapon = group.weapon.Get();
    CPodFloat blast;
    if (weapon != nullptr) {
        blast = weapon->GetShellWeight(kBombardTable);
        if (weapon->GetWeaponType() == kEstabWeaponMortar)
            blast = blast * kBombardMortarBlast;
    } else if (group.effect > CPodFloat()) {
        blast = record.intensity / group.effect;
    }
    // Flags rather than immediate removal: the list stays fixed while hits are drawn, and two hits
    // on the same entry cost one vehicle.
    std::vector<bool> destroyed(static_cast<std::size_t>(size), false);
    for (std::int32_t i = 0; i < hits; ++i) {
        const std::int32_t pick = RandomUpTo(size - 1);
        const CPodFloat r = Random();
        // The draw picks face 3 in 30 % of hits, face 1 in 50 %, and faces 0 and 2 in 10 % each.
        std::int32_t face = 2;
        if (r <= CPodFloat(0.3))
            face = 3;
        else if (r <= CPodFloat(0.8))
            face = 1;
        else if (r <= CPodFloat(0.9))
            face = 0;
        const EstabVehicle* vehicle = targets[pick].vehicle.Get();
        CPodFloat armour = vehicle != nullptr ? vehicle->GetArmour(face) : CPodFloat();
        // Half the hits on face 3 of an open-topped vehicle meet no armour. The draw stands last
        // in the condition, so it is made for these vehicles only; moving it would shift the later
        // draws.
        if (face == 3 && vehicle != nullptr && vehicle->IsOpenTop() && Random() > CPodFloat(0.5))
            armour = CPodFloat();
        CPodFloat chance(1);
        // Half the blast is set against the armour: a blast of 40 on armour 50 gives 0.4. Without
        // armour the chance stays 1 and nothing is divided by 0.
        if (armour > CPodFloat())
            chance = (blast / 2) / armour;
        if (Random() <= chance)
            destroyed[static_cast<std::size_t>(pick)] = true;
    }
    // Losses and kills are credited to the side opposing the unit hit, whoever fired, so shells on
    // friendly troops count for the other side.
    ScenSide* enemy = BombardEnemyOf(*unit);
    const bool mounted = unit->CanMoveMounted();
    std::int32_t carried = 0;
    for (std::int32_t i = 0; i < size; ++i) {
        const EstabVehicle* vehicle = targets[i].vehicle.Get();
        if (!destroyed[static_cast<std::size_t>(i)] || vehicle == nullptr)
            continue;
        unit->SetEquipmentCount(vehicle, std::max(0, unit->GetEquipmentCount(vehicle) - 1));
        if (enemy != nullptr) {
            enemy->AddEquipmentLosses(vehicle, 1, kBombardLossCause);
            if (weapon != nullptr)
                enemy->AddVehicleKill(weapon, 1);
        }
        std::int32_t lost = std::max(vehicle->GetCrew(), 0);
        const std::int32_t passengers = vehicle->GetTroopCapacity();
        if (record.openTopOccupants > 0 && record.openTopOccupants > carried && vehicle->IsOpenTop() && mounted &&
            passengers > 0) {
            // At least one passenger is lost per open-topped vehicle, and carried keeps the total
            // within the occupants. With 6 occupants and room for 10, a draw of 0.5 takes 5,
            // leaving at most 1 for the next vehicle.
            std::int32_t k2 = std::max(1, (CPodFloat(passengers) * Random()).ToInt());
            k2 = std::min(k2, record.openTopOccupants - carried);
            carried += k2;
            lost = BombardAddCapped(lost, k2);
        }
        unit->ApplyPersonnelLosses(lost, kBombardLossCause);
        if (enemy != nullptr && weapon != nullptr)
            enemy->AddPersonnelKills(weapon, lost);
        record.casualties = BombardAddCapped(record.casualties, lost);
    }
}

void ScenBombardEvent::BombardPersonnel(ScenForceInArea& record, const ScenBlastEffect& group)
{
    ScenRealForce* unit = record.unit.Get();
    if (unit == nullptr || group.area <= FPFixed64())
        return;
    const CPodFloat b = group.radius;
    // One burst's circle. Against the area Perform sets, it comes to 1 / (4 x weapons): 0.0625 for
    // 4 weapons, before the shell weight ratio.
    const FPFixed64 burst = FPFixed64(b) * FPFixed64(b) * FPFixed64(kBombardPi);
    const EstabWeapon* weapon = group.weapon.Get();
    CPodFloat ratio(1);
    if (weapon != nullptr && b > CPodFloat())
        ratio = std::min(CPodFloat(1), weapon->GetShellWeight(kBombardTable) / b);
    const CPodFloat share = std::min(kBombardShareCap, (burst / group.area).ToCPodFloat() * ratio);
    // Rounded to a whole number before it multiplies the losses, so a small overlap can come out
    // as 0 and spare the men altogether.
    const CPodFloat salvo(RandomRound(CPodFloatSqrt(group.effect) * record.areaFraction));
    const CPodFloat cover = BombardCover(*unit);
    const CPodFloat co = CPodFloatLerp(unit->GetCohesion(), CPodFloat(0.8), CPodFloat(1), 1);
    const CPodFloat fa = CPodFloatLerp(unit->GetFatigue(), CPodFloat(0.8), CPodFloat(1), 0);
    const CPodFloat ex = std::min(CPodFloat(1), CPodFloatLerp(unit->GetExperience(), CPodFloat(0.8), CPodFloat(1), 1));
    const CPodFloat tr = std::min(CPodFloat(1), CPodFloatLerp(unit->GetTraining(), CPodFloat(0.9), CPodFloat(1), 1));
    // Rout raises the losses: by 5 % when retreating, 10 % in recovery and 20 % when routing.
    CPodFloat ro(1);
    switch (unit->GetRoutStatus()) {
    case kScenRoutRetreating:
        ro = CPodFloat(1.05);
        break;
    case kScenRoutRouting:
        ro = CPodFloat(1.2);
        break;
    case kScenRoutRoutRecovery:
        ro = CPodFloat(1.1);
        break;
    default:
        break;
    }
    const CPodFloat exposed = CPodFloat(record.exposedMen) * record.footprintFraction;
    // With 80 exposed men half covered, a share of 0.03125, a salvo of 2 and the unit factors at
    // 1, this is 40 x 0.03125 x 2 x 0.8 = 2 men.
    const CPodFloat expected = exposed * share * salvo * cover * CPodFloat(0.8) * co * fa * ex * tr * ro;
    const std::int32_t n = RandomRound(expected);
    if (n <= 0)
        return;
    unit->ApplyPersonnelLosses(n, kBombardLossCause);
    record.casualties = BombardAddCapped(record.casualties, n);
    unit->ApplyCrewCasualties(n);
    if (ScenSide* enemy = BombardEnemyOf(*unit); enemy != nullptr && weapon != nullptr)
        enemy->AddPersonnelKills(weapon, n);
}
