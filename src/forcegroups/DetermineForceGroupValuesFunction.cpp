/*
 * Sums up a force group by walking its tree: each unit is read into a plain record of figures,
 * which is then added to the group's values. DetermineForceGroupValues drives this by building the
 * walk function, which resets the values, and then running it over the group. The local value of a
 * unit is estimated from its side's intel layers, and the walk asks for it only if the test of the
 * calling thread and game state, made when the function is built, allows it.
 */
#include "forcegroups/DetermineForceGroupValuesFunction.h"

#include "app/GameDocument.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Thread.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <limits>

namespace
{
// Threshold of fuel below which a line unit does not count as fit.
constexpr CPodFloat kDetermineValuesLowFuel = CPodFloat(0.1);
// Index of the establishment duration that the slowest reaction takes.
constexpr std::int32_t kDetermineValuesDelayIndex = 2;

// Copies one kind of firepower table row by row through a buffer of the type the force fills. The
// inner loop runs to the buffer's own length, so that length must not exceed the width of the
// figures table.
void DetermineValuesReadTable(const ScenRealForce& force, bool antiArmour, ScenForceFigures::BandTable& table)
{
    for (std::int32_t row = 0; row < ScenForceFigures::kRowCount; ++row) {
        ScenBaseForce::BandRow bands{};
        if (antiArmour)
            force.GetAArmFirepowerTable(row, bands);
        else
            force.GetAPerFirepowerTable(row, bands);
        for (std::size_t band = 0; band < bands.size(); ++band)
            table[static_cast<std::size_t>(row)][band] = bands[band];
    }
}

// At most this many men per vehicle count towards a vehicle's local value.
constexpr std::int32_t kLocalValueMaxShare = 10;

// A local value stays within what 16 unsigned bits hold.
std::uint16_t LocalValueClamp(std::int64_t value)
{
    // The clamp comes before the narrowing cast, which would otherwise wrap: 70000 becomes 65535
    // rather than 4464, and -5 becomes 0.
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint16_t>::max()));
}
} // namespace

DetermineForceGroupValuesFunction::DetermineForceGroupValuesFunction(const ScenForceGroup& group,
                                                                     ScenForceGroupValues& values)
    : m_group(group), m_values(values), m_countLocalValue(IsLocalValueCounted())
{
    // Because the reset happens on construction, building a second function on the same record
    // discards what the first one added.
    m_values.Reset();
}

bool DetermineForceGroupValuesFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth)
{
    m_values.AddForce(ReadFigures(force, depth, m_countLocalValue));
    return false;
}

