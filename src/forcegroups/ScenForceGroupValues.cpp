/*
 * Builds one summary of a group of forces from the figures of its members and answers range,
 * firepower, fuel and mobility questions from it. The order of calls matters: Reset, then AddForce
 * for each force, then DeriveValues once, which turns the running sums into ratios, means and
 * levels, many of them in the same fields. The getters read those fields and change nothing. Sums
 * of integers stop at the int32 limits, and the band tables hold firepower by row and range band,
 * which the range helpers scan outward from band 0.
 */
#include "forcegroups/ScenForceGroupValues.h"

#include "estab/EstabForce.h"
#include "estab/EstabRangeBand.h"
#include "forces/ScenForceTypes.h"
#include "map/MapMovementTable.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <limits>

namespace
{
// Sums over a group cannot wrap: each int sum stops at the int32 limits.
void ScenValuesAdd(std::int32_t& sum, std::int64_t value)
{
    const std::int64_t total = std::int64_t{sum} + value;
    sum = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

// a + b stopped at the int32 limits, as ScenValuesAdd gives, without a
// branch or a 64-bit sum, so that a loop of them runs several entries at a
// time: the sum wraps only when a and b have one sign and the wrapped sum the
// other, and then stops at the limit of a's sign.
std::int32_t ScenValuesSaturatingAdd(std::int32_t a, std::int32_t b)
{
    // The addition is done unsigned because unsigned overflow wraps by definition, while signed
    // overflow would be undefined.
    const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    // The sign bit of the masked value is set only when the wrapped sum differs in sign from both
    // a and b; the shift spreads it to all 32 bits. For the int32 maximum plus 1 the sum wraps to
    // the minimum and the mask is all ones; for 5 + 7 it is 0.
    const std::int32_t overflow = ((a ^ wrapped) & (b ^ wrapped)) >> 31;
    // The shift gives 0 for a of 0 or more and -1 for a negative a, so the exclusive or yields the
    // int32 maximum or minimum.
    const std::int32_t limit = (a >> 31) ^ std::numeric_limits<std::int32_t>::max();
    // The mask picks one whole value: the limit where the sum wrapped, the plain sum elsewhere.
    return (limit & overflow) | (wrapped & ~overflow);
}

// Adds a table to the sum entry by entry, each entry divided first and toward zero, so -3 with
// divisor 2 adds -1. The divisor must not be 0.
void ScenValuesAddTable(ScenForceGroupValues::BandTable& sum, const ScenForceGroupValues::BandTable& table,
                        std::int32_t divisor)
{
    // Every force's four tables pass here at each values walk: a unit that
    // is not routing (divisor 1) adds its entries as they are, a routing one
    // (2) halves them toward zero as the division does, without a division
    // instruction per entry. The sums go to a table of their own first: the
    // compiler then need not fear that the two tables overlap, and adds
    // several entries at once.
    const auto add = [&sum, &table](auto part) {
        // Left without initial values because the two loops write every entry before the copy
        // back.
        ScenForceGroupValues::BandTable result;
        for (std::size_t row = 0; row < sum.size(); ++row) {
            for (std::size_t band = 0; band < sum[row].size(); ++band)
                result[row][band] = ScenValuesSaturatingAdd(sum[row][band], part(table[row][band]));
        }
        sum = result;
    };
    if (divisor == 1)
        add([](std::int32_t entry) { return entry; });
    else if (divisor == 2)
        add([](std::int32_t entry) { return entry / 2; });
    else
        add([divisor](std::int32_t entry) { return entry / divisor; });
}

// The smallest positive value seen so far (0 while none).
void ScenValuesTakeSmallestPositive(std::int32_t& smallest, std::int32_t value)
{
    // Values of 0 or less are passed over, which keeps 0 free to mean none yet: 0, 5000, 3000 in
    // turn leave 3000.
    if (value > 0 && (smallest == 0 || value < smallest))
        smallest = value;
}

// The clamp comes before the narrowing cast, which would otherwise drop the high bits: 40000 gives
// 32767, not a negative number.
std::int16_t ScenValuesSaturate16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// The entry of a table row at the band of a range, 16 bits wide.
std::int16_t ScenValuesBandValue(const ScenForceGroupValues::BandTable& table, std::int32_t row, std::int32_t range)
{
    // Both tests must pass before the table is indexed; a range of exactly kMaxFireRange is still
    // looked up.
    if (row < 0 || row >= ScenForceGroupValues::kRowCount || range > ScenForceGroupValues::kMaxFireRange)
        return 0;
    const std::int32_t band = EstabRangeBand(range);
    return ScenValuesSaturate16(table[static_cast<std::size_t>(row)][static_cast<std::size_t>(band)]);
}

// The bound of the band before the first band whose entry is below the
// threshold; -1 when none is.
std::int32_t ScenValuesBoundBeforeFirstBelow(const std::array<std::int32_t, ScenForceGroupValues::kBandCount>& row,
                                             std::int64_t threshold)
{
    // With a row of 40, 40, 30, 20, 10, 5, 0, 0 and a threshold of 15, band 4 is the first below,
    // so the answer is the bound of band 3, 500. When band 0 itself is below, the answer is 0.
    for (std::size_t band = 0; band < row.size(); ++band) {
        if (row[band] < threshold)
            return ScenForceGroupValues::kBandBounds[band == 0 ? 0 : band - 1];
    }
    // The value -1 cannot be mistaken for a bound, since the bounds start at 0; callers test for
    // it and fall back to ScenValuesMaxRange.
    return -1;
}

// Reach of a row: the bound before its first zero entry, or kMaxFireRange when no entry is 0. The
// row 40, 40, 30, 20, 10, 5, 0, 0 reaches 1500, the bound of band 5. A gap ends the scan, so
// entries past the first zero do not count.
std::int32_t ScenValuesMaxRange(const ScenForceGroupValues::BandTable& table, std::int32_t row)
{
    if (row < 0 || row >= ScenForceGroupValues::kRowCount)
        return 0;
    const auto& entries = table[static_cast<std::size_t>(row)];
    for (std::size_t band = 0; band < entries.size(); ++band) {
        if (entries[band] == 0)
            return ScenForceGroupValues::kBandBounds[band == 0 ? 0 : band - 1];
    }
    return ScenForceGroupValues::kMaxFireRange;
}

// The integer part of an int times a fraction, without overflow.
std::int64_t ScenValuesScale(std::int64_t value, CPodFloat fraction)
{
    // The product carries the fraction bits of the fixed-point number and the shift drops them:
    // 101 times 0.5 gives 50. The multiplication is 64-bit because value is.
    return (value * fraction.GetRaw()) >> CPodFloat::kFractionBits;
}

// Range out to which row 1 keeps at least the given fraction of its largest entry. With a largest
// entry of 40 and a fraction of 0.5, the threshold is 20 and the first entry below 20 ends the
// range. A fraction of 1 or more selects the default 0.33.
std::int32_t ScenValuesRange(const ScenForceGroupValues::BandTable& table, CPodFloat fraction)
{
    const CPodFloat used = fraction < CPodFloat(1) ? fraction : CPodFloat(0.33);
    const auto& entries = table[1];
    const std::int32_t largest = *std::max_element(entries.begin(), entries.end());
    // The threshold is at least 1 so that a zero entry always counts as below it; a row of zeros
    // therefore gives 0 and not the full range.
    const std::int64_t threshold = std::max<std::int64_t>(1, ScenValuesScale(largest, used));
    const std::int32_t bound = ScenValuesBoundBeforeFirstBelow(entries, threshold);
    return bound >= 0 ? bound : ScenValuesMaxRange(table, 1);
}

// Unlike ScenValuesRange, this measures against the entry of band 1, the one bounded at 100, and
// not against the largest entry. Its default of 0.67 applies to a fraction of 0 or less, and a
// fraction above 1 is used as given.
std::int32_t ScenValuesFalloffRange(const ScenForceGroupValues::BandTable& table, CPodFloat fraction)
{
    const CPodFloat used = fraction > CPodFloat(0) ? fraction : CPodFloat(0.67);
    const std::int64_t threshold = ScenValuesScale(table[1][1], used);
    // No zero entry lies below a threshold of 0, so the scan for the first zero entry decides the
    // range instead.
    if (threshold == 0)
        return ScenValuesMaxRange(table, 1);
    const std::int32_t bound = ScenValuesBoundBeforeFirstBelow(table[1], threshold);
    return bound >= 0 ? bound : ScenValuesMaxRange(table, 1);
}

// Range out to which row 1 stays at or above an absolute threshold. A threshold of 0 asks for a
// default, 0.33 of the entry of band 4, the one bounded at 1000.
std::int32_t ScenValuesRangeBelow(const ScenForceGroupValues::BandTable& table, std::int32_t threshold)
{
    const std::int64_t used = threshold != 0 ? threshold : ScenValuesScale(table[1][4], CPodFloat(0.33));
    if (used == 0)
        return ScenValuesMaxRange(table, 1);
    const std::int32_t bound = ScenValuesBoundBeforeFirstBelow(table[1], used);
    return bound >= 0 ? bound : ScenValuesMaxRange(table, 1);
}

// held / (estab x factor) in 64-bit fixed point; 0 when the divisor is 0
// (a zero establishment total), saturated to the CPodFloat range.
CPodFloat ScenValuesLevel(std::int32_t held, std::int32_t estab, CPodFloat factor)
{
    const FPFixed64 divisor = FPFixed64(estab) * FPFixed64(factor);
    // Testing the product covers a zero establishment, a zero factor and any product that comes
    // out as 0, all before the division.
    if (divisor == FPFixed64(0))
        return CPodFloat(0);
    const FPFixed64 quotient = FPFixed64(held) / divisor;
    const FPFixed64 largest = FPFixed64(CPodFloat::FromRaw(std::numeric_limits<std::int32_t>::max()));
    // The lower limit is the negated maximum, not the int32 minimum, so the result range is
    // symmetric about 0. Clamping must come before the conversion to the narrower type.
    const FPFixed64 smallest = FPFixed64(CPodFloat::FromRaw(-std::numeric_limits<std::int32_t>::max()));
    return std::clamp(quotient, smallest, largest).ToCPodFloat();
}
} // namespace

// The default member initialisers are the one source of starting values, so a new field needs an
// initialiser in the class and no line here.
void ScenForceGroupValues::Reset()
{
    *this = ScenForceGroupValues();
}

// Adds to counts, sums, extremes and flags without dividing by the number of forces. Do not call
// it after DeriveValues without a Reset: fields such as cohesion and rateAMean then hold means,
// and a further force would be added to a mean as if it were a sum.
void ScenForceGroupValues::AddForce(const ScenForceFigures& force)
{
    // Leaving before forceCount rises keeps a destroyed force out of the divisors of the means as
    // well as out of the sums.
    if (force.status == kScenForceDestroyed)
        return;
    // A force recovering from rout is treated like one still routing. The divisor halves its
    // firepower and ratings further down, but not its men, vehicles or supplies.
    const bool routing = force.routStatus == kScenRoutRouting || force.routStatus == kScenRoutRoutRecovery;
    const std::int32_t divisor = routing ? 2 : 1;
    const bool isLine = force.hasEstab && force.role == kEstabRoleLine;
    // Without an establishment a unit moves on foot.
    const bool motorised =
        force.hasEstab && (force.moveType == kEstabMoveHalfTracked || force.moveType == kEstabMoveTracked ||
                           force.moveType == kEstabMoveWheeled);

    // A force without an establishment skips this block: it counts in forceCount and adds its held
    // figures and ratings, but no role, arm, movement count, firepower table or ability flag.
    if (force.hasEstab) {
        const bool isStatic = force.role == kEstabRoleStatic;
        switch (force.role) {
        case kEstabRoleLine:
            ++lineCount;
            // Steady is the narrower test: a line force in some other state that is neither
            // routing nor recovering raises lineNotRoutedCount but not this count.
            if (force.routStatus == kScenRoutNormal || force.routStatus == kScenRoutHalted)
                ++lineSteadyCount;
            if (!routing)
                ++lineNotRoutedCount;
            // IsPopulated reads this count, and DeriveValues withdraws canMove and canAssault when
            // it stays 0.
            if (!force.isRefueling && !force.isLowOnFuel)
                ++lineFitCount;
            break;
        case kEstabRoleLineSupport: ++lineSupportCount; break;
        case kEstabRoleSupport: ++supportCount; break;
        case kEstabRoleHQ:
            ++hqCount;
            // A headquarters at depth 0 counts in hqCount alone; minorHQCount is always a subset
            // of subordinateHQCount.
            if (force.depth > 0) {
                ++subordinateHQCount;
                if (force.isMinorHQ)
                    ++minorHQCount;
            }
            break;
        case kEstabRoleBase: ++baseCount; break;
        case kEstabRoleStatic: ++staticCount; break;
        default: break;
        }
        switch (force.arm) {
        case kEstabArmInfantry: ++infantryArmCount; break;
        case kEstabArmArmour: ++armourArmCount; break;
        case kEstabArmArtillery: ++artilleryArmCount; break;
        case kEstabArmLogistics: ++logisticsArmCount; break;
        default: break;
        }
        switch (force.targetClass) {
        case kEstabTargetHard: ++hardCount; break;
        case kEstabTargetMixed: ++mixedCount; break;
        case kEstabTargetSoft: ++softCount; break;
        default: break;
        }
        // A move type in neither list raises neither count, yet its firepower still goes to the
        // foot tables below, so footCount can be lower than the number of forces behind them.
        if (motorised)
            ++motorisedCount;
        else if (force.moveType == kEstabMoveBicycle || force.moveType == kEstabMoveFoot ||
                 force.moveType == kEstabMoveHorse)
            ++footCount;

        ScenValuesAdd(estabPersonnel, force.estabPersonnel);
        ScenValuesAdd(estabAfvCount, force.estabAfv);
        ScenValuesAdd(estabOtherVehicleCount, force.estabOtherVehicles);
        ScenValuesAdd(estabFuelVehicleCount, force.estabFuelVehicles);
        ScenValuesAdd(estabHeavyWeaponCount, force.estabHeavyWeapons);
        ScenValuesAdd(estabInfantryWeaponCount, force.estabInfantryWeapons);
        ScenValuesAdd(estabAmmo, force.estabAmmo);
        ScenValuesAdd(estabStockB, force.estabStockB);
        ScenValuesAdd(estabFuel, force.estabFuel);
        ScenValuesAdd(estabBasics, force.estabBasics);

        // Fuel state and a static role hold back moving and assaulting only; bombarding, firing
        // and bridging do not depend on them.
        const bool fitToAct = !isStatic && !force.isRefueling && !force.isLowOnFuel;
        canMove = canMove || (force.canDoMove && fitToAct);
        canAssault = canAssault || (force.canDoAssault && fitToAct);
        canBombard = canBombard || force.canBombard;
        canFire = canFire || force.canDoFire;
        canBuildBridge = canBuildBridge || force.canDoBridge;
        // The flag starts true and only ever falls, so it also stays true for a group in which no
        // force had an establishment.
        if (force.arm != kEstabArmArtillery || !force.canBombard)
            allArtillery = false;
        hasEngineers = hasEngineers || force.engineerRating != 0;

        if (force.canBombard) {
            ScenValuesTakeSmallestPositive(bombardMaxRangeMin, force.fireRangeHigh);
            bombardMaxRangeMax = std::max(bombardMaxRangeMax, force.fireRangeHigh);
            ScenValuesTakeSmallestPositive(bombardMinRangeMin, force.fireRangeLow);
            bombardMinRangeMax = std::max(bombardMinRangeMax, force.fireRangeLow);
            ScenValuesAdd(bombardMaxRangeSum, force.fireRangeHigh);
            bombardExtraMax = std::max(bombardExtraMax, force.fireRangeExtra);
        }
        if (force.longestDelay.GetMinutes() > longestDelay.GetMinutes())
            longestDelay = force.longestDelay;
        ScenValuesAdd(deploymentSum, force.deployment);
        // A static force does not slow the group unless it stands at depth 0. The minimum starts
        // from kNoSpeed, which remains when no force is counted.
        if (!isStatic || force.depth == 0) {
            for (std::size_t kind = 0; kind < minSpeed.size(); ++kind)
                minSpeed[kind] = std::min(minSpeed[kind], force.speed[kind]);
        }
        // Hard targets, and mixed ones caught undeployed, count the second table at half.
        const bool useSecondTable =
            force.targetClass == kEstabTargetHard ||
            (force.targetClass == kEstabTargetMixed && force.deployment == kScenDeploymentUndeployed);
        for (std::size_t band = 0; band < bandValues.size(); ++band)
            ScenValuesAdd(bandValues[band], useSecondTable ? force.bandTableB[band] / 2 : force.bandTableA[band]);
        // The two lists must keep the order of force.rates, and that array must not have more
        // entries than they do. The fields named as means hold plain sums until DeriveValues
        // divides them.
        CPodFloat* const maxima[] = {&rateAMax, &rateBMax, &rateCMax};
        CPodFloat* const sums[] = {&rateAMean, &rateBMean, &rateCMean};
        for (std::size_t which = 0; which < force.rates.size(); ++which) {
            const CPodFloat rate = force.rates[which] * divisor;
            *maxima[which] = std::max(*maxima[which], rate);
            *sums[which] += rate;
        }
        ScenValuesAddTable(antiPersonnel, force.antiPersonnel, divisor);
        ScenValuesAddTable(antiArmour, force.antiArmour, divisor);
        // Each table is added twice, once to the total and once to the foot or motorised share
        // with the same divisor, so the two shares add up to the total unless an entry has reached
        // an int32 limit.
        ScenValuesAddTable(motorised ? motorisedAntiPersonnel : footAntiPersonnel, force.antiPersonnel, divisor);
        ScenValuesAddTable(motorised ? motorisedAntiArmour : footAntiArmour, force.antiArmour, divisor);
        ScenValuesAdd(exposureSum, force.exposure);
    }

    ScenValuesAdd(personnel, force.personnel);
    ScenValuesAdd(afvCount, force.afv);
    ScenValuesAdd(otherVehicleCount, force.otherVehicles);
    ScenValuesAdd(fuelVehicleCount, force.fuelVehicles);
    ScenValuesAdd(heavyWeaponCount, force.heavyWeapons);
    ScenValuesAdd(infantryWeaponCount, force.infantryWeapons);
    ScenValuesAdd(bridgeCount, force.bridges);
    ScenValuesAdd(ammo, force.ammo);
    ScenValuesAdd(stockB, force.stockB);
    ScenValuesAdd(fuel, force.fuel);
    ScenValuesAdd(basics, force.basics);
    meanEquipmentState += force.equipmentState;
    // These ratings are weighted by men: 100 men at 0.5 and 300 at 0.9 sum to 320, which
    // DeriveValues divides by 400 to give 0.8.
    cohesion += force.personnel * force.cohesion;
    fatigue += force.personnel * force.fatigue;
    morale += force.personnel * force.morale;
    experience += force.personnel * force.experience;
    training += force.personnel * force.training;
    fitness += force.personnel * force.fitness;
    aggression += force.personnel * force.aggression;
    stubbornness += force.personnel * force.stubbornness;
    // From here each force weighs the same whatever its size; the divisor in DeriveValues is
    // forceCount, not personnel.
    staffQuality += force.staffQuality;
    commanderRating += force.commanderRating;
    conditionFactor += force.conditionFactor;
    ScenValuesAdd(indirectRange, force.indirectRange / divisor);
    ScenValuesAdd(motorised ? motorisedIndirectRange : footIndirectRange, force.indirectRange / divisor);
    combatPower += CPodFloat::FromRaw(force.combatPower.GetRaw() / divisor);
    ScenValuesAdd(armour, force.armour / divisor);
    ScenValuesAdd(infantryRating, force.infantryRating / divisor);
    ScenValuesAdd(thirdRating, force.thirdRating / divisor);
    ScenValuesAdd(engineerRating, force.engineerRating / divisor);
    valueSum += force.auxValue;
    if (isLine)
        lineValueSum += force.auxValue;
    latestActivity = std::max(latestActivity, force.latestActivity);
    ++forceCount;
}

// Call it once, after the last AddForce. Several means are divided in place, so a second call
// would divide them again. The ratios and the mean equipment state come first because the supply
// levels are computed from them.
void ScenForceGroupValues::DeriveValues()
{
    strengthRatio = SafeRatio(personnel, estabPersonnel);
    afvRatio = SafeRatio(afvCount, estabAfvCount);
    otherVehicleRatio = SafeRatio(otherVehicleCount, estabOtherVehicleCount);
    fuelVehicleRatio = SafeRatio(fuelVehicleCount, estabFuelVehicleCount);
    heavyWeaponRatio = SafeRatio(heavyWeaponCount, estabHeavyWeaponCount);
    infantryWeaponRatio = SafeRatio(infantryWeaponCount, estabInfantryWeaponCount);

    if (forceCount != 0)
        meanEquipmentState /= forceCount;

    CPodFloat ratioSum;
    std::int32_t ratioCount = 0;
    // Fuel vehicles are left out of this mean, though their ratio is used for the fuel level.
    const std::pair<CPodFloat, std::int32_t> equipment[] = {
        {afvRatio, estabAfvCount},
        {otherVehicleRatio, estabOtherVehicleCount},
        {heavyWeaponRatio, estabHeavyWeaponCount},
        {infantryWeaponRatio, estabInfantryWeaponCount},
    };
    for (const auto& [ratio, estabTotal] : equipment) {
        // A kind with no establishment is skipped, not averaged in as 0: ratios of 0.5 and 1 for
        // two listed kinds give 0.75, whatever the other two hold.
        if (estabTotal != 0) {
            ratioSum += ratio;
            ++ratioCount;
        }
    }
    equipmentRatio = ratioCount != 0 ? CPodFloat::FromRaw(ratioSum.GetRaw() / ratioCount) : CPodFloat(0);

    ammoLevel = CPodFloat(0);
    stockBLevel = CPodFloat(0);
    fuelLevel = CPodFloat(0);
    basicsLevel = CPodFloat(0);
    // The establishment is scaled by the mean equipment state: 50 held against 200 at a state of
    // 0.5 is 50 / 100, a level of 0.5. Levels can exceed 1.
    if (ammo != 0 && meanEquipmentState > CPodFloat(0))
        ammoLevel = ScenValuesLevel(ammo, estabAmmo, meanEquipmentState);
    // This stock alone has a rule for a missing establishment: anything held then counts as a full
    // level of 1.
    if (stockB != 0 && estabStockB <= 0)
        stockBLevel = CPodFloat(1);
    else if (stockB != 0 && meanEquipmentState > CPodFloat(0))
        stockBLevel = ScenValuesLevel(stockB, estabStockB, meanEquipmentState);
    // Fuel is measured against the share of fuel vehicles still held, and basics against the share
    // of personnel, not against the equipment state.
    if (fuel != 0 && fuelVehicleRatio > CPodFloat(0))
        fuelLevel = ScenValuesLevel(fuel, estabFuel, fuelVehicleRatio);
    if (basics != 0 && strengthRatio > CPodFloat(0))
        basicsLevel = ScenValuesLevel(basics, estabBasics, strengthRatio);

    CPodFloat levelSum;
    std::int32_t levelCount = 0;
    // The second stock has no part in supplyLevel; the other three count only where the
    // establishment lists them.
    const std::pair<CPodFloat, std::int32_t> levels[] = {
        {ammoLevel, estabAmmo}, {fuelLevel, estabFuel}, {basicsLevel, estabBasics}};
    for (const auto& [level, estabTotal] : levels) {
        if (estabTotal != 0) {
            levelSum += level;
            ++levelCount;
        }
    }
    supplyLevel = levelCount != 0 ? CPodFloat::FromRaw(levelSum.GetRaw() / levelCount) : CPodFloat(0);

    if (personnel != 0) {
        for (CPodFloat* weighted :
             {&cohesion, &fatigue, &morale, &experience, &training, &fitness, &aggression, &stubbornness})
            *weighted /= personnel;
    }
    // Must follow the division by personnel, since it needs means and not weighted sums. Fatigue
    // counts in reverse: cohesion 0.8, fatigue 0.2, morale 0.7, experience 0.6 and training 0.6
    // give 3.5 / 5 = 0.7.
    quality = (cohesion + 1 - fatigue + morale + experience + training) / 5;

    if (forceCount != 0) {
        staffQuality /= forceCount;
        commanderRating /= forceCount;
        conditionFactor /= forceCount;
        bombardMaxRangeMean = bombardMaxRangeSum / forceCount;
        rateAMean /= forceCount;
        rateBMean /= forceCount;
        rateCMean /= forceCount;
        // The sum is widened to 64 bits before the shift so that the fraction bits do not push it
        // past int32. Adding 0.5 rounds a half upward: states 1 and 2 average 1.5 and give 2.
        const CPodFloat meanState = CPodFloat::FromRaw(
            static_cast<std::int32_t>((std::int64_t{deploymentSum} << CPodFloat::kFractionBits) / forceCount));
        meanDeployment = (meanState + CPodFloat(0.5)).ToInt();
    }
    // The flags may have been set by forces of other roles, so this waits for the complete count:
    // without one fit line force the whole group can neither move nor assault.
    if (lineFitCount == 0) {
        canAssault = false;
        canMove = false;
    }
}

// Copies the whole object and then puts back what dest must keep, so a new field is copied unless
// it is both saved and restored here. As forceCount is copied but motorisedCount is kept, the
// motorised fraction of dest afterwards mixes figures from both groups.
void ScenForceGroupValues::CopyTo(ScenForceGroupValues& dest) const
{
    const FPDateTime keptStamp = dest.stamp;
    const std::int32_t keptFoot = dest.footCount;
    const std::int32_t keptMotorised = dest.motorisedCount;
    const std::int32_t keptEngineer = dest.engineerRating;
    const BandTable keptFootAP = dest.footAntiPersonnel;
    const BandTable keptFootAA = dest.footAntiArmour;
    const BandTable keptMotorisedAP = dest.motorisedAntiPersonnel;
    const BandTable keptMotorisedAA = dest.motorisedAntiArmour;
    const std::int32_t keptFootRange = dest.footIndirectRange;
    const std::int32_t keptMotorisedRange = dest.motorisedIndirectRange;
    // Everything to be kept has to be saved above this line, as the assignment overwrites all of
    // dest.
    dest = *this;
    dest.stamp = keptStamp;
    dest.footCount = keptFoot;
    dest.motorisedCount = keptMotorised;
    dest.engineerRating = keptEngineer;
    dest.footAntiPersonnel = keptFootAP;
    dest.footAntiArmour = keptFootAA;
    dest.motorisedAntiPersonnel = keptMotorisedAP;
    dest.motorisedAntiArmour = keptMotorisedAA;
    dest.footIndirectRange = keptFootRange;
    dest.motorisedIndirectRange = keptMotorisedRange;
}

std::int16_t ScenForceGroupValues::GetAntiPersonnelValue(std::int32_t row, std::int32_t range) const
{
    return ScenValuesBandValue(antiPersonnel, row, range);
}

std::int16_t ScenForceGroupValues::GetAntiArmourValue(std::int32_t row, std::int32_t range) const
{
    return ScenValuesBandValue(antiArmour, row, range);
}

// Reads the table that also holds forces whose move type is neither on foot nor motorised.
std::int16_t ScenForceGroupValues::GetFootAntiPersonnelValue(std::int32_t row, std::int32_t range) const
{
    return ScenValuesBandValue(footAntiPersonnel, row, range);
}

std::int16_t ScenForceGroupValues::GetMotorisedAntiPersonnelValue(std::int32_t row, std::int32_t range) const
{
    return ScenValuesBandValue(motorisedAntiPersonnel, row, range);
}

std::int32_t ScenForceGroupValues::GetAntiPersonnelMaxRange(std::int32_t row) const
{
    return ScenValuesMaxRange(antiPersonnel, row);
}

std::int32_t ScenForceGroupValues::GetAntiArmourMaxRange(std::int32_t row) const
{
    return ScenValuesMaxRange(antiArmour, row);
}

// To get the default share pass 1 or more; GetAntiPersonnelFalloffRange takes its default for 0 or
// less instead.
std::int32_t ScenForceGroupValues::GetAntiPersonnelRange(CPodFloat fraction) const
{
    return ScenValuesRange(antiPersonnel, fraction);
}

std::int32_t ScenForceGroupValues::GetAntiArmourRange(CPodFloat fraction) const
{
    return ScenValuesRange(antiArmour, fraction);
}

std::int32_t ScenForceGroupValues::GetAntiPersonnelFalloffRange(CPodFloat fraction) const
{
    return ScenValuesFalloffRange(antiPersonnel, fraction);
}

std::int32_t ScenForceGroupValues::GetAntiArmourFalloffRange(CPodFloat fraction) const
{
    return ScenValuesFalloffRange(antiArmour, fraction);
}

std::int32_t ScenForceGroupValues::GetAntiPersonnelRangeBelow(std::int32_t threshold) const
{
    return ScenValuesRangeBelow(antiPersonnel, threshold);
}

std::int32_t ScenForceGroupValues::GetAntiArmourRangeBelow(std::int32_t threshold) const
{
    return ScenValuesRangeBelow(antiArmour, threshold);
}

std::int32_t ScenForceGroupValues::GetMovementValueAt(const FPPoint<std::int32_t>& point) const
{
    // One motorised force is enough to choose the movement type, so nine foot forces and one
    // motorised use the table of type 5.
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(GetMovementType(), 0);
    return table ? table->GetValueAt(point) : 0;
}

CPodFloat ScenForceGroupValues::GetMotorisedFraction() const
{
    if (forceCount == 0)
        return CPodFloat(0);
    // The divisor includes forces without an establishment, which are never counted as motorised
    // and so lower the fraction.
    return CPodFloat::FromRatio(motorisedCount, forceCount);
}

bool ScenForceGroupValues::IsMotorised(bool byMajority) const
{
    // Exactly half is enough for a majority here: 2 of 4 answers true. Without byMajority a single
    // motorised force suffices.
    if (byMajority)
        return forceCount != 0 && GetMotorisedFraction() >= CPodFloat(0.5);
    return motorisedCount != 0;
}

std::int32_t ScenForceGroupValues::GetCompositionClass() const
{
    // Tested first because a group with no men and no vehicles would otherwise pass the comparison
    // below, 0 >= 0, and be given class 1.
    if (personnel <= 0)
        return 2;
    // 6 x afv / personnel >= 0.1, taken exactly: at least one vehicle per 60 men.
    return std::int64_t{afvCount} * 60 >= personnel ? 1 : 2;
}

std::int32_t ScenForceGroupValues::GetCombatForceCount() const noexcept
{
    // Line, line support and headquarters forces remain, as do forces without an establishment,
    // which are in forceCount but in no role count.
    return forceCount - supportCount - baseCount - staticCount;
}

std::int16_t ScenForceGroupValues::GetElementCount() const
{
    // The first operand is widened so that the whole sum is taken in 64 bits; a total of 40000 is
    // then reported as 32767.
    return ScenValuesSaturate16(std::int64_t{personnel} + afvCount + otherVehicleCount + heavyWeaponCount);
}

CPodFloat ScenForceGroupValues::GetAdjustedFuelLevel() const
{
    if (fuelVehicleCount == 0 || estabFuelVehicleCount == 0)
        return fuelLevel;
    const CPodFloat share = SafeRatio(fuelVehicleCount, estabFuelVehicleCount);
    // A very small share can come out as 0 in fixed point even though both counts are nonzero, and
    // the division below needs a nonzero share.
    if (share == CPodFloat(0))
        return fuelLevel;
    return fuelLevel * (CPodFloat(1) / share);
}

bool ScenForceGroupValues::IsFuelAtOrBelow(CPodFloat level) const
{
    // A group holding no fuel vehicles answers false for every level, even when its fuelLevel is
    // 0.
    return fuelVehicleCount != 0 && GetAdjustedFuelLevel() <= level;
}

CPodFloat ScenForceGroupValues::SafeRatio(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        return CPodFloat(0);
    // Halving both operands together keeps their ratio nearly unchanged: 2000000 / 1000000 becomes
    // 500000 / 250000 after two steps, still 2.
    while (a > kSafeRatioLimit || b > kSafeRatioLimit) {
        a >>= 1;
        b >>= 1;
    }
    // A second test is needed because the halving can bring a small b to 0: 2000000000 against 1
    // loses b at the first step and gives kSafeRatioLimit.
    if (b == 0)
        return CPodFloat(kSafeRatioLimit);
    return CPodFloat::FromRatio(a, b);
}
