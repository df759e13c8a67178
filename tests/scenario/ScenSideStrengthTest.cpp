// What the side knows of the enemy's strength, the strength figures and loss
// points it is scored by, and the retreating men around a place.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenStrengthCounts.h"

#include <gtest/gtest.h>

namespace
{
using ScenSideStrengthTest = ScenSideTestWorld;

TEST_F(ScenSideStrengthTest, TheFirstReadFixesRatioAndValueFromTheStoredBaseAndLaterReadsOnlyRecountTheBase)
{
    own->SetStrengthRecalc(3);
    own->SetStrengthBase(2000);
    AddUnit(enemy, Centre(1, 1), 2500);
    AddUnit(enemy, Centre(2, 1), 1500);
    // Neither on the map nor to come, nor attached: not counted.
    AddUnit(enemy, Centre(3, 1), 700)->SetStatus(kScenForceDestroyed);

    EXPECT_EQ(own->GetStrengthRatio(), CPodFloat(0.5));
    EXPECT_EQ(own->GetStrengthValue(), 6000);
    EXPECT_EQ(own->GetStrengthBase(), 4000);
    EXPECT_EQ(own->GetStrengthRecalc(), -1);

    AddUnit(enemy, Centre(4, 1), 1000)->SetStatus(kScenForceReinforcement);
    own->RecomputeStrength();
    EXPECT_EQ(own->GetStrengthRatio(), CPodFloat(0.5));
    EXPECT_EQ(own->GetStrengthValue(), 6000);
    EXPECT_EQ(own->GetStrengthBase(), 5000);
}

TEST_F(ScenSideStrengthTest, ANoughtMultiplierOrBaseClearsTheFigures)
{
    AddUnit(enemy, Centre(1, 1), 400);
    for (const auto& [multiplier, base] : {std::pair{0, 2000}, std::pair{3, 0}}) {
        SCOPED_TRACE(multiplier);
        own->SetStrengthRecalc(multiplier);
        own->SetStrengthBase(base);
        EXPECT_EQ(own->GetStrengthValue(), 0);
        EXPECT_EQ(own->GetStrengthRatio(), CPodFloat(0));
        EXPECT_EQ(own->GetLossPoints(), 0);
    }
}

TEST_F(ScenSideStrengthTest, LossPointsAreTheShareOfTheValueThatTheLossesInflictedEarn)
{
    own->SetStrengthRecalc(3);
    own->SetStrengthBase(2000);
    AddUnit(enemy, Centre(1, 1), 4000);
    struct Case
    {
        std::int32_t losses;
        std::int32_t points;
    } const cases[] = {
        {0, 0},
        // (1000 / 4000) / 0.5 of 6000.
        {1000, 3000},
        {2000, 6000},
        {3000, 6000},
        // Beyond the fixed-point range of a fraction: still the whole value.
        {600000, 6000},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.losses);
        own->ResetLossCounters();
        own->AddPersonnelLosses(row.losses, 0);
        EXPECT_EQ(own->GetLossPoints(), row.points);
    }
    own->ResetLossCounters();
    own->AddPersonnelLosses(1000, 0);
    EXPECT_EQ(own->GetCurrentPoints(), 3000);
    EXPECT_EQ(own->GetProjectedPoints(), 3000);
    EXPECT_EQ(own->GetPointsTotal(), 6000);
}

TEST_F(ScenSideStrengthTest, LossPointsOfAValueBeyondTheFixedPointRangeDoNotWrap)
{
    own->SetStrengthRecalc(3);
    own->SetStrengthBase(200000);
    AddUnit(enemy, Centre(1, 1), 400000);
    own->AddPersonnelLosses(100000, 0);
    EXPECT_EQ(own->GetStrengthValue(), 600000);
    EXPECT_EQ(own->GetLossPoints(), 300000);
    own->AddPersonnelLosses(100000, 0);
    EXPECT_EQ(own->GetLossPoints(), 600000) << "the whole value";
}

