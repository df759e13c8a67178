// Building the operation plan: a headquarters with nothing current holds
// where it stands, its missions are planned by itself or handed down, the
// side's due tasks become missions as forces join, and the share of forces
// a mission asks for stays within bounds.

#include "MissionPlanTestWorld.h"

#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionAssessment.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A doctrine that plans every mission it is shown and remembers it.
class BuildCountingDoctrine final : public PlanDoctrine
{
public:
    // Returning 0 is the doctrine's go-ahead, so no plan in these tests is refused. What the tests
    // examine is which plans reach this call.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t, std::int32_t, std::int32_t) override
    {
        shown.emplace_back(&plan);
        return 0;
    }
    // Held by CPtr, so a plan's address can still be compared after the plan has been removed from
    // the operation plan.
    std::vector<CPtr<ScenMissionPlan>> shown;
};

// The lookup lambda captures nothing, so it reaches the running fixture's doctrine through this
// pointer.
BuildCountingDoctrine* g_buildDoctrine = nullptr;

// Sets up one headquarters on the map, with a force group rooted at it as the operation plan's
// group, and sends every doctrine lookup to the recording doctrine.
class ScenPlanSchedulingBuildTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingBuildTest()
    {
        w.world.scenario->SetStartTime(w.In(-60));
        g_buildDoctrine = &doctrine;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return g_buildDoctrine; });
        hq = OnMapUnit({1000, 1000});
        auto* command = w.world.Add<ScenForceGroup>();
        command->SetRootForce(hq);
        hq->GetOpPlan()->SetForceGroup(command);
    }
    ~ScenPlanSchedulingBuildTest() override
    {
        // The lookup outlives the fixture, so it is cleared here, before the doctrine member is
        // destroyed. A lookup left in place would carry over into later tests.
        SetMissionDoctrineLookup(nullptr);
        g_buildDoctrine = nullptr;
    }

    ScenRealForce* OnMapUnit(Point at)
    {
        ScenRealForce* unit = w.Unit(at);
        unit->SetStatus(kScenForceOnMap);
        return unit;
    }

    // Compares by address only. The answer covers every build since the list was last cleared, not
    // just the latest one.
    bool Shown(const ScenMissionPlan* plan) const
    {
        for (const CPtr<ScenMissionPlan>& seen : doctrine.shown)
            if (seen.Get() == plan)
                return true;
        return false;
    }

    // Returns a copy of the current plans, so a caller may remove plans from the headquarters
    // while looping over the result.
    std::vector<ScenMissionPlan*> CurrentPlans() const
    {
        std::vector<ScenMissionPlan*> out;
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (entry.Get() != nullptr && entry.Get()->GetStatus() == ScenMissionPlan::kStatusCurrent)
                out.push_back(entry.Get());
        return out;
    }

    // Declared before the doctrine, and so destroyed after it: the doctrine lets go of the plans
    // it holds while the world still exists.
    MissionPlanTestWorld w;
    BuildCountingDoctrine doctrine;
    ScenRealForce* hq = nullptr;
};

TEST_F(ScenPlanSchedulingBuildTest, AHeadquartersWithNoCurrentMissionHoldsWhereItStands)
{
    // A mission given up long ago is no current one.
    w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusCompleted);
    hq->GetPlanScheduling().BuildOperationPlan(false, 1, nullptr, nullptr, nullptr);
    const std::vector<ScenMissionPlan*> current = CurrentPlans();
    ASSERT_EQ(current.size(), 1U);
    const ScenTask* objective = current[0]->GetObjectiveTask();
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetType(), TaskType::kHold);
    EXPECT_EQ(objective->GetLocation(), Point(1000, 1000));
    EXPECT_EQ(current[0]->GetPlanSubject(), hq);
    EXPECT_TRUE(Shown(current[0])) << "the standing mission is planned through its doctrine";
}

TEST_F(ScenPlanSchedulingBuildTest, AMissionOfTheHeadquartersIsCheckedHereAndASubordinatesIsHandedDown)
{
    struct Case
    {
        const char* name;
        bool ownMission;
    };
    for (const Case c : {Case{"its own", true}, Case{"a subordinate's", false}}) {
        SCOPED_TRACE(c.name);
        ScenRealForce* sub = OnMapUnit({3000, 1000});
        sub->SetSuperior(hq);
        ScenMissionPlan* plan = w.Plan(hq, c.ownMission ? hq : sub, TaskType::kDefend, false);
        // The boss task belongs to the headquarters in both cases, so only the plan's subject
        // decides between checking here and handing down.
        plan->SetBossTask(w.Task(hq, TaskType::kDefend));
        const CPtr<ScenMissionPlan> keep(plan);
        // Plans recorded in the previous pass must not count for this one.
        doctrine.shown.clear();
        hq->GetPlanScheduling().BuildOperationPlan(false, 1, nullptr, nullptr, nullptr);
        EXPECT_EQ(Shown(plan), c.ownMission);
        bool handedDown = false;
        // Handed down means that a single plan task has the subordinate as its force, the Defend
        // type and the objective's location. Matches spread over several tasks do not count.
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (const ScenTask* task = entry.Get())
                handedDown = handedDown || (task->GetForce() == sub && task->GetType() == TaskType::kDefend &&
                                            task->GetLocation() == plan->GetObjectiveTask()->GetLocation());
        EXPECT_EQ(handedDown, !c.ownMission);
        // The next case starts afresh.
        hq->GetOpPlan()->RemoveMissionPlan(plan);
        // The build may have added missions of its own, which would otherwise still be current in
        // the next case.
        for (ScenMissionPlan* other : CurrentPlans())
            hq->GetOpPlan()->RemoveMissionPlan(other);
    }
}

