// The values of a force group of the sample scenario as it opens: the sums of
// its units' own figures, counted by role, with nobody routing yet.

#include "HeadlessSampleTest.h"

#include "estab/EstabForce.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "scenario/ScenPodDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
using HeadlessSampleValuesTest = HeadlessSampleTest;

// Every expected figure is summed from the units' own getters while the test runs, so the sample's
// strengths can change without breaking it. The five unit names and the group's make-up are what
// it fixes.
TEST_F(HeadlessSampleValuesTest, TheFirstBattalionsValuesAreTheSumsOfItsUnits)
{
    // The sample is copied into the test's temporary folder and opened from there. The plain
    // copy_file overload throws if sample.tvs already exists in that folder.
    const std::filesystem::path path = temp.Path() / "sample.tvs";
    std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario, path);
    GameDocument document;
    document.OpenForPlay(path);
    ScenRealForce* hq = HeadlessSampleFindUnit(document.GetScenarioDatabase(), "I Battalion HQ");
    ASSERT_NE(hq, nullptr);
    ScenForceGroup battalion;
    battalion.SetRootForceAndSubordinates(hq);
    std::vector<const ScenRealForce*> units{hq};
    for (const char* name : {"1 Grenadier Company", "2 Grenadier Company", "3 Grenadier Company",
                             "4 Heavy Weapons Company"}) {
        const ScenRealForce* company = HeadlessSampleFindUnit(document.GetScenarioDatabase(), name);
        ASSERT_NE(company, nullptr) << name;
        EXPECT_TRUE(battalion.ContainsForce(company)) << name;
        units.push_back(company);
    }
    // The loop proves that the named companies belong to the group, and the count proves that no
    // other unit does. Headquarters plus four companies makes five, so the sums below cover the
    // whole group.
    ASSERT_EQ(battalion.GetIndexedCount(), 5);

    std::int32_t personnel = 0;
    std::int32_t estabPersonnel = 0;
    std::int32_t vehicles = 0;
    std::int32_t heavyWeapons = 0;
    std::int32_t lineUnits = 0;
    std::int32_t indirectRange = 0;
    std::int32_t localValue = 0;
    CPodFloat combatPower;
    CPodFloat weightedMorale;
    ScenForceGroupValues::BandTable antiPersonnel{};
    ScenForceGroupValues::BandTable antiArmour{};
    for (const ScenRealForce* unit : units) {
        ASSERT_NE(unit->GetEstab(), nullptr);
        // The sums below have no term for a routing unit, so one stops the test here instead of
        // showing up later as a wrong total.
        ASSERT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
        personnel += unit->GetPersonnel();
        estabPersonnel += unit->GetEstab()->GetFullStrength();
        vehicles += unit->GetOtherVehicleCount();
        heavyWeapons += unit->GetHeavyWeaponCount();
        lineUnits += unit->GetEstab()->GetRole() == kEstabRoleLine ? 1 : 0;
        indirectRange += unit->GetBombardMaxRange(1);
        localValue += EstimateForceLocalValue(unit->GetLocation(), *unit);
        combatPower += unit->GetCombatPower();
        // Morale is weighted by headcount. With made-up figures, 100 men at 0.5 and 50 men at 0.8
        // give 50 + 40 = 90, which is 0.6 per man over 150.
        weightedMorale += unit->GetPersonnel() * unit->GetMorale();
        for (std::int32_t row = 0; row < ScenForceGroupValues::kRowCount; ++row) {
            // Both scratch rows start at zero for every unit and row, so nothing read for one unit
            // can leak into the next one's sum.
            ScenBaseForce::BandRow personnelBands{};
            ScenBaseForce::BandRow armourBands{};
            unit->GetAPerFirepowerTable(row, personnelBands);
            unit->GetAArmFirepowerTable(row, armourBands);
            for (std::int32_t band = 0; band < ScenForceGroupValues::kBandCount; ++band) {
                antiPersonnel[row][band] += personnelBands[band];
                antiArmour[row][band] += armourBands[band];
            }
        }
    }

    ScenForceGroupValues values;
    DetermineForceGroupValues(battalion, values);
    EXPECT_EQ(values.forceCount, 5);
    EXPECT_EQ(values.hqCount, 1);
    EXPECT_EQ(values.subordinateHQCount, 0);
    EXPECT_EQ(values.lineCount, lineUnits);
    // Without this the line count could match as zero against zero, and the counting by role would
    // go unproved.
    EXPECT_GT(values.lineCount, 0);
    EXPECT_EQ(values.personnel, personnel);
    EXPECT_EQ(values.estabPersonnel, estabPersonnel);
    EXPECT_EQ(values.otherVehicleCount, vehicles);
    EXPECT_EQ(values.heavyWeaponCount, heavyWeapons);
    EXPECT_EQ(values.indirectRange, indirectRange);
    EXPECT_EQ(values.exposureSum, localValue);
    EXPECT_EQ(values.combatPower, combatPower);
    // The direct call leaves the weighted sum undivided, 90 in the example above. The average is
    // expected only from the group's own record below.
    EXPECT_EQ(values.morale, weightedMorale);
    EXPECT_EQ(values.antiPersonnel, antiPersonnel);
    EXPECT_EQ(values.antiArmour, antiArmour);
    // One cell above zero shows that the compared firepower tables are not both empty.
    EXPECT_GT(values.antiPersonnel[1][0], 0);

    // The group's own record is the same sums, derived.
    const ScenForceGroupValues* derived = battalion.GetValues(true);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->personnel, personnel);
    EXPECT_EQ(derived->antiPersonnel, antiPersonnel);
    // Here morale is the average per man, the weighted sum divided by the personnel total.
    EXPECT_EQ(derived->morale, weightedMorale / personnel);
}
} // namespace
