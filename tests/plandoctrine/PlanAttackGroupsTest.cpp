// The working groups of an attack: which units of the main group go in,
// which are kept back and what becomes of them, and where artillery that
// falls short of the objective goes.

#include "HeadquartersMissionTestWorld.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::int32_t kGroupsTestWall = 10;

// A headquarters with an attack on the objective at the column of row 10.
struct GroupsWorld
{
    GroupsWorld(std::int32_t columns, std::int32_t hqColumn, std::int32_t objectiveColumn)
        : world(columns, 20, 10, hqColumn)
    {
        plan = world.Plan(TaskType::kAttack, {objectiveColumn});
    }

    // A company of the role and movement under the headquarters at the
    // point, in the main group.
    ScenRealForce* Member(std::int32_t role, std::int32_t moveType, const FPPoint<std::int32_t>& at)
    {
        ScenRealForce* unit =
            world.world.Unit(world.world.Estab(kEstabSizeCompany, role, moveType));
        unit->SetLocation(at);
        unit->SetSuperior(world.hq);
        ScenForceGroup member;
        member.SetRootForce(unit);
        plan->GetMainForceGroup()->InsertGroupUnder(world.hq, member);
        world.Changed();
        return unit;
    }
    ScenRealForce* Line(const FPPoint<std::int32_t>& at) { return Member(kEstabRoleLine, kEstabMoveWheeled, at); }

    // A wall across the map at the column that nothing crosses.
    void Wall(std::int32_t column)
    {
        world.terrain->SetEffect(kGroupsTestWall, CPodFloat(), CPodFloat());
        for (std::int32_t row = 0; row < 20; ++row)
            world.terrain->Put(column, row, kGroupsTestWall);
        world.world.scenario->SetMap(world.terrain->map);
    }

    std::int32_t Select(ScenForceGroup& attacking, ScenForceGroup& keptBack, bool& reserveInSupport,
                        std::int32_t& meanDistance)
    {
        plan->GetMainForceGroup()->CopyTo(attacking);
        return PlanAttack::SelectAttackingUnits(*plan, attacking, keptBack, meanDistance, reserveInSupport);
    }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
};

