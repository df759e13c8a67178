#pragma once

#include "forcegroups/ScenForceFigures.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// The cached summary of a force group that planning, allocation, the
// doctrines, the formation code and the panes read instead of walking the
// forces: counts by role, arm, target type and movement class; held figures
// against the establishments; supply levels; personnel-weighted ratings;
// firepower by range band; bombardment ranges; slowest speeds. Filled force
// by force (AddForce), then finished by DeriveValues; never stored.
//
// Every division here has a defined result: a group with no forces, no
// personnel or zero establishment totals gives 0 for the quotient (the
// levels, ratios, means and fractions) rather than a huge value.
class ScenForceGroupValues
{
public:
    static constexpr std::int32_t kRowCount = ScenForceFigures::kRowCount;
    static constexpr std::int32_t kBandCount = ScenForceFigures::kBandCount;
    static constexpr std::array<std::int32_t, kBandCount> kBandBounds{0, 100, 250, 500, 1000, 1500, 2000, 3000};
    // Nothing fires beyond this range.
    static constexpr std::int32_t kMaxFireRange = 3000;
    static constexpr std::int32_t kNoSpeed = 9999;
    // SafeRatio halves both operands while either is above this.
    static constexpr std::int32_t kSafeRatioLimit = 0x7FFFF;
    using BandTable = ScenForceFigures::BandTable;

    ScenForceGroupValues() = default;

    // Every figure to 0, the stamp and latest activity to minute 0, both
    // slowest speeds to kNoSpeed, every flag false but allArtillery.
    void Reset();
    // Adds one force's figures (a destroyed force adds nothing).
    void AddForce(const ScenForceFigures& force);
    // The ratios, means and levels from the sums.
    void DeriveValues();
    // Every figure but the stamp, the foot and motorised counts, tables and
    // ranges, and the engineer rating.
    void CopyTo(ScenForceGroupValues& dest) const;
    // Every figure, the stamp included, equal.
    bool operator==(const ScenForceGroupValues&) const = default;

    // Firepower at a range (row 0 or 1); 0 beyond kMaxFireRange or for
    // another row. The sums are kept in 32 bits; these answers are 16 bits
    // wide and saturate at the 16-bit limits instead of wrapping, so a strong
    // group never reads as a weak or negative one.
    std::int16_t GetAntiPersonnelValue(std::int32_t row, std::int32_t range) const;
    std::int16_t GetAntiArmourValue(std::int32_t row, std::int32_t range) const;
    std::int16_t GetFootAntiPersonnelValue(std::int32_t row, std::int32_t range) const;
    std::int16_t GetMotorisedAntiPersonnelValue(std::int32_t row, std::int32_t range) const;

    // Ranges in metres read from the band tables (row 1 unless given).
    std::int32_t GetAntiPersonnelMaxRange(std::int32_t row) const;
    std::int32_t GetAntiArmourMaxRange(std::int32_t row) const;
    std::int32_t GetAntiPersonnelRange(CPodFloat fraction) const;
    std::int32_t GetAntiArmourRange(CPodFloat fraction) const;
    std::int32_t GetAntiPersonnelFalloffRange(CPodFloat fraction) const;
    std::int32_t GetAntiArmourFalloffRange(CPodFloat fraction) const;
    std::int32_t GetAntiPersonnelRangeBelow(std::int32_t threshold) const;
    std::int32_t GetAntiArmourRangeBelow(std::int32_t threshold) const;

    // 5 (wheeled) when any force is motorised, else 1 (foot).
    std::int32_t GetMovementType() const noexcept { return motorisedCount != 0 ? 5 : 1; }
    // The byte of the group's movement table at the point; 0 without one.
    std::int32_t GetMovementValueAt(const FPPoint<std::int32_t>& point) const;
    // motorisedCount / forceCount; 0 for a group without forces.
    CPodFloat GetMotorisedFraction() const;
    bool IsMotorised(bool byMajority) const;
    // 1 with at least one armoured vehicle per 60 men, else 2 (also without
    // personnel).
    std::int32_t GetCompositionClass() const;
    bool IsPopulated() const noexcept { return lineFitCount > 0; }
    bool HasLineForces() const noexcept { return lineCount != 0; }
    bool HasLineOrHQForces() const noexcept { return lineCount != 0 || hqCount != 0; }
    std::int32_t GetCombatForceCount() const noexcept;
    // Personnel, vehicles and heavy weapons, saturated to 16 bits.
    std::int16_t GetElementCount() const;
    bool CanBuildBridges() const noexcept { return bridgeCount > 0 && engineerRating > 0 && canBuildBridge; }
    CPodFloat GetConditionFactor() const noexcept { return conditionFactor; }
    // fuelLevel over the share of fuel vehicles held; fuelLevel itself when
    // no fuel vehicles are held or the establishment lists none.
    CPodFloat GetAdjustedFuelLevel() const;
    bool IsFuelAtOrBelow(CPodFloat level) const;

