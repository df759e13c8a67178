// The choices of an attack by several subordinate units: how many separate
// attacks, the soak-off task and what it costs the others, the reserve's
// priority below the attacks, whether the attacks are coordinated, their
// common times against the scenario's end, and the attack given up when
// no attack keeps a force.

#include "HeadquartersMissionTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "foundation/GridLoc.h"
#include "forces/ScenUnitEquipment.h"
#include "estab/EstabWeapon.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

class PlanAttackSubordinatesTest : public ::testing::Test
{
protected:
    // Fixture for the choices about attacking subordinates. The mission attacks column 40 and may
    // start one minute after the world's present, so a time written In(1) below is the mission's
    // own start unless a test changes it. Columns are 100 m apart: column 43 is the 300 m and
    // column 50 the kilometre named in the soak-off tests.
    PlanAttackSubordinatesTest() : world(60, 20, 10, 5)
    {
        plan = world.Plan(TaskType::kAttack, {40});
        world.mission->SetStartAtTime(world.Now() + FPDuration::FromMinutes(1));
    }

    FPDateTime In(std::uint32_t minutes) const { return world.Now() + FPDuration::FromMinutes(minutes); }

    // A task of the plan with the priority.
    CPtr<ScenTask> Task(std::int32_t type, double priority)
    {
        auto* task = world.world.Add<ScenTask>();
        task->SetType(type);
        task->SetPriority(CPodFloat(priority));
        // Each task gets a force group of its own, empty at first. Tests that give a task a root
        // force therefore change that task alone, and tests that don't still have a group for the
        // code to look at.
        task->SetForceGroup(world.world.Add<ScenForceGroup>());
        return CPtr<ScenTask>(task);
    }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(PlanAttackSubordinatesTest, TheNumberOfAttacksFollowsTheReserveAndTheUnitsAtHand)
{
    const struct
    {
        const char* name;
        std::int32_t n;
        double reserve;
        bool auxiliary;
        bool player;
        std::int32_t least;
        std::int32_t most;
        // Tells whether the count may use the random generator. A draw spent where none is due
        // would shift every later draw of a seeded run, so the tests guard the draw count as well
        // as the result.
        bool draws;
    } cases[] = {
        {"two are always two", 2, 5.0, false, false, 2, 2, false},
        {"one is one", 1, 5.0, false, false, 1, 1, false},
        {"three with a strong reserve: 3 - RandomRound(1.5)", 3, 5.0, false, false, 1, 2, true},
        {"a forming-up point halves the share below a third", 3, 5.0, true, false, 3, 3, false},
        {"a player's unit likewise", 3, 5.0, false, true, 3, 3, false},
        {"a weak reserve keeps every attack", 4, 1.0, false, false, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 1; seed <= 8; ++seed) {
            // Seeding before each call makes a failure repeatable. In the drawn case 1.5 rounds to
            // 1 or 2, so 3 units give 2 attacks or 1, which is the range in the table.
            SeedRandom(seed);
            const auto before = GetRandomDrawCount();
            const std::int32_t count =
                PlanAttack::CountSeparateAttacks(c.n, CPodFloat(c.reserve), c.auxiliary, c.player);
            EXPECT_GE(count, c.least);
            EXPECT_LE(count, c.most);
            // Compares for equality, so an unexpected draw fails just as a missing one does.
            EXPECT_EQ(GetRandomDrawCount() != before, c.draws);
        }
    }
}

TEST_F(PlanAttackSubordinatesTest, ThreeUnitsWithAStrongReserveGiveOneOrTwoAttacksByChance)
{
    // The range check in the table would also pass if the count were fixed at 1 or at 2. This test
    // closes that gap: both results must turn up within twenty seeds.
    bool one = false;
    bool two = false;
    for (int seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        const std::int32_t count = PlanAttack::CountSeparateAttacks(3, CPodFloat(5), false, false);
        one = one || count == 1;
        two = two || count == 2;
    }
    EXPECT_TRUE(one);
    EXPECT_TRUE(two);
}

TEST_F(PlanAttackSubordinatesTest, TheSoakOffTakesAThirdOfAShareAndTheOthersGiveUpAPart)
{
    const CPtr<ScenTask> reserve = Task(TaskType::kDefend, 2.0);
    const CPtr<ScenTask> first = Task(TaskType::kAttack, 2.5);
    const CPtr<ScenTask> second = Task(TaskType::kAttack, 2.5);
    const PlanAttack::TaskList list = {reserve, first, second};
    const Point point(3000, 1500);
    // The share is 5 / 2 = 2.5, the priority both attacks start with. The soak-off should fall to
    // 2.5 x 0.33 = 0.825, and the other attack should give up half of that, ending at 2.5 - 0.4125
    // = 2.0875.
    const CPodFloat share = CPodFloat(5) / CPodFloat(2);
    // The reserve stands first in the list and is passed separately so that it can be skipped. The
    // task returned is the one already in the list, changed in place, which is why the test
    // compares pointers and then reads the new type, role, place and priority from it.
    ScenTask* soakOff = PlanAttack::AssignSoakOffTask(list, reserve.Get(), share, 2, point);
    ASSERT_EQ(soakOff, first.Get()) << "the first task after the reserve";
    EXPECT_EQ(soakOff->GetType(), TaskType::kProbe);
    EXPECT_EQ(soakOff->GetPlanTaskType(), PlanAttack::kRoleSoakOff);
    EXPECT_EQ(soakOff->GetLocation(), point);
    // The expected values repeat the arithmetic in CPodFloat instead of using decimal literals, so
    // both sides round the same way.
    EXPECT_EQ(soakOff->GetPriority(), share * CPodFloat(0.33));
    EXPECT_EQ(second->GetPriority(), share - share * CPodFloat(0.33) / CPodFloat(2));
    EXPECT_EQ(reserve->GetPriority(), CPodFloat(2)) << "the reserve is left alone";
    EXPECT_EQ(reserve->GetType(), TaskType::kDefend);
}

// Below 4 to 1 no chance is taken; between 4 and 6 one draw decides first;
// from 6 to 1 the other tests come at once. Here no enemy is known, so
// none of them finds a point.
TEST_F(PlanAttackSubordinatesTest, ASoakOffIsOnlyConsideredFromFourToOneAndByChanceBelowSix)
{
    world.Unit(12, kEstabRoleLine, false);
    // The group is filled after the unit has been made, so that the unit can be among the
    // headquarters' subordinates when they are gathered.
    world.mission->GetForceGroup()->SetRootForceAndSubordinates(world.hq);
    const struct
    {
        double ratio;
        std::uint64_t draws;
    } cases[] = {{3.9, 0}, {1.0, 0}, {5.0, 1}, {4.0, 1}, {6.0, 0}, {9.0, 0}};
    // The cases sit on both edges: 3.9 draws nothing while 4.0 draws once, and 6.0 already draws
    // nothing. Both limits thus belong to the band above them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        world.mission->GetSituation(false).strengthRatio = CPodFloat(c.ratio);
        SeedRandom(5);
        const auto before = GetRandomDrawCount();
        EXPECT_EQ(PlanAttack::FindSoakOffPoint(*plan), FPNullPoint);
        // The point is null in every case, so the result cannot show which path was taken. Only
        // the number of draws separates a refusal below 4 to 1, the chance taken from 4 up to 6,
        // and the direct search from 6 on.
        EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
    }
}

