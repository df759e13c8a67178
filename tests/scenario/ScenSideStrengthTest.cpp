// What the side knows of the enemy's strength, the strength figures and loss
// points it is scored by, and the retreating men around a place.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenStrengthCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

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

// The objectives list reads the figures while a recompute may still be
// pending: it sees what the battle will settle, and settles nothing itself.
TEST_F(ScenSideStrengthTest, TheVictoryFiguresReadWhatTheGettersSettleAndLeaveARecomputePending)
{
    own->SetStrengthRecalc(3);
    own->SetStrengthBase(2000);
    AddUnit(enemy, Centre(1, 1), 4000);
    own->AddPersonnelLosses(1000, 0);
    const ScenSide::VictoryFigures pending = own->GetVictoryFigures();
    EXPECT_EQ(own->GetStrengthRecalc(), 3) << "the read settled the recompute";
    EXPECT_EQ(own->GetStrengthBase(), 2000);
    EXPECT_EQ(pending.destroyEnemyPoints, 6000);
    EXPECT_EQ(pending.destroyEnemyEarned, 3000);
    EXPECT_EQ(pending.killRatio, CPodFloat(0.5));
    EXPECT_EQ(pending.totalPoints, 6000);

    // Now settled by the battle's own getters: the same figures.
    EXPECT_EQ(own->GetStrengthValue(), pending.destroyEnemyPoints);
    EXPECT_EQ(own->GetLossPoints(), pending.destroyEnemyEarned);
    EXPECT_EQ(own->GetPointsTotal(), pending.totalPoints);
    const ScenSide::VictoryFigures settled = own->GetVictoryFigures();
    EXPECT_EQ(settled.destroyEnemyPoints, 6000);
    EXPECT_EQ(settled.destroyEnemyEarned, 3000);
    EXPECT_EQ(settled.killRatio, CPodFloat(0.5));

    // No strength value: nothing to earn and no ratio, whatever the losses.
    own->SetStrengthRecalc(0);
    const ScenSide::VictoryFigures none = own->GetVictoryFigures();
    EXPECT_EQ(none.destroyEnemyPoints, 0);
    EXPECT_EQ(none.destroyEnemyEarned, 0);
    EXPECT_EQ(none.killRatio, CPodFloat(0));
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

// A side that knows of many enemies reads those near the place through its
// filing of them by place: the sums are those the short list's walk gives,
// at the edges of both radii, across the filing's cells and far beyond them,
// and they follow a picture that moves or stops retreating.
TEST_F(ScenSideStrengthTest, RetreatingEnemiesOfALongListSumAsTheWholeListDoes)
{
    SetMinute(60);
    const Point place = Centre(2, 2);
    const auto retreating = [&](const Point& at, std::int32_t personnel, bool armour = false) {
        ScenIntelEnemyForce* picture = AddPicture(own, at, personnel, 0, 0);
        picture->SetRoutStatus(kScenRoutRetreating);
        if (armour)
            picture->SetEstab(NewEstab(kEstabArmArmour));
        return picture;
    };
    // Far off, past several cells of the filing: ten men each.
    for (std::int32_t i = 0; i < 80; ++i)
        retreating(Point(place.x + 20000 + 100 * i, place.y - 9000), 10);
    retreating(Point(place.x + 300, place.y), 70);
    ScenIntelEnemyForce* justBeyond = retreating(Point(place.x, place.y - 301), 15);
    retreating(Point(place.x - 800, place.y), 40, true);
    ASSERT_GE(own->GetKnownEnemies().size(), 64u) << "long enough to be read by place";
    struct Case
    {
        std::int32_t armourRadius;
        std::int32_t radius;
        std::int32_t personnel;
    } const cases[] = {
        {800, 300, 70 + 200},
        {799, 300, 70},
        {800, 301, 70 + 15 + 200},
        {0, 299, 0},
        // Every far one lies within 30 km: 80 x 10 more.
        {800, 30000, 70 + 15 + 200 + 800},
        {30000, 30000, 70 + 15 + 200 + 800},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.armourRadius << " / " << row.radius);
        EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(place, row.armourRadius, row.radius), row.personnel);
    }
    // Believed to have moved in from afar, then no longer retreating.
    justBeyond->SetLocation(Point(place.x + 20000, place.y));
    EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(place, 800, 301), 70 + 200);
    EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(Point(place.x + 20000, place.y), 0, 10), 15);
    justBeyond->SetRoutStatus(kScenRoutNormal);
    EXPECT_EQ(own->GetRetreatingEnemyPersonnelNear(Point(place.x + 20000, place.y), 0, 10), 0);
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

