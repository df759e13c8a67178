#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// What the value fill of a force group reads of one unit, gathered in one
// place so that the arithmetic of the fill does not depend on how the unit
// record answers. Plain data, filled by DetermineForceGroupValuesFunction.
struct ScenForceFigures
{
    static constexpr std::int32_t kRowCount = 2;
    static constexpr std::int32_t kBandCount = 8;
    using BandTable = std::array<std::array<std::int32_t, kBandCount>, kRowCount>;

    std::int32_t status = 0;
    std::int32_t routStatus = 0;
    // 0 for the head of the walk.
    std::int32_t depth = 0;
    std::int32_t moveType = 1;
    std::int32_t deployment = 0;

    // Establishment figures; read only when hasEstab.
    bool hasEstab = false;
    std::int32_t role = 0;
    std::int32_t arm = 0;
    std::int32_t targetClass = 0;
    bool isMinorHQ = false;
    bool canDoMove = false;
    bool canDoAssault = false;
    bool canDoFire = false;
    bool canDoBridge = false;
    bool canBombard = false;
    std::int32_t estabPersonnel = 0;
    std::int32_t estabAfv = 0;
    std::int32_t estabOtherVehicles = 0;
    std::int32_t estabFuelVehicles = 0;
    std::int32_t estabHeavyWeapons = 0;
    std::int32_t estabInfantryWeapons = 0;
    std::int32_t estabAmmo = 0;
    std::int32_t estabStockB = 0;
    std::int32_t estabFuel = 0;
    std::int32_t estabBasics = 0;
    FPDuration longestDelay;
    std::array<CPodFloat, 2> speed{};
    std::int32_t fireRangeHigh = 0;
    std::int32_t fireRangeLow = 0;
    std::int32_t fireRangeExtra = 0;
    std::array<std::int32_t, kBandCount> bandTableA{};
    std::array<std::int32_t, kBandCount> bandTableB{};
    std::array<CPodFloat, 3> rates{};
    BandTable antiPersonnel{};
    BandTable antiArmour{};
    std::int32_t exposure = 0;

    // The unit's own figures.
    bool isRefueling = false;
    bool isLowOnFuel = false;
    std::int32_t personnel = 0;
    std::int32_t afv = 0;
    std::int32_t otherVehicles = 0;
    std::int32_t fuelVehicles = 0;
    std::int32_t heavyWeapons = 0;
    std::int32_t infantryWeapons = 0;
    std::int32_t bridges = 0;
    std::int32_t ammo = 0;
    std::int32_t stockB = 0;
    std::int32_t fuel = 0;
    std::int32_t basics = 0;
    CPodFloat equipmentState;
    CPodFloat cohesion;
    CPodFloat fatigue;
    CPodFloat morale;
    CPodFloat experience;
    CPodFloat training;
    CPodFloat fitness;
    CPodFloat aggression;
    CPodFloat stubbornness;
    CPodFloat staffQuality;
    CPodFloat commanderRating;
    CPodFloat conditionFactor;
    std::int32_t indirectRange = 0;
    CPodFloat combatPower;
    std::int32_t armour = 0;
    std::int32_t infantryRating = 0;
    std::int32_t thirdRating = 0;
    std::int32_t engineerRating = 0;
    CPodFloat auxValue;
    FPDateTime latestActivity = FPZeroDateTime;
};
