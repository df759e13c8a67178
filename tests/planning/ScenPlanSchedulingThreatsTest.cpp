// A unit's look round for the enemy its side knows: what it notices, the
// pictures it refreshes, its list of threats and the beliefs it corrects.

#include "planning/ScenPlanScheduling.h"

#include "../events/TaskEventTestWorld.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
class ScenPlanSchedulingThreatsTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingThreatsTest()
    {
        for (ScenSide*& side : sides) {
            side = new ScenSide();
            world.fixture.database->AddObject(side);
            world.fixture.scenario->AddSide(side);
        }
        unit = Unit(sides[0], {2000, 3000});
    }

    ScenRealForce* Unit(ScenSide* side, FPPoint<std::int32_t> at)
    {
        ScenRealForce* force = world.AddUnit(TaskType::kDefend, at);
        force->SetSide(side);
        force->SetFrontage(0);
        force->SetDepth(0);
        return force;
    }

    // The first side's picture of an enemy unit standing at the point, placed
    // where the unit stands, never seen.
    ScenIntelEnemyForce* Enemy(FPPoint<std::int32_t> at)
    {
        ScenRealForce* real = Unit(sides[1], at);
        auto* picture = new ScenIntelEnemyForce();
        world.fixture.database->AddObject(picture);
        picture->SetRealForce(real);
        picture->SetOwnerSide(sides[0]);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetLastKnownLocation(at);
        picture->SetFrontage(0);
        picture->SetDepth(0);
        sides[0]->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    // What a sight of the given chance teaches the unit.
    CPodFloat Learnt(CPodFloat chance) const
    {
        return std::min(CPodFloat(0.9), chance * unit->GetAssessmentQuality());
    }

    ScenVisibleThreats& Threats() { return unit->GetVisibleThreats(); }

    TaskEventTestWorld world;
    ScenSide* sides[2] = {};
    ScenRealForce* unit = nullptr;
};

TEST_F(ScenPlanSchedulingThreatsTest, AnEnemyItTouchesIsAlwaysSeenAndBecomesAThreat)
{
    ScenIntelEnemyForce* enemy = Enemy({2040, 3000});
    enemy->GetRealForce()->AddRecentLosses(3);
    SeedRandom(0);
    unit->GetPlanScheduling().AssessEnemyThreats();

    EXPECT_EQ(enemy->GetIntelQuality(), Learnt(CPodFloat(0.9)));
    EXPECT_EQ(enemy->GetLastSeenTime(), world.Now());
    EXPECT_TRUE(enemy->IsIdentified()) << "its losses show who it is";
    ASSERT_EQ(Threats().GetThreats().size(), 1U);
    const ScenUnitThreat& threat = Threats().GetThreats()[0];
    EXPECT_EQ(threat.GetEnemy(), enemy);
    EXPECT_EQ(threat.GetValue(), CPodFloat(0.9));
    EXPECT_EQ(threat.GetLocation(), FPPoint<std::int32_t>(2040, 3000));
    EXPECT_EQ(Threats().GetNearestThreatDistance(true), 40);

    // Seen again next minute, nothing better is learnt: only the report is new.
    world.SetNow(world.Now() + FPDuration::FromMinutes(1));
    enemy->SetQuality(CPodFloat(0.95));
    enemy->SetReportingInterval(FPDuration::FromMinutes(120));
    enemy->GetRealForce()->SetLocation({2045, 3000});
    unit->GetPlanScheduling().AssessEnemyThreats();
    EXPECT_EQ(enemy->GetIntelQuality(), CPodFloat(0.95));
    EXPECT_EQ(enemy->GetLastSeenTime(), world.Now());
    EXPECT_EQ(enemy->GetLocation(), FPPoint<std::int32_t>(2040, 3000)) << "not refreshed";
    EXPECT_EQ(Threats().GetThreats().size(), 1U) << "never listed twice";
}

TEST_F(ScenPlanSchedulingThreatsTest, AnEnemyBeyondContactRangeIsLearntButNeverAThreat)
{
    ScenIntelEnemyForce* enemy = Enemy({6000, 3000});
    const CPodFloat chance = unit->GetSightProbability(*enemy->GetRealForce());
    ASSERT_GT(chance, CPodFloat());
    ASSERT_GT(enemy->GetRealForce()->GetVisibilityRange(), 4000);
    Threats().AddThreat(ScenUnitThreat(unit, enemy));
    SeedRandom(0);
    unit->GetPlanScheduling().AssessEnemyThreats();
    EXPECT_EQ(enemy->GetIntelQuality(), Learnt(chance));
    EXPECT_TRUE(Threats().GetThreats().empty()) << "the old entry goes";
}

TEST_F(ScenPlanSchedulingThreatsTest, AnEnemyOffTheMapIsNoLongerAThreat)
{
    ScenIntelEnemyForce* enemy = Enemy({2500, 3000});
    Threats().AddThreat(ScenUnitThreat(unit, enemy));
    enemy->GetRealForce()->SetStatus(kScenForceInactive);
    SeedRandom(0);
    unit->GetPlanScheduling().AssessEnemyThreats();
    EXPECT_TRUE(Threats().GetThreats().empty());
}

