#include "forcegroups/DetermineForceGroupValuesFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenRealForce.h"

namespace
{
// Threshold of fuel below which a line unit does not count as fit.
constexpr CPodFloat kDetermineValuesLowFuel = CPodFloat(0.1);
// Index of the establishment duration that the slowest reaction takes.
constexpr std::int32_t kDetermineValuesDelayIndex = 2;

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
} // namespace

DetermineForceGroupValuesFunction::DetermineForceGroupValuesFunction(ScenForceGroupValues& values) : m_values(values)
{
    m_values.Reset();
}

bool DetermineForceGroupValuesFunction::operator()(ScenRealForce& force, std::int32_t depth)
{
    m_values.AddForce(ReadFigures(force, depth));
    return false;
}

ScenForceFigures DetermineForceGroupValuesFunction::ReadFigures(const ScenRealForce& force, std::int32_t depth)
{
    ScenForceFigures figures;
    figures.status = force.GetStatus();
    figures.routStatus = force.GetRoutStatus();
    figures.depth = depth;
    figures.moveType = force.GetMoveType();
    figures.deployment = force.GetDeployment();

    if (const EstabForce* estab = force.GetEstab()) {
        figures.hasEstab = true;
        figures.role = estab->GetRole();
        figures.arm = estab->GetArm();
        figures.targetClass = estab->GetTargetClass();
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
        const auto& personnelFire = force.GetIncomingFireVsPersonnel();
        const auto& vehicleFire = force.GetIncomingFireVsVehicles();
        for (std::size_t band = 0; band < figures.bandTableA.size(); ++band) {
            figures.bandTableA[band] = personnelFire[band];
            figures.bandTableB[band] = vehicleFire[band];
        }
        for (std::int32_t which = 0; which < 3; ++which)
            figures.rates[static_cast<std::size_t>(which)] = ScenForceQueries::GetRate(force, which);
        DetermineValuesReadTable(force, false, figures.antiPersonnel);
        DetermineValuesReadTable(force, true, figures.antiArmour);
        // Exposure stays 0 while IsExposureEvaluationEnabled is false.
        figures.exposure = 0;
    }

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
    figures.conditionFactor = ScenForceQueries::GetConditionFactor(force);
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
