// A unit's immediate reaction to its situation: the exits a unit takes by
// its role and rout state when nothing is within its fire, and what it does
// under fire by the danger the side knows over its ground and its way ahead.

#include "tasks/ThreatReactionTestWorld.h"

#include "allocation/ThreatLevelAt.h"
#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "events/ScenDefendEvent.h"
#include "foundation/Random.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Point = ThreatReactionTestWorld::Point;

bool ReactHasDefendStep(const ScenRealForce& unit)
{
    return dynamic_cast<ScenDefendEvent*>(unit.GetTask()->GetTaskEvent()) != nullptr;
}

// A unit that has just lost 6 percent of its men to fire (enough that it
// always reacts) and sees an enemy far out of its own reach, so that nothing
// shakes it before it weighs the hit.
void ReactHitJustNow(ThreatReactionTestWorld& w, ScenRealForce& unit, bool antiArmour)
{
    unit.SetPersonnel(ThreatReactionTestWorld::kMen - 60);
    unit.AddRecentLosses(60);
    if (antiArmour)
        unit.SetLastAntiArmourHitTime(w.world.Now());
    else
        unit.SetLastAntiPersonnelHitTime(w.world.Now());
    w.Sees(unit, Point(unit.GetLocation().x - 2000, unit.GetLocation().y));
}

TEST(TaskDoctrineReactToThreatsTest, WithoutThreatsAUnitActsByItsRoleAndRoutState)
{
    struct Case
    {
        const char* name;
        std::int32_t role;
        std::int32_t rout;
        bool acts;
    } const cases[] = {
        // A fixed post only ever fires: with nothing in sight it does nothing.
        {"static", kEstabRoleStatic, kScenRoutNormal, false},
        // Halted or recovering and not shaken: it goes to ground.
        {"halted", kEstabRoleLine, kScenRoutHalted, true},
        {"recovering from a retreat", kEstabRoleLine, kScenRoutRetreatRecovery, true},
        {"recovering from a rout", kEstabRoleLine, kScenRoutRoutRecovery, true},
        // Falling back and not shaken: it goes on falling back.
        {"retreating", kEstabRoleLine, kScenRoutRetreating, false},
        {"routing", kEstabRoleLine, kScenRoutRouting, false},
        // Normal, unhurt and with nobody near: nothing to react to.
        {"normal", kEstabRoleLine, kScenRoutNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatReactionTestWorld w;
        ScenRealForce* unit = w.Unit(TaskType::kHold, w.Estab(c.role));
        unit->SetRoutStatus(c.rout);
        ScenTask& task = *unit->GetTask();
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(TaskDoctrine::ReactToThreats(task), c.acts);
        EXPECT_EQ(ReactHasDefendStep(*unit), c.acts);
        EXPECT_EQ(unit->GetRoutStatus(), c.rout) << "no fall back and no halt";
        EXPECT_EQ(GetRandomDrawCount(), draws + 1) << "only the fire draw";
    }
}

TEST(TaskDoctrineReactToThreatsTest, FireAgainstMenAloneNeverDrivesArmourBack)
{
    // Armour on the move, in the open on ground the enemy's fire covers, with
    // no will of its own to stay: struck by anti-armour fire it mostly falls
    // back; struck by fire against men only, on the same draws, it goes to
    // ground and turns to face the fire every time.
    int fellBack = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        for (const bool antiArmour : {true, false}) {
            SCOPED_TRACE(antiArmour ? "anti-armour hit" : "anti-personnel hit");
            ThreatReactionTestWorld w;
            ScenRealForce* unit = w.Armour(TaskType::kMove);
            unit->GetTask()->SetLocation(Point(5000, 3000));
            w.Cover(unit->GetLocation(), 200);
            ReactHitJustNow(w, *unit, antiArmour);
            ASSERT_TRUE(unit->CanMoveMounted());
            ASSERT_GT(ThreatLevelAt(unit->GetLocation(), *unit), CPodFloat(0));
            SeedRandom(seed);
            EXPECT_TRUE(TaskDoctrine::ReactToThreats(*unit->GetTask()));
            if (antiArmour) {
                fellBack += unit->GetRoutStatus() == kScenRoutRetreating ? 1 : 0;
                continue;
            }
            EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
            EXPECT_TRUE(ReactHasDefendStep(*unit));
        }
    }
    // The danger it weighs is half its threat level, so at most 0.11, and it
    // has no aggression: it stays on about one draw in ten at most.
    EXPECT_GE(fellBack, 15);
}