TEST_F(PlanAttackSubordinatesTest, TheReserveSinksBelowEachLowerAttack)
{
    CPtr<ScenTask> reserve = Task(TaskType::kDefend, 3.0);
    // The list has attacks on both sides of the reserve's starting 3.0. After 2.5 has brought the
    // reserve to 2.0, the 5.0 attack is already above it and gives no reason to lower it, while
    // 1.0 brings it down to 0.8.
    const PlanAttack::TaskList list = {reserve, Task(TaskType::kAttack, 2.5), Task(TaskType::kAttack, 5.0),
                                       Task(TaskType::kAttack, 1.0)};
    PlanAttack::LowerReservePriority(*reserve, list);
    EXPECT_EQ(reserve->GetPriority(), CPodFloat(1.0) * CPodFloat(0.8)) << "2.5 x 0.8 = 2, then 1 x 0.8";
}

TEST_F(PlanAttackSubordinatesTest, AMissionWithAnHHourIsCoordinatedWithoutADraw)
{
    world.mission->SetHHour(In(60));
    ASSERT_TRUE(world.mission->HasHHour());
    SeedRandom(2);
    const auto before = GetRandomDrawCount();
    // The list of subordinates is empty on purpose: with an H-hour already set, the answer must
    // not depend on the units or on chance.
    EXPECT_TRUE(PlanAttack::DecideCoordinatedAttack(*plan, {}));
    EXPECT_EQ(GetRandomDrawCount(), before);
}