TEST_F(ScenPlanSchedulingBuildTest, AsForcesJoinTheTopHeadquartersTakesUpOnlyTheSideTasksThatRunNow)
{
    auto* side = w.world.Add<ScenSide>();
    hq->SetSide(side);
    auto* onMap = w.world.Add<ScenForceGroup>();
    onMap->SetRootForce(hq);
    side->SetOnMapForceGroup(onMap);
    ScenRealForce* arriving = OnMapUnit({1500, 1500});
    arriving->SetSide(side);

    struct Case
    {
        std::string name;
        std::int32_t status;
        std::int32_t startsIn;
        std::int32_t minutes;
        std::int32_t statusAfter;
        bool mission;
    };
    // Start and duration are set against the present. Starting at -90 for 60 ends at -30, so that
    // task is over; -30 for 600 runs to 570 and is under way; a start at 30 is still to come. An
    // abandoned task thus takes the status its times give it, and only the current ones get a
    // mission.
    const std::vector<Case> cases = {
        {"given up, starting later", TaskStatus::kAbandoned, 30, 600, TaskStatus::kFuture, false},
        {"given up, over", TaskStatus::kAbandoned, -90, 60, TaskStatus::kCompleted, false},
        {"given up, under way", TaskStatus::kAbandoned, -30, 600, TaskStatus::kCurrent, true},
        {"under way", TaskStatus::kCurrent, 0, 600, TaskStatus::kCurrent, true},
        {"to come", TaskStatus::kFuture, 30, 600, TaskStatus::kFuture, false},
    };
    std::vector<ScenTask*> tasks;
    for (const Case& c : cases) {
        // No force is named. The build finds the task through the side's list, where it is entered
        // as a side task.
        ScenTask* task = w.Task(nullptr, TaskType::kDefend, c.status, c.startsIn, c.minutes);
        task->SetTaskClass(TaskClass::kSideTask);
        side->GetSideTasks().emplace_back(task);
        tasks.push_back(task);
    }
    ScenForceGroup joining;
    joining.SetRootForce(arriving);
    hq->GetPlanScheduling().BuildOperationPlan(false, 1, nullptr, &joining, nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(tasks[i]->GetStatus(), cases[i].statusAfter);
        // The side's own task becomes the boss task of the new mission, so the plan can be looked
        // up by it.
        EXPECT_EQ(hq->GetOpPlan()->FindMissionPlanByBossTask(tasks[i]) != nullptr, cases[i].mission);
    }
}

TEST(ScenPlanSchedulingNeedTest, AMissionNeedsAtMostAllTheForcesAndAtLeastOnePointOfPower)
{
    struct Case
    {
        double share;
        double power;
        double fraction;
        double amount;
    };
    // The fraction is a fifth of the share, capped at 1: 1.0 gives 0.2, while 7.5 would give 1.5
    // and is cut to 1. The amount is power times fraction, but at least 1, so 0 x 0.2 and 3 x 0
    // both come to 1. The floor applies to the amount alone; a share of 0 keeps its fraction of 0.
    const Case cases[] = {
        {1.0, 100.0, 0.2, 20.0},
        {5.0, 100.0, 1.0, 100.0},
        {7.5, 100.0, 1.0, 100.0},
        {1.0, 0.0, 0.2, 1.0},
        {0.0, 3.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        SCOPED_TRACE(c.power);
        const CPodFloat fraction = GetMissionNeedFraction(CPodFloat(c.share));
        EXPECT_NEAR(fraction.ToDouble(), c.fraction, 0.001);
        // Uses the fraction just returned, not the table's. With a power of 100 this is the
        // stricter check, since an error of 0.001 in the fraction would shift the amount by 0.1.
        EXPECT_NEAR(GetMissionNeedAmount(CPodFloat(c.power), fraction).ToDouble(), c.amount, 0.01);
    }
}
} // namespace