TEST_F(ScenSideStrengthTest, WithNoEnemyPersonnelTheFiguresStayDefinedAndTheLossPointsAreWholeOrNone)
{
    own->SetStrengthRecalc(3);
    own->SetStrengthBase(2000);
    EXPECT_EQ(own->GetStrengthRatio(), CPodFloat(1));
    EXPECT_EQ(own->GetStrengthValue(), 6000);
    EXPECT_EQ(own->GetStrengthBase(), 0);
    EXPECT_EQ(own->GetLossPoints(), 0);
    own->AddPersonnelLosses(10, 0);
    EXPECT_EQ(own->GetLossPoints(), 6000);
}

TEST_F(ScenSideStrengthTest, KnownEnemyStrengthSumsPicturesOnTheMapWithoutWrapping)
{
    AddPicture(own, Centre(1, 1), 30000);
    AddPicture(own, Centre(2, 1), 30000);
    AddPicture(own, Centre(3, 1), 500)->SetStatus(kScenForceInactive);
    ScenStrengthCounts counts;
    counts.counters[8] = 7;
    own->SumKnownEnemyStrength(counts);
    EXPECT_EQ(counts.counters[8], 60007) << "personnel added to what the counts held";
    EXPECT_EQ(counts.counters[9], 60000) << "elements: men without vehicles or heavy weapons";
}

TEST_F(ScenSideStrengthTest, TheOnMapStrengthIsHighestAgainstNoKnownEnemy)
{
    EXPECT_EQ(own->EstimateOnMapCombatStrength(), CPodFloat(20));
    AddPicture(own, Centre(1, 1), 300);
    EXPECT_LT(own->EstimateOnMapCombatStrength(), CPodFloat(20));
    EXPECT_GE(own->EstimateOnMapCombatStrength(), CPodFloat(0.05));
}

TEST_F(ScenSideStrengthTest, ARetreatingArmouredEnemyCountsFiveAManWithinTheArmourRadius)
{
    SetMinute(60);
    const Point place = Centre(2, 2);
    ScenIntelEnemyForce* tanks = AddPicture(own, Point(place.x + 800, place.y), 40);
    tanks->SetEstab(NewEstab(kEstabArmArmour));
    tanks->SetRoutStatus(kScenRoutRouting);
    struct Case
    {
        std::int32_t armourRadius;
        std::int32_t radius;
        std::int32_t personnel;
    } const cases[] = {{800, 0, 200}, {5000, 0, 200}, {799, 5000, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.armourRadius);
        EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(place, row.armourRadius, row.radius), row.personnel);
    }
}

TEST_F(ScenSideStrengthTest, RetreatingEnemiesCountOnlyWhenSeenLatelyAndFallingBack)
{
    SetMinute(60);
    const Point place = Centre(2, 2);
    ScenIntelEnemyForce* infantry = AddPicture(own, Point(place.x + 300, place.y), 70);
    struct Case
    {
        std::int32_t routStatus;
        std::int32_t seenMinutesAgo;
        std::int32_t personnel;
    } const cases[] = {
        {kScenRoutRetreating, 0, 70},     {kScenRoutRoutRecovery, 5, 70}, {kScenRoutRetreating, 6, 0},
        {kScenRoutHalted, 0, 0},          {kScenRoutNormal, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.routStatus << " seen " << row.seenMinutesAgo);
        infantry->SetRoutStatus(row.routStatus);
        infantry->SetLastSeenTime(Now(60 - row.seenMinutesAgo));
        EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(place, 0, 300), row.personnel);
    }
}

TEST_F(ScenSideStrengthTest, RetreatingOwnPersonnelLeavesOutTheAskingUnitAndThoseOffTheMap)
{
    const Point place = Centre(2, 2);
    ScenRealForce* asking = AddUnit(own, place, 50);
    ScenRealForce* near = AddUnit(own, Point(place.x, place.y + 200), 80);
    ScenRealForce* gone = AddUnit(own, Point(place.x, place.y + 100), 90);
    for (ScenRealForce* unit : {asking, near, gone})
        unit->SetRoutStatus(kScenRoutRetreating);
    gone->SetStatus(kScenForceInactive);
    EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(place, 0, 200, asking), 80);
    EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(place, 0, 199, asking), 0);
}
} // namespace
