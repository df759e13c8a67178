// The tasks of an attack beside its assault: the reserve's priority, place
// and times, the final reorganisation's start, and units set apart with
// tasks of their own leaving the main group and the final reorganisation.

#include "HeadquartersMissionTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class PlanAttackSupportTasksTest : public ::testing::Test
{
protected:
    PlanAttackSupportTasksTest() : world(60, 20, 10, 5)
    {
        plan = world.Plan(TaskType::kAttack, {40});
        // The mission may start at once here, not a minute later. The In(1) expected of the
        // reserve below is therefore a delay added by the planning code and not the mission's
        // start time.
        world.mission->SetStartAtTime(world.Now());
    }

    FPDateTime In(std::uint32_t minutes) const { return world.Now() + FPDuration::FromMinutes(minutes); }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(PlanAttackSupportTasksTest, TheReservePriorityRunsFromABoldWeakAttackToACautiousStrongOne)
{
    // The ends of the range are 0.5 x 0.15 x 0.75 = 0.05625 and 1.5 x 1.25 x 1.24 = 2.325. A
    // strength of 1 gives the same as 3, and 20 the same as 13, so the ratio is held within
    // limits. Securing turns the lowest value into 0.1125.
    const CPodFloat lowest = CPodFloat(0.5) * CPodFloat(0.15) * CPodFloat(0.75);
    const CPodFloat highest = CPodFloat(1.5) * CPodFloat(1.25) * CPodFloat(1.24);
    const struct
    {
        const char* name;
        double strength;
        double aggro;
        double aggression;
        bool securing;
        CPodFloat expected;
    } cases[] = {
        {"weak, bold, bold commander", 3.0, 1.0, 1.0, false, lowest},
        {"weaker still changes nothing", 1.0, 1.0, 1.0, false, lowest},
        {"securing doubles it", 3.0, 1.0, 1.0, true, lowest * CPodFloat(2)},
        {"strong, cautious, cautious commander", 13.0, 0.0, 0.0, false, highest},
        {"stronger still changes nothing", 20.0, 0.0, 0.0, false, highest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanAttack::GetReservePriority(CPodFloat(c.strength), CPodFloat(c.aggro), CPodFloat(c.aggression),
                                                 c.securing),
                  c.expected);
    }
}

TEST_F(PlanAttackSupportTasksTest, TheReserveIsTheSubjectsDefendWhereItStandsOrOnTheObjectiveWhenSecuring)
{
    // Strength, aggro and the commander's aggression are set at their three sources: the mission's
    // situation, the mission, and the headquarters' commander. The priority expected below is
    // computed from the same numbers, so it matches only if CreateReserveTask takes each from its
    // proper place.
    world.mission->GetSituation(false).strengthRatio = CPodFloat(13);
    world.mission->SetAggro(CPodFloat(0));
    world.hq->GetCommander()->SetAggression(CPodFloat(0));
    for (const bool securing : {false, true}) {
        SCOPED_TRACE(securing ? "securing" : "attacking");
        ScenTask* reserve = PlanAttack::CreateReserveTask(*plan, securing);
        ASSERT_NE(reserve, nullptr);
        EXPECT_EQ(reserve->GetType(), TaskType::kDefend);
        EXPECT_EQ(reserve->GetPlanTaskType(), PlanAttack::kRoleReserve);
        EXPECT_EQ(reserve->GetForce(), world.hq);
        // An attacking reserve stays where the headquarters stands, while a securing one goes to
        // the objective.
        EXPECT_EQ(reserve->GetLocation(), securing ? world.mission->GetLocation() : world.hq->GetLocation());
        EXPECT_EQ(reserve->GetPriority(),
                  PlanAttack::GetReservePriority(CPodFloat(13), CPodFloat(0), CPodFloat(0), securing));
        EXPECT_TRUE(reserve->GetFormationFlag());
        EXPECT_EQ(reserve->GetStartTime(), In(1));
        EXPECT_EQ(reserve->GetEndTime(), world.mission->GetEndTime());
        EXPECT_EQ(reserve->GetHHour(), In(1));
    }
}

TEST_F(PlanAttackSupportTasksTest, AMissionEndingWithinTheMinuteStartsItsReserveAndIndependentTasksAtItsEnd)
{
    // The usual start one minute from now would lie after this end. The start has to be cut back
    // to the end, which gives tasks of no length instead of tasks that end before they begin.
    world.mission->SetEnd(world.Now());
    ScenRealForce* unit = world.Unit(12, kEstabRoleLine, false);
    const ScenTask* reserve = PlanAttack::CreateReserveTask(*plan, false);
    // The null argument stands for the final reorganisation, so an independent attack must also
    // work when there is none to take the unit out of.
    const ScenTask* attack =
        PlanAttack::CreateIndependentAttackTask(*plan, *unit, nullptr, TaskType::kProbe);
    ASSERT_NE(reserve, nullptr);
    ASSERT_NE(attack, nullptr);
    for (const ScenTask* task : {reserve, attack}) {
        EXPECT_EQ(task->GetStartTime(), world.Now());
        EXPECT_EQ(task->GetEndTime(), world.Now());
    }
}

TEST_F(PlanAttackSupportTasksTest, TheFinalReorganisationEndsWithTheMissionButNeverStartsWithinTwoMinutes)
{
    world.Unit(12, kEstabRoleLine, false);
    const struct
    {
        const char* name;
        std::uint32_t missionMinutes;
        bool squeezed;
    } cases[] = {
        {"time enough", 600, false},
        {"less time than the reorganisation", 3, true},
        {"the mission ends sooner than two minutes", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The end is changed before each task is created, because the reorganisation's times are
        // worked out from the mission's end at that moment.
        world.mission->SetEnd(In(c.missionMinutes));
        ScenTask* reorg = PlanAttack::CreateFinalReorgTask(*plan);
        ASSERT_NE(reorg, nullptr);
        EXPECT_EQ(reorg->GetType(), TaskType::kReorg);
        EXPECT_EQ(reorg->GetPlanTaskType(), PlanAttack::kRoleFinalReorg);
        EXPECT_EQ(reorg->GetLocation(), world.mission->GetLocation());
        EXPECT_EQ(reorg->GetRouteType(), RouteType::kShortest);
        EXPECT_TRUE(reorg->GetForceGroup()->IsEqual(*plan->GetMainForceGroup())) << "the main group reorganises";
        EXPECT_EQ(reorg->GetEndTime(), In(c.missionMinutes));
        // A squeezed start is the earlier of minute 2 and the mission's end: minute 2 for a
        // mission of 3 minutes, but minute 1 for a mission of 1 minute, so the start never passes
        // the end. With 600 minutes the start must fall strictly between the two.
        if (c.squeezed)
            EXPECT_EQ(reorg->GetStartTime(), std::min(In(2), In(c.missionMinutes)));
        else {
            EXPECT_GT(reorg->GetStartTime(), In(2));
            EXPECT_LT(reorg->GetStartTime(), In(c.missionMinutes)) << "it takes time";
        }
        EXPECT_EQ(reorg->GetStartAtTime(), reorg->GetStartTime());
    }
}

TEST_F(PlanAttackSupportTasksTest, TheFinalReorganisationKeepsAFacingTheMissionWasGiven)
{
    world.mission->SetFacing(CPodFloat(1.25));
    // Both the angle and the flag have to reach the task. An angle copied while automatic facing
    // stayed on would not be a fixed facing.
    world.mission->SetFacingAuto(false);
    const ScenTask* reorg = PlanAttack::CreateFinalReorgTask(*plan);
    ASSERT_NE(reorg, nullptr);
    EXPECT_FALSE(reorg->GetFacingAuto());
    EXPECT_EQ(reorg->GetFacing(), CPodFloat(1.25));
}

TEST_F(PlanAttackSupportTasksTest, AUnitSetApartLeavesTheMainGroupAndTheFinalReorganisationIfItWasThere)
{
    ScenRealForce* inside = world.Unit(12, kEstabRoleLine, false);
    ScenTask* reorg = PlanAttack::CreateFinalReorgTask(*plan);
    ASSERT_NE(reorg, nullptr);
    // This unit is made after the reorganisation task, whose group was filled at creation, so the
    // unit is missing from it. The first unit was made before and is in it. The two assertions
    // that follow make sure the cases really differ.
    ScenRealForce* outside = world.Unit(14, kEstabRoleLine, false);
    ASSERT_TRUE(reorg->GetForceGroup()->ContainsForce(inside));
    ASSERT_FALSE(reorg->GetForceGroup()->ContainsForce(outside));

    for (ScenRealForce* unit : {inside, outside}) {
        SCOPED_TRACE(unit == inside ? "in the final reorganisation" : "outside it");
        ScenForceGroup group;
        group.SetRootForce(unit);
        ScenForceGroup before;
        // Takes a copy of the whole tree, because the call below changes the reorganisation's
        // group in place. On the second pass the copy already lacks the first unit.
        reorg->GetForceGroup()->CopyTo(before);
        ScenTask* defend = PlanAttack::CreateIndependentDefendTask(*plan, group, reorg);
        ASSERT_NE(defend, nullptr);
        EXPECT_EQ(defend->GetType(), TaskType::kDefend);
        EXPECT_EQ(defend->GetPlanTaskType(), PlanAttack::kRoleIndependentDefend);
        EXPECT_EQ(defend->GetLocation(), unit->GetLocation()) << "it defends where it stands";
        EXPECT_EQ(defend->GetAssigner(), world.hq) << "its own staff writes the task, as the plan's headquarters' order";
        EXPECT_TRUE(plan->IsInSecondExtraTaskList(defend));
        EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(unit));
        EXPECT_FALSE(reorg->GetForceGroup()->ContainsForce(unit));
        // For a unit that was never in the group, the tree must stay exactly as copied. For one
        // that was, the headquarters must remain, which shows that the unit alone was cut out and
        // not the tree above it.
        if (unit == outside)
            EXPECT_TRUE(reorg->GetForceGroup()->IsSameTree(before)) << "nothing else changes there";
        else
            EXPECT_TRUE(reorg->GetForceGroup()->ContainsForce(world.hq));
    }
}

TEST_F(PlanAttackSupportTasksTest, AnIndependentAttackGoesForTheObjectiveGivenByTheHeadquarters)
{
    ScenRealForce* unit = world.Unit(12, kEstabRoleLine, false);
    ScenTask* reorg = PlanAttack::CreateFinalReorgTask(*plan);
    ASSERT_NE(reorg, nullptr);
    ScenTask* probe = PlanAttack::CreateIndependentAttackTask(*plan, *unit, reorg, TaskType::kProbe);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetType(), TaskType::kProbe);
    // The role stays that of an independent attack even though the type passed in is a probe. Type
    // and role are set separately, so code looking for these tasks by role finds both kinds.
    EXPECT_EQ(probe->GetPlanTaskType(), PlanAttack::kRoleIndependentAttack);
    EXPECT_EQ(probe->GetForce(), unit);
    EXPECT_EQ(probe->GetAssigner(), world.hq);
    // Unlike the independent defence, which holds the unit's own position, this task aims at the
    // mission's objective.
    EXPECT_EQ(probe->GetLocation(), world.mission->GetLocation());
    EXPECT_TRUE(plan->IsInSecondExtraTaskList(probe));
    EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(unit));
    // The unit must leave the main group and the reorganisation alike; left in either, it would be
    // under two tasks of the plan at once.
    EXPECT_FALSE(reorg->GetForceGroup()->ContainsForce(unit));
}
} // namespace