    // 0 when b is 0; else a / b with both halved while either is above
    // kSafeRatioLimit (the whole number kSafeRatioLimit when b has become 0).
    static CPodFloat SafeRatio(std::int32_t a, std::int32_t b);

    FPDateTime stamp = FPZeroDateTime;
    std::int32_t forceCount = 0;
    std::int32_t lineCount = 0;
    std::int32_t lineSteadyCount = 0;
    std::int32_t lineNotRoutedCount = 0;
    std::int32_t lineFitCount = 0;
    std::int32_t lineSupportCount = 0;
    std::int32_t supportCount = 0;
    std::int32_t hqCount = 0;
    std::int32_t baseCount = 0;
    std::int32_t staticCount = 0;
    std::int32_t subordinateHQCount = 0;
    std::int32_t minorHQCount = 0;
    std::int32_t hardCount = 0;
    std::int32_t mixedCount = 0;
    std::int32_t softCount = 0;
    std::int32_t footCount = 0;
    std::int32_t motorisedCount = 0;
    std::int32_t infantryArmCount = 0;
    std::int32_t armourArmCount = 0;
    std::int32_t artilleryArmCount = 0;
    std::int32_t logisticsArmCount = 0;
    std::int32_t personnel = 0;
    std::int32_t estabPersonnel = 0;
    CPodFloat strengthRatio;
    CPodFloat equipmentRatio;
    std::int32_t afvCount = 0;
    std::int32_t estabAfvCount = 0;
    CPodFloat afvRatio;
    std::int32_t otherVehicleCount = 0;
    std::int32_t estabOtherVehicleCount = 0;
    CPodFloat otherVehicleRatio;
    std::int32_t fuelVehicleCount = 0;
    std::int32_t estabFuelVehicleCount = 0;
    CPodFloat fuelVehicleRatio;
    std::int32_t heavyWeaponCount = 0;
    std::int32_t estabHeavyWeaponCount = 0;
    CPodFloat heavyWeaponRatio;
    std::int32_t infantryWeaponCount = 0;
    std::int32_t estabInfantryWeaponCount = 0;
    CPodFloat infantryWeaponRatio;
    CPodFloat meanEquipmentState;
    std::int32_t bridgeCount = 0;
    CPodFloat supplyLevel;
    std::int32_t ammo = 0;
    std::int32_t estabAmmo = 0;
    CPodFloat ammoLevel;
    std::int32_t stockB = 0;
    std::int32_t estabStockB = 0;
    CPodFloat stockBLevel;
    std::int32_t fuel = 0;
    std::int32_t estabFuel = 0;
    CPodFloat fuelLevel;
    std::int32_t basics = 0;
    std::int32_t estabBasics = 0;
    CPodFloat basicsLevel;
    CPodFloat quality;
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
    BandTable antiPersonnel{};
    BandTable antiArmour{};
    std::int32_t indirectRange = 0;
    CPodFloat combatPower;
    std::int32_t armour = 0;
    std::int32_t infantryRating = 0;
    std::int32_t thirdRating = 0;
    std::int32_t engineerRating = 0;
    BandTable footAntiPersonnel{};
    BandTable footAntiArmour{};
    std::int32_t footIndirectRange = 0;
    BandTable motorisedAntiPersonnel{};
    BandTable motorisedAntiArmour{};
    std::int32_t motorisedIndirectRange = 0;
    std::int32_t bombardMaxRangeMin = 0;
    std::int32_t bombardMaxRangeMax = 0;
    std::int32_t bombardMinRangeMin = 0;
    std::int32_t bombardMinRangeMax = 0;
    std::int32_t bombardMaxRangeMean = 0;
    std::int32_t bombardMaxRangeSum = 0;
    std::int32_t bombardExtraMax = 0;
    std::int32_t exposureSum = 0;
    std::array<std::int32_t, kBandCount> bandValues{};
    CPodFloat rateAMax;
    CPodFloat rateAMean;
    CPodFloat rateBMax;
    CPodFloat rateBMean;
    CPodFloat rateCMax;
    CPodFloat rateCMean;
    CPodFloat valueSum;
    CPodFloat lineValueSum;
    FPDateTime latestActivity = FPZeroDateTime;
    FPDuration longestDelay;
    std::int32_t meanDeployment = 0;
    std::int32_t deploymentSum = 0;
    std::array<CPodFloat, 2> minSpeed{CPodFloat(kNoSpeed), CPodFloat(kNoSpeed)};
    bool canMove = false;
    bool canAssault = false;
    bool canBombard = false;
    bool canFire = false;
    bool canBuildBridge = false;
    bool allArtillery = true;
    bool hasEngineers = false;
};