// A strong attack at full speed with no unit near the objective goes in
// together unless the draw falls in the 0.5 chance; units close to the
// objective raise the chance of separate attacks to its 0.95 cap.
TEST_F(PlanAttackSubordinatesTest, UnitsCloseToTheObjectiveMakeSeparateAttacksLikelier)
{
    world.mission->GetSituation(false).strengthRatio = CPodFloat(40);
    world.mission->SetMoveRate(TaskMoveRate::kMax);
    ScenRealForce* far = world.Unit(6, kEstabRoleLine, false);
    std::vector<CPtr<ScenRealForce>> subordinates = {CPtr<ScenRealForce>(far)};
    std::int32_t together = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        // Takes the first random number of the seed, then seeds again so that the decision meets
        // the same number. This holds only while the deciding draw is the first one
        // DecideCoordinatedAttack makes; another draw ahead of it would break the comparison.
        const CPodFloat draw = Random();
        SeedRandom(seed);
        const bool coordinated = PlanAttack::DecideCoordinatedAttack(*plan, subordinates);
        EXPECT_EQ(coordinated, draw > CPodFloat(0.5)) << seed;
        together += coordinated ? 1 : 0;
    }
    // Makes sure some of the forty seeds led to a joint attack. Otherwise the loop above could
    // pass on separate attacks alone.
    EXPECT_GT(together, 0);
    // These units stand 200 m and 100 m from the objective at column 40, whereas the first one, at
    // column 6, is 3.4 km away. The first stays in the list, so the change in the chance comes
    // from the two added units.
    for (std::int32_t column : {38, 39})
        subordinates.emplace_back(world.Unit(column, kEstabRoleLine, false));
    for (int seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        const CPodFloat draw = Random();
        SeedRandom(seed);
        EXPECT_EQ(PlanAttack::DecideCoordinatedAttack(*plan, subordinates), draw > CPodFloat(0.95)) << seed;
    }
}

// The attacks' completion may fall on the scenario's last minute, not after
// it.
TEST_F(PlanAttackSubordinatesTest, ACompletionAtTheScenarioEndIsAcceptedAMinuteLaterIsNot)
{
    ScenRealForce* unit = world.Unit(20, kEstabRoleLine, false);
    CPtr<ScenTask> attack = Task(TaskType::kAttack, 2.5);
    attack->GetForceGroup()->SetRootForce(unit);
    attack->SetForce(unit);
    attack->SetLocation(world.mission->GetLocation());
    // The auxiliary point lies halfway: the unit has 1 km to go from column 20 to column 30 and
    // another 1 km to the objective.
    attack->SetAuxiliaryPoint(world.At(30));
    attack->SetStart(world.Now());
    attack->SetEnd(In(600));
    attack->SetStartAtTime(In(1));
    const PlanAttack::TaskList list = {attack};
    // The H-hour and completion are computed first with the planner's own methods and then serve
    // as the expected values. The test so pins the scenario limit to the exact minute without
    // fixing how long the march and the assault take.
    const FPDateTime hHour = PlanAttack::ComputeAttackHHour(*plan, *world.hq, list);
    const FPDateTime completion = PlanAttack::ComputeAttackCompletion(list, hHour);
    ASSERT_GT(hHour, In(1));
    ASSERT_GT(completion, hHour);
    // The mission's end is moved to the completion so that it is no obstacle itself and the
    // scenario's end is the only limit under test.
    world.mission->SetEnd(completion);

    world.world.scenario->SetEndTime(completion);
    FPDateTime gotHour;
    FPDateTime gotEnd;
    EXPECT_EQ(PlanAttack::ScheduleSubordinateAttacks(*plan, list, gotHour, gotEnd), AbandonReason::kNotAbandoned);
    EXPECT_EQ(gotHour, hHour);
    EXPECT_EQ(gotEnd, completion);
    EXPECT_EQ(world.mission->GetHHour(), hHour);

    // The first call wrote its H-hour into the mission, as checked above. Setting it back to the
    // start time keeps that result from carrying over into the second call, which should differ
    // only by a scenario ending one minute sooner.
    world.mission->SetHHour(world.mission->GetStartTime());
    world.world.scenario->SetEndTime(completion - FPDuration::FromMinutes(1));
    EXPECT_EQ(PlanAttack::ScheduleSubordinateAttacks(*plan, list, gotHour, gotEnd), AbandonReason::kLackOfTime);
}