TEST(PlanAttackGroupsTest, AGroupThatCannotAttackSaysWhyAtTheFirstTestThatFails)
{
    const struct
    {
        const char* name;
        std::int32_t routStatus;
        double fatigue;
        std::int32_t expected;
        bool wornOutSupportKeptBack;
    } cases[] = {
        // Routing comes first: the worn-out support company is never looked at.
        {"every line unit routs", kScenRoutRouting, 0.5, PlanAttack::kReasonRouting, false},
        {"every line unit recovers from a rout", kScenRoutRoutRecovery, 0.5, PlanAttack::kReasonRouting, false},
        {"every line unit is worn out", kScenRoutNormal, 0.9, AbandonReason::kResting, true},
        {"tired but fit to fight", kScenRoutNormal, 0.75, AbandonReason::kNotAbandoned, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupsWorld w(60, 5, 40);
        for (std::int32_t column : {38, 39}) {
            ScenRealForce* unit = w.Line(w.world.At(column, 11));
            unit->SetRoutStatus(c.routStatus);
            unit->SetFatigue(CPodFloat(c.fatigue));
        }
        ScenRealForce* support = w.Member(kEstabRoleSupport, kEstabMoveWheeled, w.world.At(37, 11));
        support->SetFatigue(CPodFloat(0.95));
        w.world.hq->SetFatigue(CPodFloat(0.95));
        w.world.Changed();

        ScenForceGroup attacking;
        ScenForceGroup keptBack;
        bool reserveInSupport = false;
        std::int32_t meanDistance = -1;
        EXPECT_EQ(w.Select(attacking, keptBack, reserveInSupport, meanDistance), c.expected);
        EXPECT_EQ(keptBack.ContainsForce(support), c.wornOutSupportKeptBack);
        // The head leads, worn out or not.
        EXPECT_EQ(attacking.GetHead(), w.world.hq);
    }
}

TEST(PlanAttackGroupsTest, TheHeadIsNeverKeptBackAndOutOfReachItOnlyLeadsFromTheReserve)
{
    // Three companies just short of the objective form the core; the worn-out
    // headquarters, nearly ten kilometres behind them, is the tail and out
    // of even a vehicle's reach at full speed.
    GroupsWorld w(120, 2, 100);
    w.world.hq->SetFatigue(CPodFloat(0.95));
    for (std::int32_t column : {97, 98, 99})
        w.Line(w.world.At(column, 11));
    w.world.mission->SetMoveRate(TaskMoveRate::kMax);

    ScenForceGroup attacking;
    ScenForceGroup keptBack;
    bool reserveInSupport = false;
    std::int32_t meanDistance = -1;
    EXPECT_EQ(w.Select(attacking, keptBack, reserveInSupport, meanDistance), AbandonReason::kNotAbandoned);
    EXPECT_EQ(attacking.GetHead(), w.world.hq);
    EXPECT_FALSE(keptBack.HasHead());
    EXPECT_TRUE(reserveInSupport);
}

TEST(PlanAttackGroupsTest, ReachNeverFallsBelowThreeKilometresWhateverThePreparationTime)
{
    // The headquarters on the objective and two companies beside it are the
    // core, some hundred metres out on average; a foot company stands behind
    // them. At full speed the preparation gives it a kilometre beyond that
    // mean, far less than the least reach.
    const struct
    {
        const char* name;
        std::int32_t column;
        bool keptBack;
    } cases[] = {
        {"2.9 km out: within the least reach", 11, false},
        {"3.0 km out: beyond it", 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupsWorld w(60, 40, 40);
        w.world.mission->SetMoveRate(TaskMoveRate::kMax);
        w.Line(w.world.At(39, 11));
        w.Line(w.world.At(41, 11));
        ScenRealForce* foot = w.Member(kEstabRoleSupport, kEstabMoveFoot, w.world.At(c.column, 11));

        ScenForceGroup attacking;
        ScenForceGroup keptBack;
        bool reserveInSupport = false;
        std::int32_t meanDistance = -1;
        EXPECT_EQ(w.Select(attacking, keptBack, reserveInSupport, meanDistance), AbandonReason::kNotAbandoned);
        EXPECT_EQ(keptBack.ContainsForce(foot), c.keptBack);
        EXPECT_EQ(attacking.ContainsForce(foot), !c.keptBack);
        EXPECT_LT(meanDistance, 200);
        EXPECT_FALSE(reserveInSupport);
    }
}

TEST(PlanAttackGroupsTest, AUnitBeyondTheObjectiveIsKeptBackAndTheAttackGoesOnWithoutItsLineUnits)
{
    // The only line company stands beyond the objective as the head sees it:
    // it is kept back, yet that is no reason to give the attack up here.
    GroupsWorld w(60, 5, 40);
    ScenRealForce* beyond = w.Line(w.world.At(50, 10));
    ScenForceGroup attacking;
    ScenForceGroup keptBack;
    bool reserveInSupport = false;
    std::int32_t meanDistance = -1;
    EXPECT_EQ(w.Select(attacking, keptBack, reserveInSupport, meanDistance), AbandonReason::kNotAbandoned);
    EXPECT_TRUE(keptBack.ContainsForce(beyond));
    EXPECT_FALSE(attacking.ContainsForce(beyond));
}

TEST(PlanAttackGroupsTest, AUnitBeyondTheObjectiveJoinsANearIndependentAttackBeforeAnotherIsDrawn)
{
    // Keen troops under a keen commander: every draw sends a line company in
    // on its own.
    GroupsWorld w(60, 20, 40);
    ScenRealForce* hq = w.world.hq;
    for (auto setter : {&ScenBaseForce::SetMorale, &ScenBaseForce::SetAggression, &ScenBaseForce::SetCohesion})
        (hq->*setter)(CPodFloat(1));
    hq->GetCommander()->SetAggression(CPodFloat(1));
    hq->GetCommander()->SetDetermination(CPodFloat(1));
    hq->GetCommander()->SetLeadership(CPodFloat(1));
    ScenRealForce* first = w.Line(w.world.At(42, 10));
    ScenRealForce* second = w.Line(w.world.At(44, 10));
    ScenForceGroup keptBack;
    for (ScenRealForce* unit : {first, second})
        keptBack.AddForce(unit);
    ScenForceGroup attacking;
    attacking.SetRootForce(hq);
    ScenTask* reserve = PlanAttack::CreateReserveTask(*w.plan, false);
    ASSERT_NE(reserve, nullptr);
    SeedRandom(3);

    PlanAttack::DisposeKeptBackUnits(*w.plan, keptBack, attacking, reserve, nullptr, 500);
    const std::vector<ScenTask*> attacks = w.world.TasksOfRole(PlanAttack::kRoleIndependentAttack);
    ASSERT_EQ(attacks.size(), 1U);
    EXPECT_EQ(attacks.front()->GetType(), TaskType::kProbe);
    EXPECT_EQ(attacks.front()->GetForce(), first);
    const ScenForceGroup* group = attacks.front()->GetForceGroup();
    EXPECT_TRUE(group->ContainsForce(second));
    EXPECT_FALSE(w.plan->GetMainForceGroup()->ContainsForce(second));
    EXPECT_FALSE(reserve->GetForceGroup()->ContainsForce(second));
    EXPECT_TRUE(w.world.TasksOfRole(PlanAttack::kRoleIndependentDefend).empty());
}

TEST(PlanAttackGroupsTest, AUnitEquallyNearTwoIndependentAttacksJoinsTheOneOfTheLowerUnitID)
{
    // Three keen companies beyond the objective, on a map 6 km deep: the one
    // in the middle is 1.9 km from each of the others, which are too far
    // apart to join each other. The far side is taken larger unit ID first,
    // so the outer two each attack on their own first, the higher ID first.
    HeadquartersMissionTestWorld world(60, 60, 30, 5);
    ScenMissionPlan* plan = world.Plan(TaskType::kAttack, {40});
    ScenRealForce* hq = world.hq;
    for (auto setter : {&ScenBaseForce::SetMorale, &ScenBaseForce::SetAggression, &ScenBaseForce::SetCohesion})
        (hq->*setter)(CPodFloat(1));
    for (auto setter : {&ScenCommander::SetAggression, &ScenCommander::SetDetermination, &ScenCommander::SetLeadership})
        (hq->GetCommander()->*setter)(CPodFloat(1));
    ScenRealForce* middle = world.Unit(55, kEstabRoleLine, false);
    ScenRealForce* lower = world.Unit(55, kEstabRoleLine, false);
    ScenRealForce* higher = world.Unit(55, kEstabRoleLine, false);
    middle->SetLocation(world.At(55, 30));
    lower->SetLocation(world.At(55, 11));
    higher->SetLocation(world.At(55, 49));
    ASSERT_LT(lower->GetObjectID(), higher->GetObjectID());
    ASSERT_EQ(middle->GetLocation().DistanceTo(lower->GetLocation()),
              middle->GetLocation().DistanceTo(higher->GetLocation()));
    ScenForceGroup keptBack;
    for (ScenRealForce* unit : {middle, lower, higher})
        keptBack.AddForce(unit);
    ScenForceGroup attacking;
    attacking.SetRootForce(hq);
    SeedRandom(5);

    PlanAttack::DisposeKeptBackUnits(*plan, keptBack, attacking, nullptr, nullptr, 2000);
    const std::vector<ScenTask*> attacks = world.TasksOfRole(PlanAttack::kRoleIndependentAttack);
    ASSERT_EQ(attacks.size(), 2U);
    // The joined unit may head the task it joins; the tasks are told apart
    // by the unit each was made for.
    for (const ScenTask* attack : attacks) {
        const ScenForceGroup* group = attack->GetForceGroup();
        ASSERT_NE(group->ContainsForce(lower), group->ContainsForce(higher));
        EXPECT_EQ(group->ContainsForce(middle), group->ContainsForce(lower));
    }
}

TEST(PlanAttackGroupsTest, ShortRangeArtilleryOfSeparateAttacksGoesToAnAttackItCanReachElseBackToTheFireSupport)
{
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "the attack's target can be reached" : "a wall stands before the target");
        GroupsWorld w(60, 5, 40);
        if (!reachable)
            w.Wall(30);
        ScenRealForce* gun = w.Member(kEstabRoleSupport, kEstabMoveWheeled, w.world.At(10, 11));
        ScenRealForce* company = w.Line(w.world.At(8, 11));
        ScenTask* attack =
            company->GetPlanScheduling().CreateTask(company, TaskType::kAttack, w.plan, TaskClass::kPlanTask);
        ASSERT_NE(attack, nullptr);
        attack->SetPlanTaskType(PlanAttack::kRoleAttack);
        attack->AssignWaypoints(w.world.AtColumns({40}));
        const PlanAttack::TaskList tasks{CPtr<ScenTask>(attack)};

        ScenForceGroup shortRange;
        shortRange.SetRootForce(gun);
        ScenForceGroup fireSupport;
        PlanAttack::AttachShortRangeArtillery(*w.plan, shortRange, fireSupport, tasks, true);
        EXPECT_EQ(attack->GetForceGroup()->ContainsForce(gun), reachable);
        EXPECT_EQ(fireSupport.ContainsForce(gun), !reachable);
    }
}
} // namespace
