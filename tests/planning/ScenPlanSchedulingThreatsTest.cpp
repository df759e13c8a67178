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

#include <functional>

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

// A belief one unit drops is dropped for the whole side: no unit of it keeps
// the picture, no longer seen, as a threat.
TEST_F(ScenPlanSchedulingThreatsTest, ADroppedBeliefLeavesEveryThreatListOfTheSide)
{
    ScenIntelEnemyForce* enemy = Enemy({2020, 3000});
    enemy->GetRealForce()->SetLocation({7000, 7000});
    enemy->GetRealForce()->SetStatus(kScenForceInactive);
    enemy->SetQuality(CPodFloat(0.5));
    enemy->SetReportingInterval(FPDuration::FromMinutes(120));
    enemy->SetLastSeenTime(world.Now() - FPDuration::FromMinutes(30));
    ScenRealForce* other = Unit(sides[0], {2600, 3000});
    for (ScenRealForce* force : {unit, other})
        sides[0]->AddForce(force);
    other->GetVisibleThreats().AddThreat(ScenUnitThreat(other, enemy));
    // An enemy the other unit still rightly lists stays.
    ScenIntelEnemyForce* kept = Enemy({2700, 3000});
    kept->SetLastSeenTime(world.Now());
    other->GetVisibleThreats().AddThreat(ScenUnitThreat(other, kept));

    SeedRandom(0);
    unit->GetPlanScheduling().AssessEnemyThreats();
    ASSERT_EQ(enemy->GetIntelQuality(), CPodFloat());
    EXPECT_FALSE(other->GetVisibleThreats().HasThreat(enemy));
    EXPECT_TRUE(other->GetVisibleThreats().HasThreat(kept));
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
    // Seeds whose first draw lies between the routing chance (0.25) and that
    // of the recovery from a rout (0.4), and above the chance of a unit at
    // its ease (0.95), which only a halted unit (1.0) looks round at.
    const auto seedDrawing = [](CPodFloat above, CPodFloat below) {
        for (int seed = 1;; ++seed) {
            SeedRandom(seed);
            const CPodFloat draw = Random();
            if (draw > above && draw < below)
                return seed;
        }
    };
    const int middling = seedDrawing(CPodFloat(0.27), CPodFloat(0.38));
    const int high = seedDrawing(CPodFloat(0.96), CPodFloat(1));
    struct Case
    {
        std::int32_t rout;
        bool looksMiddling;
        bool looksHigh;
    } const cases[] = {{kScenRoutNormal, true, false},          {kScenRoutHalted, true, true},
                       {kScenRoutRetreating, true, false},      {kScenRoutRouting, false, false},
                       {kScenRoutRetreatRecovery, true, false}, {kScenRoutRoutRecovery, true, false}};
    for (const Case& c : cases) {
        for (const int seed : {middling, high}) {
            SCOPED_TRACE(testing::Message() << "rout status " << c.rout << ", seed " << seed);
            const bool looks = seed == middling ? c.looksMiddling : c.looksHigh;
            ScenIntelEnemyForce* enemy = Enemy({2030, 3000});
            unit->SetRoutStatus(c.rout);
            SeedRandom(seed);
            const std::uint64_t draws = GetRandomDrawCount();
            unit->GetPlanScheduling().AssessEnemyThreats();
            EXPECT_EQ(enemy->GetIntelQuality() > CPodFloat(), looks);
            EXPECT_EQ(Threats().HasThreat(enemy), looks);
            if (!looks) {
                EXPECT_EQ(GetRandomDrawCount() - draws, 1U) << "one draw, nothing touched";
            }
            sides[0]->GetKnownEnemies().clear();
        }
    }
}