// Without a superior to give time, a completion past the mission's and the
// objective's end cannot be met.
TEST_F(PlanAttackSubordinatesTest, ACompletionPastTheObjectiveWithNoOneToAskIsLackOfTime)
{
    ScenRealForce* unit = world.Unit(20, kEstabRoleLine, false);
    CPtr<ScenTask> attack = Task(TaskType::kAttack, 2.5);
    attack->GetForceGroup()->SetRootForce(unit);
    attack->SetLocation(world.mission->GetLocation());
    attack->SetAuxiliaryPoint(world.At(30));
    attack->SetStartAtTime(In(1));
    const PlanAttack::TaskList list = {attack};
    // The attack may start at minute 1 and the mission ends at minute 2, which leaves one minute
    // for 2 km of ground from column 20 to column 40.
    world.mission->SetEnd(In(2));
    FPDateTime hHour;
    FPDateTime end;
    EXPECT_EQ(PlanAttack::ScheduleSubordinateAttacks(*plan, list, hHour, end), AbandonReason::kLackOfTime);
    // A refused schedule must leave the mission as it was, so the end is still the one set above
    // and not the completion that could not be met.
    EXPECT_EQ(world.mission->GetEndTime(), In(2)) << "nothing is written";
}

TEST_F(PlanAttackSubordinatesTest, EveryAttackTaskTimedTogetherTakesTheCommonHHourWhileTheMissionWaits)
{
    world.mission->SetHHour(In(90));
    world.mission->SetStartAtTime(In(1));
    // The common H-hour is tested for a mission still waiting for its own. An H-hour at minute 90
    // with a start at minute 1 brings that about, and the assertion stops the test if it does not.
    ASSERT_TRUE(world.mission->IsWaitingForHHour());
    CPtr<ScenTask> reserve = Task(TaskType::kDefend, 1.0);
    CPtr<ScenTask> attack = Task(TaskType::kAttack, 2.5);
    CPtr<ScenTask> probe = Task(TaskType::kProbe, 2.5);
    const PlanAttack::TaskList list = {reserve, attack, probe};
    // The times go in as start, earliest start, H-hour and end. They share one type, so swapped
    // arguments would still compile; four different values make such a mix-up show in the checks
    // below.
    PlanAttack::ApplyAttackTimes(In(1), In(5), In(90), In(300), list, *world.mission);
    for (const CPtr<ScenTask>& task : list) {
        EXPECT_EQ(task->GetStartTime(), In(1));
        EXPECT_EQ(task->GetEndTime(), In(300));
        EXPECT_EQ(task->GetStartAtTime(), In(5));
    }
    EXPECT_EQ(attack->GetHHour(), In(90));
    // A probe counts as an attack here and gets the common H-hour, while the defending reserve in
    // the same list does not.
    EXPECT_EQ(probe->GetHHour(), In(90));
    EXPECT_EQ(reserve->GetHHour(), In(1)) << "the reserve starts with the others";
}

TEST_F(PlanAttackSubordinatesTest, WhenEveryNewTaskIsLeftWithoutForcesTheAttackHasNoLineUnit)
{
    std::vector<CPtr<ScenRealForce>> subordinates;
    for (std::int32_t column : {10, 12, 14})
        subordinates.emplace_back(world.Unit(column, kEstabRoleLine, false));
    CPtr<ScenTask> reserve(PlanAttack::CreateReserveTask(*plan, false));
    ASSERT_NE(reserve.Get(), nullptr);
    PlanAttack::TaskList list = {reserve};
    // An empty group is handed over as the force to divide, so no new attack task can receive a
    // unit even though three subordinates are listed.
    ScenForceGroup nobody;
    ScenForceGroup fireSupport;
    ScenForceGroup keptBack;
    keptBack.SetRootForce(subordinates.front().Get());
    bool fromPosition = false;
    bool coordinated = true;
    // With three subordinates the number of attacks can depend on chance, so the seed is fixed to
    // keep the run repeatable.
    SeedRandom(3);
    EXPECT_EQ(PlanAttack::GetInstance()->PlanSubordinateAttacks(*plan, list, nobody, reserve, subordinates,
                                                                 fromPosition, fireSupport, keptBack, false,
                                                                 coordinated),
              24);
    // The list is changed by the call: it went in holding the reserve alone and must come back the
    // same, with the tasks tried in between removed.
    ASSERT_EQ(list.size(), 1U) << "only the reserve is left";
    EXPECT_EQ(list.front().Get(), reserve.Get());
    // The list and the plan hold tasks separately, so the plan is searched too; a task dropped
    // from the list alone would linger there. An entry may yield null, hence the test before its
    // role is read.
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        if (const ScenTask* task = entry.Get()) {
            EXPECT_NE(task->GetPlanTaskType(), PlanAttack::kRoleAttack) << "the attack tasks are gone";
        }
    }
}
// ----- The soak-off point -----