ScenForceFigures DetermineForceGroupValuesFunction::ReadFigures(const ScenRealForce& force, std::int32_t depth,
                                                                bool countLocalValue)
{
    ScenForceFigures figures;
    figures.status = force.GetStatus();
    figures.routStatus = force.GetRoutStatus();
    figures.depth = depth;
    figures.moveType = force.GetMoveType();
    figures.deployment = force.GetDeployment();

    // Without an establishment this block is skipped: hasEstab stays false and the figures set
    // here keep the defaults of the record, so a reader must test the flag before using them.
    if (const EstabForce* estab = force.GetEstab()) {
        figures.hasEstab = true;
        figures.role = estab->GetRole();
        figures.arm = estab->GetArm();
        figures.targetClass = estab->GetTargetClass();
        // The answer is inverted: the flag is set for every unit that the brigade-size query turns
        // down.
        figures.isMinorHQ = !ScenForceQueries::IsHQOfSizeAtLeast(force, kEstabSizeBrigade);
        figures.canDoMove = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskMove);
        figures.canDoAssault = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskAssault);
        figures.canDoFire = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskFire);
        figures.canDoBridge = ScenForceQueries::CanDoTaskType(*estab, kEstabTaskConstructBridge);
        figures.canBombard = ScenForceQueries::CanBombard(force);
        figures.estabPersonnel = estab->GetFullStrength();
        figures.estabAfv = estab->GetArmouredVehicleCount();
        figures.estabOtherVehicles = estab->GetOtherVehicleCount();
        figures.estabFuelVehicles = estab->GetFuelVehicleCount();
        figures.estabHeavyWeapons = estab->GetHeavyWeaponCount();
        figures.estabInfantryWeapons = estab->GetWeaponCount();
        figures.estabAmmo = estab->GetTotalAmmunition();
        figures.estabStockB = estab->GetBombardAmmunition();
        figures.estabFuel = estab->GetFuelNeed().ToInt();
        figures.estabBasics = estab->GetBasicSupplyNeed().ToInt();
        figures.longestDelay = estab->GetDuration(kDetermineValuesDelayIndex);
        figures.speed = {estab->GetSpeed(0), estab->GetSpeed(1)};
        figures.fireRangeHigh = ScenForceQueries::GetFireRangeHigh(force);
        figures.fireRangeLow = ScenForceQueries::GetFireRangeLow(force);
        figures.fireRangeExtra = ScenForceQueries::GetFireRangeExtra(force);
        for (std::int32_t band = 0; band < ScenForceFigures::kBandCount; ++band) {
            figures.bandTableA[static_cast<std::size_t>(band)] = force.GetBandValueSoft(band);
            figures.bandTableB[static_cast<std::size_t>(band)] = force.GetBandValueHard(band);
        }
        figures.rates = {force.GetCombatValueA(), force.GetCombatValueB(), force.GetCombatValueC()};
        DetermineValuesReadTable(force, false, figures.antiPersonnel);
        DetermineValuesReadTable(force, true, figures.antiArmour);
        // When not counted, the exposure stays 0, which a reader cannot tell from a local value
        // that came out as 0.
        if (countLocalValue)
            figures.exposure = EstimateForceLocalValue(force.GetLocation(), force);
    }

    // From here on the figures are read for every force, with or without an establishment.
    figures.isRefueling = ScenForceQueries::IsRefueling(force);
    figures.isLowOnFuel = ScenForceQueries::IsLowOnFuel(force, kDetermineValuesLowFuel);
    figures.personnel = force.GetPersonnel();
    figures.afv = force.GetAFVCount();
    figures.otherVehicles = force.GetOtherVehicleCount();
    figures.fuelVehicles = force.GetFuelVehicleCount();
    figures.heavyWeapons = force.GetHeavyWeaponCount();
    figures.infantryWeapons = force.GetInfantryWeaponCount();
    figures.bridges = force.GetBridgeCount();
    figures.ammo = force.GetAmmoTotal();
    figures.stockB = force.GetIndirectAmmoHeld();
    figures.fuel = force.GetFuelQuantity().ToInt();
    figures.basics = force.GetBasicsQuantity().ToInt();
    figures.equipmentState = force.GetWeaponRatio();
    figures.cohesion = force.GetCohesion();
    figures.fatigue = force.GetFatigue();
    figures.morale = force.GetMorale();
    figures.experience = force.GetExperience();
    figures.training = force.GetTraining();
    figures.fitness = force.GetFitness();
    figures.aggression = force.GetAggression();
    figures.stubbornness = force.GetStubbornness();
    figures.staffQuality = force.GetEffectiveStaffQuality();
    figures.commanderRating = ScenForceQueries::GetCommanderRating(force);
    figures.conditionFactor = force.GetEstabScaledFactor();
    // Takes the same query as fireRangeHigh, but outside the establishment block, so it is filled
    // for a force without an establishment too.
    figures.indirectRange = ScenForceQueries::GetFireRangeHigh(force);
    figures.combatPower = ScenForceQueries::GetCombatPower(force);
    figures.armour = force.GetArmourPerAFV().ToInt();
    figures.infantryRating = ScenForceQueries::GetScaledEstabRating(force);
    figures.thirdRating = ScenForceQueries::GetScaledThirdRating(force).ToInt();
    figures.engineerRating = ScenForceQueries::GetScaledEngineerRating(force);
    figures.auxValue = force.GetRecentLosses();
    figures.latestActivity = ScenForceQueries::GetLatestActivityTime(force);
    return figures;
}