// The side's units near a place are read from the scenario's filing of units
// by place; the answer must be the one of a walk of all the side's units.
class ScenSideRetreatingOwnTest : public ScenSideTestWorld
{
protected:
    // A retreating unit of the side; a zero frontage and depth by default.
    ScenRealForce* AddRetreating(ScenSide* side, const Point& location, std::int32_t personnel, bool armour = false,
                                 std::int32_t frontage = 0, std::int32_t depth = 0)
    {
        ScenRealForce* unit = AddUnit(side, location, personnel, frontage, depth);
        unit->SetRoutStatus(kScenRoutRetreating);
        if (armour)
            unit->SetEstab(NewEstab(kEstabArmArmour));
        units.push_back(unit);
        return unit;
    }

    // The plain walk of every unit, as the side's own list holds them.
    std::int32_t Walk(const Point& point, std::int32_t armourRadius, std::int32_t radius,
                      const ScenRealForce* leaveOut) const
    {
        std::int64_t personnel = 0;
        for (const ScenRealForce* unit : units) {
            if (unit == leaveOut || unit->GetSide() != own || !unit->IsOnMap() ||
                unit->GetRoutStatus() < kScenRoutRetreating)
                continue;
            const bool armour = unit->GetEstab() != nullptr && unit->GetEstab()->GetArm() == kEstabArmArmour;
            if (!unit->GetLocation().IsFartherThan(point, armour ? armourRadius : radius))
                personnel += std::int64_t{unit->GetPersonnel()} * (armour ? 5 : 1);
        }
        return static_cast<std::int32_t>(personnel);
    }

    std::vector<ScenRealForce*> units;
};

TEST_F(ScenSideRetreatingOwnTest, NearbyRetreatingOwnPersonnelIsTheSumOfTheWalkOfEverySideUnit)
{
    ASSERT_EQ(ScenScenario::GetCurrentScenario(), fixture.scenario);
    // An anchor at the origin lays the filing's cells (at least 1024 m) from
    // 0, so that x = 1024 is a cell border.
    AddRetreating(own, Point(0, 0), 1);
    const Point place(600, 600);
    ScenRealForce* asking = AddRetreating(own, place, 1000);
    AddRetreating(own, Point(1024, 600), 2);                    // at the radius, on a cell border
    AddRetreating(own, Point(600, 175), 4);                     // one metre beyond
    AddRetreating(own, Point(600 + 254, 600 + 339), 8);         // diagonal, just inside
    AddRetreating(own, Point(176, 600), 16, true);              // armour at the armour radius
    AddRetreating(own, Point(600, 1150), 32, true, 400, 300);   // armour beyond the radius
    AddRetreating(own, Point(600, 900), 64, false, 600, 600);   // wide, well inside
    AddRetreating(enemy, Point(650, 650), 128);                 // the other side's
    ScenRealForce* steady = AddRetreating(own, Point(550, 550), 256);
    steady->SetRoutStatus(kScenRoutNormal);
    ScenRealForce* gone = AddRetreating(own, Point(550, 650), 512);
    gone->SetStatus(kScenForceInactive);

    struct Case
    {
        std::int32_t armourRadius;
        std::int32_t radius;
        std::int32_t personnel;
    } const cases[] = {
        {424, 424, 2 + 8 + 16 * 5 + 64},          // the square's edge falls on a cell border
        {423, 424, 2 + 8 + 64},                   // the armour one metre short
        {550, 423, 16 * 5 + 32 * 5 + 64},         // the armour radius beyond the radius
        {0, 425, 2 + 4 + 8 + 64},                 // the one beyond counts once the radius grows
        {0, 0, 0},
        {-5, -5, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.armourRadius << " / " << row.radius);
        EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(place, row.armourRadius, row.radius, asking), row.personnel);
        EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(place, row.armourRadius, row.radius, asking),
                  Walk(place, row.armourRadius, row.radius, asking));
    }
    // Without leaving out the asker, it counts where it stands.
    EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(place, 0, 0, nullptr), 1000);

    // Questions from all over the ground, and from beyond it, agree with the
    // walk; so do they after units move, one of them beyond the ground the
    // filing was laid out over, and after one comes back onto the map.
    const auto sweep = [&](const char* label) {
        for (std::int32_t y = -512; y <= 2560; y += 256)
            for (std::int32_t x = -512; x <= 2560; x += 256)
                for (const auto& [armourRadius, radius] : {std::pair{1024, 512}, std::pair{255, 768}})
                    EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(Point(x, y), armourRadius, radius, asking),
                              Walk(Point(x, y), armourRadius, radius, asking))
                        << label << " at (" << x << ", " << y << ") " << armourRadius << " / " << radius;
    };
    sweep("as set out");
    units[2]->SetLocation(Point(1999, 1199));
    units[3]->SetLocation(Point(1024, 1024));
    gone->SetStatus(kScenForceOnMap);
    sweep("after the moves");
    EXPECT_EQ(own->GetRetreatingOwnPersonnelNear(Point(1999, 1199), 0, 0, nullptr), 2);
}
} // namespace