// An enemy standing beyond contact range but within sight, whose picture was
// made this minute: the look's own draw comes first, then the draw that
// decides a contact, then the sight roll, and the last only for a contact.
TEST_F(ScenPlanSchedulingThreatsTest, TheLookTheContactAndTheSightAreDrawnInThatOrder)
{
    ScenIntelEnemyForce* enemy = Enemy({6000, 3000});
    ScenRealForce* real = enemy->GetRealForce();
    const std::int32_t visibility = real->GetVisibilityRange();
    ASSERT_GT(visibility, 4000);
    const std::uint64_t before = GetRandomDrawCount();
    const CPodFloat chance = unit->GetSightProbability(*real);
    ASSERT_EQ(GetRandomDrawCount(), before) << "the chance itself draws nothing";
    // A poor picture (margin 0.1) of this minute: a contact below this draw.
    const CPodFloat clear = CPodFloat(1) - CPodFloat(4000) / CPodFloat(visibility);
    const CPodFloat contactBelow = clear - CPodFloat(0.1);
    ASSERT_GT(contactBelow, CPodFloat(0.05));
    ASSERT_GT(chance, CPodFloat());

    // Seeds whose first three draws tell the orders apart.
    const auto findSeed = [](const std::function<bool(CPodFloat, CPodFloat, CPodFloat)>& wanted) {
        for (int seed = 1; seed < 200000; ++seed) {
            SeedRandom(seed);
            const CPodFloat look = Random();
            const CPodFloat first = Random();
            const CPodFloat second = Random();
            if (wanted(look, first, second))
                return seed;
        }
        return 0;
    };
    const CPodFloat looks = CPodFloat(0.95);
    struct Case
    {
        const char* name;
        int seed;
        bool seen;
    } const cases[] = {
        {"a contact, then seen (drawn the other way round, no contact)",
         findSeed([&](CPodFloat look, CPodFloat first, CPodFloat second) {
             return look <= looks && first < contactBelow && second <= chance && !(second < contactBelow);
         }),
         true},
        {"no contact, so no sight roll (the next draw would have seen it)",
         findSeed([&](CPodFloat look, CPodFloat first, CPodFloat second) {
             return look <= looks && !(first < contactBelow) && second < contactBelow && second <= chance;
         }),
         false},
        {"no look at all",
         findSeed([&](CPodFloat look, CPodFloat first, CPodFloat second) {
             return look > looks && first < contactBelow && second <= chance;
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.seed, 0);
        enemy->SetQuality(CPodFloat());
        enemy->SetReportingInterval(FPDuration::FromMinutes(120));
        enemy->SetLastSeenTime(world.Now());
        SeedRandom(c.seed);
        unit->GetPlanScheduling().AssessEnemyThreats();
        EXPECT_EQ(enemy->GetIntelQuality() > CPodFloat(), c.seen);
        if (c.seen) {
            EXPECT_EQ(enemy->GetIntelQuality(), Learnt(chance));
        }
        EXPECT_FALSE(Threats().HasThreat(enemy)) << "beyond contact range";
    }
}

// Whether a listed enemy seen again is refreshed or only given a new report
// time depends on the age of its own picture, not on that of the picture
// looked at before it.
TEST_F(ScenPlanSchedulingThreatsTest, EachListedEnemyIsJudgedByTheAgeOfItsOwnPicture)
{
    struct Case
    {
        const char* name;
        // The picture looked at first: none, or one of the age band given
        // (beyond contact range, in sight, nothing to learn).
        std::int32_t beforeBand;
        // Minutes since the listed enemy was last seen (its band with a
        // two-hour interval: 0 for a minute, not 0 for five hours).
        std::int32_t seenAgo;
        bool refreshed;
    } const cases[] = {
        {"a recent picture after an old one", 2, 1, false},
        {"an old picture after a recent one", 0, 300, true},
        {"an old picture first", -1, 300, true},
        {"a recent picture first", -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sides[0]->GetKnownEnemies().clear();
        if (c.beforeBand >= 0) {
            ScenIntelEnemyForce* first = Enemy({6000, 3000});
            first->SetQuality(CPodFloat(0.95));
            first->SetReportingInterval(FPDuration::FromMinutes(c.beforeBand == 2 ? 10 : 120));
            first->SetLastSeenTime(world.Now() - FPDuration::FromMinutes(c.beforeBand == 2 ? 60 : 1));
            ASSERT_EQ(first->GetInfoAgeBand(), c.beforeBand);
        }
        // Touching the unit, believed a little off where it stands.
        ScenIntelEnemyForce* listed = Enemy({2030, 3000});
        listed->SetLocation({2035, 3010});
        listed->SetLastKnownLocation({2035, 3010});
        listed->SetQuality(CPodFloat(0.95));
        listed->SetReportingInterval(FPDuration::FromMinutes(120));
        listed->SetLastSeenTime(world.Now() - FPDuration::FromMinutes(c.seenAgo));
        ASSERT_EQ(listed->GetInfoAgeBand() != 0, c.seenAgo > 1);
        Threats().AddThreat(ScenUnitThreat(unit, listed));

        SeedRandom(0);
        unit->GetPlanScheduling().AssessEnemyThreats();
        EXPECT_EQ(listed->GetLastSeenTime(), world.Now());
        // A refresh places the picture where the enemy stands.
        EXPECT_EQ(listed->GetLocation() == FPPoint<std::int32_t>(2030, 3000), c.refreshed);
        EXPECT_TRUE(Threats().HasThreat(listed));
    }
}

// The upkeep, and with it the look round, runs once a minute however many
// task events of the unit run in it.
TEST_F(ScenPlanSchedulingThreatsTest, TheUnitLooksRoundInItsUpkeepOnlyOnceAMinute)
{
    Enemy({2030, 3000});
    ScenPlanScheduling& planner = unit->GetPlanScheduling();
    SeedRandom(0);
    std::uint64_t draws = GetRandomDrawCount();
    planner.RunUpkeep();
    EXPECT_GT(GetRandomDrawCount(), draws);
    EXPECT_EQ(unit->GetLastUpkeepTime(), world.Now());

    draws = GetRandomDrawCount();
    planner.RunUpkeep();
    EXPECT_EQ(GetRandomDrawCount(), draws) << "the same minute: no second look";

    world.SetNow(world.Now() + FPDuration::FromMinutes(1));
    planner.RunUpkeep();
    EXPECT_GT(GetRandomDrawCount(), draws);
    EXPECT_EQ(unit->GetLastUpkeepTime(), world.Now());
}

} // namespace