void DetermineForceGroupValues(const ScenForceGroup& group, ScenForceGroupValues& values)
{
    DetermineForceGroupValuesFunction function(group, values);
    ProcessForceGroup(group, function);
}

std::uint16_t EstimateForceLocalValue(const FPPoint<std::int32_t>& point, const ScenRealForce& force)
{
    const ScenSideIntel* intel = force.GetSideIntel();
    // The grid cell is built first because the bounds test and both layer reads work on cells, not
    // on map points.
    const GridLoc cell(point);
    if (intel == nullptr || intel->GetLayer(ScenSideIntel::kEnemyAntiPersonnelCoverLayer) == nullptr ||
        !intel->IsInside(cell))
        return 0;
    const std::int32_t antiPersonnelCover = intel->GetLayer20MaxNear(cell, 0);
    const EstabForce* estab = force.GetEstab();
    // A force without an establishment counts as soft and leaves at the next test, which is why
    // the code below can use the establishment without checking it again.
    const std::int32_t hardness = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    if (hardness != kEstabTargetHard && hardness != kEstabTargetMixed)
        return LocalValueClamp(antiPersonnelCover);
    const std::int32_t armour = force.GetAFVArmour();
    const std::int32_t afvs = force.GetAFVCount();
    // A hard unit counts its armoured vehicles alone, a mixed one the others as well: with 4
    // armoured and 6 other vehicles that is 4 or 10.
    const std::int32_t vehicles = hardness == kEstabTargetHard ? afvs : afvs + force.GetOtherVehicleCount();
    // Both divisions by the vehicle count further down rely on this test. A unit with no vehicles
    // or no armour is valued like a soft one, by the cover against men.
    if (vehicles == 0 || armour == 0)
        return LocalValueClamp(antiPersonnelCover);
    // The vehicles the enemy's anti-armour cover there can engage, at most the
    // unit's armoured vehicles (a zero armour divides to the largest value).
    const CPodFloat antiArmourCover(static_cast<std::int32_t>(intel->GetLayer21MaxNear(cell, 0)));
    // With 10 armoured vehicles of armour 50 each and a cover of 200, the cover engages 200 / 50 =
    // 4 of them; a cover of 1000 would give 20 and is held at 10.
    const CPodFloat engaged = std::min(CPodFloat(afvs), antiArmourCover / force.GetArmourPerAFV());
    // The share is a whole-number division: 60 men over 8 vehicles give 7 each, so 4 engaged
    // vehicles are worth 28. With 200 men the share of 25 is cut to 10 and the result is 40.
    const std::int32_t fullStrength = estab->GetFullStrength();
    // Where it stands each vehicle is worth its share of the crews, at most
    // ten men; elsewhere a mixed unit's vehicles are worth the men it lacks,
    // on top of the cover against men there.
    if (hardness == kEstabTargetHard || point == force.GetLocation())
        return LocalValueClamp((engaged * std::min(kLocalValueMaxShare, fullStrength / vehicles)).ToInt());
    // Reached by a mixed unit judged at a point other than its own. With 100 men at full strength,
    // 70 present and 10 vehicles the share is 3, so 4 engaged vehicles and a cover of 15 give 27.
    // More men than full strength can make the share negative, and the clamp then keeps the result
    // from falling below 0.
    const std::int32_t share = (fullStrength - force.GetPersonnel()) / vehicles;
    return LocalValueClamp((engaged * share + CPodFloat(antiPersonnelCover)).ToInt());
}

bool IsLocalValueCounted()
{
    // The game's own threads always count them; that test is the cheapest.
    if (GetCurrentThreadObject() != nullptr || !CurrentDocumentIsGame())
        return true;
    // The time test is strict, so at the start time itself the values are still counted.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr || !(scenario->GetCurrentTime() > scenario->GetStartTime()) || scenario->IsGameOver())
        return true;
    const GameDocument* game = GameDocument::GetCurrentGame();
    // What remains is a running game seen from a thread without a thread object: the values are
    // left out just when that game has an event thread.
    return game == nullptr || !game->HasEventThread();
}