TEST_F(ScenPlanSchedulingThreatsTest, ABeliefWhereTheUnitStandsAndTheEnemyIsNotIsDropped)
{
    // Believed on the unit's own ground, seen half an hour ago; the real unit
    // has long gone.
    ScenIntelEnemyForce* enemy = Enemy({2020, 3000});
    enemy->GetRealForce()->SetLocation({7000, 7000});
    enemy->GetRealForce()->SetStatus(kScenForceInactive);
    enemy->SetQuality(CPodFloat(0.5));
    enemy->SetReportingInterval(FPDuration::FromMinutes(120));
    enemy->SetLastSeenTime(world.Now() - FPDuration::FromMinutes(30));
    SeedRandom(0);
    unit->GetPlanScheduling().AssessEnemyThreats();
    EXPECT_EQ(enemy->GetIntelQuality(), CPodFloat());
    EXPECT_FALSE(enemy->IsOnMap());

    // One believed a kilometre off is left alone.
    ScenIntelEnemyForce* farther = Enemy({3000, 3000});
    farther->GetRealForce()->SetStatus(kScenForceInactive);
    farther->SetQuality(CPodFloat(0.5));
    farther->SetReportingInterval(FPDuration::FromMinutes(120));
    farther->SetLastSeenTime(world.Now() - FPDuration::FromMinutes(30));
    unit->GetPlanScheduling().AssessEnemyThreats();
    EXPECT_EQ(farther->GetIntelQuality(), CPodFloat(0.5));
}

// An enemy the unit does not list is looked at while it stands within the
// unit's sight, or is believed near it, however far the other place lies;
// one off the map and believed beyond the unit's sight of the spot is passed
// over: no draw, nothing learnt or dropped.
TEST_F(ScenPlanSchedulingThreatsTest, OnlyAnEnemyStandingAndBelievedBeyondReachIsPassedOver)
{
    const FPPoint<std::int32_t> here = unit->GetLocation();
    struct Case
    {
        const char* name;
        FPPoint<std::int32_t> standsOffset;
        bool onMap;
        FPPoint<std::int32_t> believedOffset;
        // The look-round's own draw, and the sight roll of a contact.
        std::uint64_t draws;
        bool dropped;
    } const cases[] = {
        // Within sight (6 km of 10): a belief elsewhere makes it a contact, rolled for.
        {"standing within sight, believed far", {6000, 0}, true, {3000, 0}, 2, false},
        {"off the map, believed on the spot", {5000, 0}, false, {20, 0}, 1, true},
        {"off the map, believed beyond sight of the spot", {5000, 0}, false, {1500, 0}, 1, false},
        {"off the map, believed far", {5000, 0}, false, {3000, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* enemy = Enemy(here);
        ScenRealForce* real = enemy->GetRealForce();
        real->SetLocation({here.x + c.standsOffset.x, here.y + c.standsOffset.y});
        ASSERT_EQ(real->GetLocation(), FPPoint<std::int32_t>(here.x + c.standsOffset.x, here.y + c.standsOffset.y));
        if (!c.onMap)
            real->SetStatus(kScenForceInactive);
        const FPPoint<std::int32_t> believed(here.x + c.believedOffset.x, here.y + c.believedOffset.y);
        enemy->SetLocation(believed);
        enemy->SetLastKnownLocation(believed);
        enemy->SetQuality(CPodFloat(0.5));
        enemy->SetReportingInterval(FPDuration::FromMinutes(120));
        const FPDateTime seen = world.Now() - FPDuration::FromMinutes(30);
        enemy->SetLastSeenTime(seen);

        SeedRandom(0);
        const std::uint64_t draws = GetRandomDrawCount();
        unit->GetPlanScheduling().AssessEnemyThreats();
        EXPECT_EQ(GetRandomDrawCount() - draws, c.draws);
        EXPECT_EQ(enemy->GetIntelQuality() == CPodFloat(), c.dropped);
        if (c.draws == 1 && !c.dropped) {
            EXPECT_EQ(enemy->GetLocation(), believed);
            EXPECT_EQ(enemy->GetIntelQuality(), CPodFloat(0.5));
            EXPECT_EQ(enemy->GetLastSeenTime(), seen);
        }
        EXPECT_FALSE(Threats().HasThreat(enemy)) << "beyond contact range";
        sides[0]->GetKnownEnemies().clear();
    }
}

TEST_F(ScenPlanSchedulingThreatsTest, AUnitLooksRoundByChanceAsItsRoutStatusAllows)
{
    // A seed whose first draw lies between the routing chance (0.25) and
    // that of the recovery from a rout (0.4).
    int seed = 1;
    for (;; ++seed) {
        SeedRandom(seed);
        const CPodFloat draw = Random();
        if (draw > CPodFloat(0.27) && draw < CPodFloat(0.38))
            break;
    }
    struct Case
    {
        std::int32_t rout;
        bool looks;
    } const cases[] = {{kScenRoutNormal, true},   {kScenRoutHalted, true},        {kScenRoutRetreating, true},
                       {kScenRoutRouting, false}, {kScenRoutRetreatRecovery, true}, {kScenRoutRoutRecovery, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rout);
        ScenIntelEnemyForce* enemy = Enemy({2030, 3000});
        unit->SetRoutStatus(c.rout);
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        unit->GetPlanScheduling().AssessEnemyThreats();
        EXPECT_EQ(enemy->GetIntelQuality() > CPodFloat(), c.looks);
        EXPECT_EQ(Threats().HasThreat(enemy), c.looks);
        if (!c.looks) {
            EXPECT_EQ(GetRandomDrawCount() - draws, 1U) << "one draw, nothing touched";
        }
        sides[0]->GetKnownEnemies().clear();
    }
}
} // namespace
