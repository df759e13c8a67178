// The go or no-go of a mission plan: the headquarters' progress along its
// orders' waypoints, the task it tries, the plan's tasks withheld while a
// doctrine plans, and what is kept or put back after a yes or a no.

#include "MissionPlanTestWorld.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenPlanRoles.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kCheckTestReason = 22;

// A doctrine that answers as told and notes what the plan looked like when
// it was asked; it can leave a plan task of its own behind.
class FixtureDoctrine final : public PlanDoctrine
{
public:
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t, std::int32_t, std::int32_t) override
    {
        ++calls;
        seenWithheldCount = plan.GetWithheldTaskCount();
        seenPlanTasks = plan.CountPlanTasks();
        seenFirstExtra = plan.CountFirstExtraTasks();
        seenMission = plan.GetMissionTask();
        if (makeTask && plan.GetPlanSubject() != nullptr)
            made = CreateListedTask(plan, *plan.GetPlanSubject(), TaskType::kDefend);
        return answer;
    }

    std::int32_t answer = 0;
    std::int32_t calls = 0;
    std::int32_t seenWithheldCount = -1;
    std::int32_t seenPlanTasks = -1;
    std::int32_t seenFirstExtra = -1;
    ScenTask* seenMission = nullptr;
    bool makeTask = false;
    CPtr<ScenTask> made;
};

FixtureDoctrine* g_checkDoctrine = nullptr;

class ScenPlanSchedulingCheckTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingCheckTest()
    {
        w.world.scenario->SetStartTime(w.In(-60));
        g_checkDoctrine = &doctrine;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return g_checkDoctrine; });
        hq = w.Unit(kB);
        hq->SetStatus(kScenForceOnMap);
        plan = w.Plan(hq, hq, TaskType::kMove, false);
    }
    ~ScenPlanSchedulingCheckTest() override
    {
        SetMissionDoctrineLookup(nullptr);
        g_checkDoctrine = nullptr;
    }

    ScenPlanScheduling& Planner() { return hq->GetPlanScheduling(); }

    static void SetWaypoints(ScenTask* task, const std::vector<Point>& points)
    {
        CPodVector<Point> waypoints;
        for (const Point& point : points)
            waypoints.push_back(point);
        task->SetWaypoints(waypoints);
    }
    static std::vector<Point> Waypoints(const ScenTask* task)
    {
        return std::vector<Point>(task->GetWaypoints().begin(), task->GetWaypoints().end());
    }

    // A boss task of the force over A, B, C; the objective follows the same way.
    ScenTask* Boss(ScenRealForce* force, std::int32_t type, const std::vector<Point>& points)
    {
        ScenTask* boss = w.Task(force, type);
        SetWaypoints(boss, points);
        SetWaypoints(plan->GetObjectiveTask(), points);
        plan->SetBossTask(boss);
        plan->SetTimingRevision(boss->GetRevision());
        return boss;
    }

    static constexpr Point kA{2000, 1000};
    static constexpr Point kB{6000, 1000};
    static constexpr Point kC{10000, 1000};

    MissionPlanTestWorld w;
    FixtureDoctrine doctrine;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(ScenPlanSchedulingCheckTest, TheHeadquartersDropsTheWaypointsItHasReachedButNeverTheLast)
{
    struct Case
    {
        const char* name;
        bool bossOfHq;
        std::int32_t type;
        std::vector<Point> waypoints;
        Point hqAt;
        std::vector<Point> left;
    };
    const Case cases[] = {
        {"near B: A and B go", true, TaskType::kMove, {kA, kB, kC}, Point(kB.x + 100, kB.y), {kC}},
        {"at C: only A and B go", true, TaskType::kMove, {kA, kB, kC}, kC, {kC}},
        {"nowhere near: all stay", true, TaskType::kMove, {kA, kB, kC}, Point(4000, 5000), {kA, kB, kC}},
        {"one waypoint stays", true, TaskType::kMove, {kB}, kB, {kB}},
        {"a Delay is never trimmed", true, TaskType::kDelay, {kA, kB, kC}, kB, {kA, kB, kC}},
        {"another force's orders are not", false, TaskType::kMove, {kA, kB, kC}, kB, {kA, kB, kC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* other = w.Unit({9000, 9000});
        hq->SetLocation(c.hqAt);
        ScenTask* boss = Boss(c.bossOfHq ? hq : other, c.type, c.waypoints);
        EXPECT_EQ(Planner().CheckMissionPlan(plan, 2, 1, 0, nullptr), 0);
        EXPECT_EQ(Waypoints(boss), c.left);
        EXPECT_EQ(Waypoints(plan->GetObjectiveTask()), c.left);
    }
}

TEST_F(ScenPlanSchedulingCheckTest, FourHundredMenAreJudgedCloseAsThreeHundred)
{
    auto* vee = new EstabFormationEffects();
    w.world.estabDatabase.AddObject(vee);
    vee->SetFormationType(kScenFormationVee);
    vee->SetFrontagePerMan(CPodFloat(4));
    vee->SetDepthPerMan(CPodFloat(1));
    w.world.scenario->SetFormationEffects(kScenFormationVee, vee);
    const std::int32_t close300 = GetCloseRange(kB, 300);
    const std::int32_t close400 = GetCloseRange(kB, 400);
    ASSERT_LT(close300 + 20, close400);
    hq->SetPersonnel(400);
    plan->GetTotalForceGroup()->ResetValues();
    ASSERT_EQ(plan->GetTotalForceGroup()->GetValues(false)->personnel, 400);

    // Beyond the close range of 300 men, within that of 400: still on the way.
    hq->SetLocation(Point(kB.x + (close300 + close400) / 2, kB.y));
    ScenTask* boss = Boss(hq, TaskType::kMove, {kA, kB, kC});
    Planner().CheckMissionPlan(plan, 2, 1, 0, nullptr);
    EXPECT_EQ(Waypoints(boss), (std::vector<Point>{kA, kB, kC}));
    hq->SetLocation(Point(kB.x + close300 - 10, kB.y));
    Planner().CheckMissionPlan(plan, 2, 1, 0, nullptr);
    EXPECT_EQ(Waypoints(boss), (std::vector<Point>{kC}));
}

TEST_F(ScenPlanSchedulingCheckTest, SupportTasksAreWithheldForTheDoctrineAndComeBackWhateverItSays)
{
    for (const std::int32_t answer : {0, kCheckTestReason}) {
        SCOPED_TRACE(answer);
        // The mission's subject is another unit: the headquarters does not
        // carry it out itself.
        ScenRealForce* subject = w.Unit({3000, 3000});
        ScenMissionPlan* other = w.Plan(hq, subject, TaskType::kMove, false);
        // An order from above: a plan given up stays to be seen.
        other->GetObjectiveTask()->SetAssigner(nullptr);
        ScenTask* depot = w.PlanTask(other, subject, TaskType::kDefend, ScenPlanRole::kDepot);
        ScenTask* support = w.PlanTask(other, subject, TaskType::kDefend, ScenPlanRole::kStaticDefend + 1);
        other->AddFirstExtraTask(depot);
        other->AddFirstExtraTask(support);
        // Held, so that its deletion can be seen without touching freed memory.
        const CPtr<ScenTask> old(w.PlanTask(other, subject, TaskType::kMove, ScenPlanRole::kUnspecified));
        other->SetWithheldTaskCount(1);
        doctrine.answer = answer;

        const std::int32_t result = Planner().CheckMissionPlan(other, 2, 0, 0, nullptr);
        EXPECT_EQ(result, answer);
        // The doctrine saw empty lists and the support tasks counted.
        EXPECT_EQ(doctrine.seenPlanTasks, 0);
        EXPECT_EQ(doctrine.seenFirstExtra, 0);
        EXPECT_EQ(doctrine.seenWithheldCount, 2);
        EXPECT_EQ(other->GetWithheldTaskCount(), 1);
        EXPECT_TRUE(other->GetWithheldSupportTasks().empty());
        if (answer == 0) {
            EXPECT_TRUE(other->ContainsListedTask(depot));
            EXPECT_TRUE(other->ContainsListedTask(support));
            EXPECT_TRUE(other->ContainsPlanTask(depot));
            // The old plan task goes when the new plan stands.
            EXPECT_EQ(old->GetDatabase(), nullptr);
        } else {
            // The plan given up takes every task it held with it.
            EXPECT_EQ(other->GetStatus(), ScenMissionPlan::kStatusAbandoned);
            EXPECT_TRUE(other->GetPlanTasks().empty());
            EXPECT_EQ(old->GetDatabase(), nullptr);
        }
    }
}

TEST_F(ScenPlanSchedulingCheckTest, AFailedCheckGivesThePlanBackWithAMissionTaskAndHandsOnTheAbandonment)
{
    struct Case
    {
        int handleAbandonment;
        std::int32_t expected;
    };
    for (const Case c : {Case{1, 0}, Case{0, kCheckTestReason}}) {
        SCOPED_TRACE(c.handleAbandonment);
        ScenMissionPlan* fresh = w.Plan(hq, hq, TaskType::kMove, false);
        fresh->GetObjectiveTask()->SetAssigner(nullptr);
        ScenTask* former = fresh->GetMissionTask();
        fresh->SetMissionTask(nullptr);
        former->Delete();
        doctrine.answer = kCheckTestReason;
        doctrine.makeTask = true;

        const CPtr<ScenMissionPlan> held(fresh);
        EXPECT_EQ(Planner().CheckMissionPlan(fresh, 2, c.handleAbandonment, 0, nullptr), c.expected);
        ASSERT_NE(doctrine.seenMission, nullptr);
        // What the doctrine made is gone with the tried mission task.
        EXPECT_EQ(doctrine.made->GetDatabase(), nullptr);
        doctrine.makeTask = false;
        if (c.handleAbandonment == 1) {
            // Handed on, the abandonment ends the plan, which the
            // headquarters gave itself: it is deleted.
            EXPECT_EQ(held->GetDatabase(), nullptr);
            continue;
        }
        // The plan got its mission task back before it was given up, which
        // takes the mission task with it.
        EXPECT_EQ(fresh->GetMissionTask(), nullptr);
        EXPECT_EQ(fresh->GetPendingMissionTask(), nullptr);
        EXPECT_TRUE(fresh->GetPlanTasks().empty());
        EXPECT_EQ(fresh->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    }
}

TEST_F(ScenPlanSchedulingCheckTest, AGivenTaskRefusedLeavesAPlanThatHadNoMissionTaskWithoutOne)
{
    ScenTask* former = plan->GetMissionTask();
    plan->SetMissionTask(nullptr);
    former->Delete();
    const CPtr<ScenTask> given(w.Task(hq, TaskType::kRest));
    given->SetLocation(hq->GetLocation());
    doctrine.answer = kCheckTestReason;

    // With a task given the reason comes back whatever was asked, and the
    // plan is not given up here.
    EXPECT_EQ(Planner().CheckMissionPlan(plan, 1, 1, 0, given.Get()), kCheckTestReason);
    EXPECT_EQ(plan->GetMissionTask(), nullptr);
    EXPECT_EQ(given->GetDatabase(), nullptr);
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenPlanSchedulingCheckTest, AcceptedOrdersStartOnlyWhenThePlanIsUpToDateWithThem)
{
    for (const bool revised : {false, true}) {
        SCOPED_TRACE(revised);
        ScenTask* boss = Boss(hq, TaskType::kMove, {kC});
        boss->SetStatus(TaskStatus::kFuture);
        boss->SetStart(w.In(120));
        boss->SetHHour(w.In(120));
        if (revised)
            boss->SetRevision(boss->GetRevision() + 1);

        EXPECT_EQ(Planner().CheckMissionPlan(plan, 2, 1, 0, nullptr), 0);
        EXPECT_EQ(boss->GetStatus(), revised ? TaskStatus::kFuture : TaskStatus::kCurrent);
        EXPECT_EQ(boss->GetStartTime(), revised ? w.In(120) : w.Now());
    }
}

TEST_F(ScenPlanSchedulingCheckTest, ASuccessStampsThePlanningProceduresAndAFailureDoesNot)
{
    SOPLastActionedTimes& procedures = hq->GetSOPLastActionedTimes();
    doctrine.answer = kCheckTestReason;
    Planner().CheckMissionPlan(plan, 2, 0, 0, nullptr);
    EXPECT_NE(procedures.GetLastActioned(15), w.Now());
    doctrine.answer = 0;
    ScenMissionPlan* again = w.Plan(hq, hq, TaskType::kMove, false);
    EXPECT_EQ(Planner().CheckMissionPlan(again, 2, 0, 0, nullptr), 0);
    EXPECT_EQ(procedures.GetLastActioned(15), w.Now());
    EXPECT_EQ(procedures.GetLastActioned(14), w.Now());
    EXPECT_EQ(again->GetMissionTask(), doctrine.seenMission);
    EXPECT_EQ(again->GetPendingMissionTask(), nullptr);
}

TEST_F(ScenPlanSchedulingCheckTest, AMissionOfATypeNoDoctrinePlansCannotGoAhead)
{
    SetMissionDoctrineLookup(nullptr);
    ScenMissionPlan* blank = w.Plan(hq, hq, TaskType::kBlank, false);
    EXPECT_EQ(Planner().CheckMissionPlan(blank, 2, 0, 0, nullptr), AbandonReason::kNotFeasible);
}

TEST_F(ScenPlanSchedulingCheckTest, TheCheckSetsTheReactionAndLiftsAHalt)
{
    hq->SetRoutStatus(kScenRoutHalted);
    EXPECT_EQ(Planner().CheckMissionPlan(plan, 2, 1, kScenReactionResting, nullptr), 0);
    EXPECT_EQ(hq->GetReactionStatus(), kScenReactionResting);
    EXPECT_EQ(hq->GetRoutStatus(), kScenRoutNormal);
}
} // namespace