// Riflemen with their machine guns under the headquarters, a known enemy
// unit a kilometre beyond the objective, and an attack at 8 to 1, where
// no draw stands between the odds and the search.
class PlanAttackSoakOffTest : public PlanAttackSubordinatesTest
{
protected:
    PlanAttackSoakOffTest()
    {
        ScenRealForce* company = world.world.Unit(kEstabSizeCompany, kEstabRoleLine);
        company->SetLocation(world.At(38, 11));
        company->SetSuperior(world.hq);
        CPodVector<ScenUnitEquipment> arms;
        arms.emplace_back(world.world.builder.GetRifle(), 80);
        arms.emplace_back(world.world.builder.GetMachineGun(), 8);
        company->SetEquipment(arms);
        company->RecomputeEquipment();
        ScenForceGroup member;
        member.SetRootForce(company);
        world.mission->GetForceGroup()->SetRootForce(world.hq);
        // The headquarters must be the root before the company's group can be inserted beneath it.
        world.mission->GetForceGroup()->InsertGroupUnder(world.hq, member);
        world.mission->GetSituation(false).strengthRatio = CPodFloat(8);
    }

    // A known enemy unit of 40 men at the point.
    void Enemy(const Point& at)
    {
        auto* picture = world.world.Add<ScenIntelEnemyForce>();
        picture->SetOwnerSide(world.world.side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(40);
        picture->SetLastSeenTime(world.Now());
        world.world.side->GetKnownEnemies().emplace_back(picture);
    }

    // What the side knows of the enemy's strength in the point's cell.
    void Fire(const Point& at, std::uint16_t fire)
    {
        ScenSideIntel& intel = world.world.side->GetSideIntel();
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, GridLoc(at), fire);
        intel.SetLayerValue(15, GridLoc(at), 40);
        // This layer is given the sum of the other two, for example 20 + 40 = 60 for the weak
        // enemy and 400 + 40 = 440 for the strongest. The cast is needed because adding an int
        // widens the 16-bit value.
        intel.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(at), static_cast<std::uint16_t>(fire + 40));
    }

    std::int32_t FoundIn(const Point& point, std::int32_t seeds)
    {
        std::int32_t found = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            SeedRandom(seed);
            // Counts only an exact match with the given point. A null point and a different point
            // both add nothing.
            found += PlanAttack::FindSoakOffPoint(*plan) == point ? 1 : 0;
        }
        return found;
    }
};

TEST_F(PlanAttackSoakOffTest, AWeakEnemyBeyondTheObjectiveIsPinnedAStrongOneIsLeftAlone)
{
    const Point enemyAt = world.At(50);
    const struct
    {
        const char* name;
        std::uint16_t fire;
        std::int32_t least;
        // Out of twenty seeds, 20 to 20 means always and 0 to 0 means never, while 1 to 19 demands
        // that both outcomes occur.
        std::int32_t most;
    } cases[] = {
        {"a weak enemy: always", 20, 20, 20},
        {"a match: now and then", 100, 1, 19},
        {"far stronger: never", 400, 0, 0},
    };
    // The enemy is added once, before the loop, and each case only overwrites the strength known
    // in its cell. Adding it inside the loop would pile up several pictures at the same place.
    Enemy(enemyAt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fire(enemyAt, c.fire);
        const std::int32_t found = FoundIn(enemyAt, 20);
        EXPECT_GE(found, c.least);
        EXPECT_LE(found, c.most);
    }
}

TEST_F(PlanAttackSoakOffTest, AnEnemyOnTheObjectivesOwnGroundIsNoSoakOff)
{
    const Point close = world.At(43);
    Enemy(close);
    // A fire value of 20 is the one that gets an enemy at column 50 pinned for every seed, so here
    // the distance must be what rules it out.
    Fire(close, 20);
    EXPECT_EQ(FoundIn(close, 5), 0) << "300 m out: inside the ring's 500 m floor";
    // A count of zero would also result if some other point were returned. This check demands that
    // no point is found at all.
    EXPECT_EQ(PlanAttack::FindSoakOffPoint(*plan), FPNullPoint);
}
} // namespace