TEST(TaskDoctrineReactToThreatsTest, AWayAheadSaferThanHalfTheDangerHereKeepsAUnitUnderFireGoing)
{
    // Fire against men covers the unit's ground with 400 casualties; it has
    // just been hit and reacts. Its way is the step under way, or, before it
    // has one, the position its next step takes it to.
    const Point here(3000, 3000);
    const Point step(3150, 3000);
    // The last metre of its cell: even the least step leaves the danger.
    const Point edge(3099, 3000);
    struct Case
    {
        const char* name;
        Point at;
        Point step;
        std::int32_t coverAhead;
        bool keepsGoing;
    } const cases[] = {
        {"a step into ground with 3/8 of the danger", here, step, 150, true},
        {"a step into ground with 5/8 of the danger", here, step, 250, false},
        {"a step into the same danger", here, step, 400, false},
        {"no step yet: its next position is quiet", edge, FPNullPoint, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatReactionTestWorld w;
        ScenRealForce* unit = w.Unit(TaskType::kMove, w.Estab(), c.at);
        ThreatReactionTestWorld::MoveEast(*unit, c.step);
        w.Cover(c.at, 400);
        if (c.step != FPNullPoint)
            w.Cover(c.step, c.coverAhead);
        ReactHitJustNow(w, *unit, false);
        ASSERT_GT(ThreatLevelAt(c.at, *unit), CPodFloat(0));
        EXPECT_EQ(TaskDoctrine::ReactToThreats(*unit->GetTask()), !c.keepsGoing);
        EXPECT_EQ(ReactHasDefendStep(*unit), !c.keepsGoing) << "no defend step while it keeps going";
        EXPECT_EQ(unit->GetRoutStatus(), c.keepsGoing ? kScenRoutNormal : kScenRoutHalted);
    }
}
} // namespace

// An enemy ahead shakes a unit on the move only within the unit's reach:
// where its fire falls below half of its best. A rifle company whose fire
// peaks at a kilometre, and is below half of that peak even close in, has
// next to no reach, however long its fire carries at a fraction of the
// close value. A determined march does not stop to shoot, so being shaken
// is the only thing here that can stop it.
TEST(TaskDoctrineReactToThreatsTest, AnEnemyAheadShakesAMarchOnlyWithinWhereItsFireFallsBelowHalfItsBest)
{
    struct Case
    {
        const char* name;
        std::int32_t ahead;
        bool shakenOnSomeDraw;
    } const cases[] = {
        {"an enemy 80 m ahead, inside the least reach", 80, true},
        {"an enemy 1500 m ahead, where its fire is still over half the close value", 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reacted = 0;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            ThreatReactionTestWorld w;
            EstabSampleBuilder builder(w.world.estab.database);
            EstabWeapon* rifle =
                builder.AddWeapon("rifle", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 800, false);
            EstabSampleBuilder::SetFireTable(*rifle, kEstabTableAntiPersonnel, nullptr, 0, CPodFloat(20), 0, 0,
                                             {{100, 0.4}, {1000, 1.0}, {2000, 0.3}});
            EstabForce* estab = w.Estab();
            estab->SetEquipmentCount(rifle, 10);
            estab->ComputeFirepower();
            // Half its best is reached nowhere; half its close value holds
            // out to 2 km.
            ASSERT_EQ(estab->GetAPerUsefulRange(CPodFloat(0.5)), 0);
            ASSERT_EQ(estab->GetAPerEffectiveRange(CPodFloat(0.5)), 2000);
            ScenRealForce* unit = w.Unit(TaskType::kMove, estab);
            unit->GetTask()->SetAggro(CPodFloat(0.7));
            const Point here = unit->GetLocation();
            ThreatReactionTestWorld::MoveEast(*unit, Point(here.x + 50, here.y));
            const Point enemy(here.x + c.ahead, here.y);
            // Its step faces the enemy: the enemy stands ahead on its way.
            unit->GetTask()->GetRoute().SetStep(Point(here.x + 50, here.y), here.BearingTo(enemy), CPodFloat(0));
            w.Sees(*unit, enemy);
            SeedRandom(seed);
            if (TaskDoctrine::ReactToThreats(*unit->GetTask())) {
                ++reacted;
                EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
            }
        }
        EXPECT_EQ(reacted > 0, c.shakenOnSomeDraw) << reacted << " of 40 draws";
    }
}
