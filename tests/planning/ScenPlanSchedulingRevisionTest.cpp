// The revision of a mission plan in place after its boss task changed: how
// deep each change level reaches, and when a plan must be planned afresh.

#include "MissionPlanTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "planning/ReviseMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headquarters carrying out a Defend its superior gave it, on the mission
// task itself.
struct RevisionWorld
{
    // One type goes to both the boss task and the plan, so a test that asks for a move or an
    // attack gets a plan of that same kind. The superior is set as assigner on the boss and on the
    // plan's objective alike.
    explicit RevisionWorld(std::int32_t type = TaskType::kDefend)
    {
        // Times are minutes from now, so the scenario has been running for a day before any test
        // begins.
        w.world.scenario->SetStartTime(w.In(-24 * 60));
        hq = w.Unit({1000, 1000});
        hq->SetStatus(kScenForceOnMap);
        superior = w.Unit({2000, 2000});
        // The boss runs for 600 minutes from now. Tests that set its end to In(300) therefore cut
        // it short.
        boss = w.Task(hq, type, TaskStatus::kCurrent, 0, 600, {5000, 5000});
        boss->SetAssigner(superior);
        plan = w.Plan(hq, hq, type);
        plan->SetBossTask(boss);
        plan->GetObjectiveTask()->SetAssigner(superior);
    }

    // The call writes into the two flags, which live in the struct so that a test can read them
    // afterwards. They are not reset here, so a case that needs clean flags builds its own world.
    int Revise(int level)
    {
        return ReviseMissionPlan(hq->GetPlanScheduling(), *plan, level, 0, regrouped, dropIt);
    }

    ScenTask* Mission() const { return plan->GetMissionTask(); }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* superior = nullptr;
    ScenTask* boss = nullptr;
    ScenMissionPlan* plan = nullptr;
    bool regrouped = false;
    bool dropIt = false;
};

TEST(ScenPlanSchedulingRevisionTest, APlanNotYetRunningOnlyTakesTheNewObjective)
{
    // Neither status is a running one. Level 9, the deepest used in these tests, shows that it is
    // the status that holds the revision back, not a shallow level.
    for (const std::int32_t status : {ScenMissionPlan::kStatusFuture, ScenMissionPlan::kStatusSuspended}) {
        SCOPED_TRACE(status);
        RevisionWorld r;
        r.plan->SetStatus(status);
        r.boss->SetLocation({7000, 7000});
        r.boss->SetEnd(r.w.In(300));
        // Kept from before the revision, since the boss's end has already moved to In(300). An
        // unchanged mission end proves that the new end reached neither the mission nor its
        // timing.
        const FPDateTime missionEnd = r.Mission()->GetEndTime();
        EXPECT_EQ(r.Revise(9), ScenPlanScheduling::kNoRevision);
        EXPECT_FALSE(r.dropIt);
        EXPECT_EQ(r.plan->GetObjectiveTask()->GetLocation(), FPPoint<std::int32_t>(7000, 7000));
        // The objective stays the mission's own.
        EXPECT_EQ(r.plan->GetObjectiveTask()->GetTaskClass(), TaskClass::kBlank);
        EXPECT_EQ(r.plan->GetObjectiveTask()->GetMissionPlan(), r.plan);
        EXPECT_EQ(r.Mission()->GetEndTime(), missionEnd);
    }
}

TEST(ScenPlanSchedulingRevisionTest, AHoldNotCarriedOutThroughADerivedMissionTaskIsPlannedAfresh)
{
    struct Case
    {
        std::string name;
        std::int32_t missionClass;
        std::int32_t missionType;
        bool reacting;
        int result;
    };
    // The first and second cases differ in task class alone, the third and fourth in the reaction
    // alone. Each pair therefore pins its result on a single cause.
    const std::vector<Case> cases = {
        {"a hold of its own", TaskClass::kPlanTask, TaskType::kHold, false, ScenPlanScheduling::kReplanNeeded},
        {"a derived hold", TaskClass::kDerivedMissionTask, TaskType::kHold, false, ScenPlanScheduling::kRevised},
        {"a reacting subject", TaskClass::kPlanTask, TaskType::kDefend, true, ScenPlanScheduling::kReplanNeeded},
        {"a defence of its own", TaskClass::kPlanTask, TaskType::kDefend, false, ScenPlanScheduling::kRevised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevisionWorld r;
        r.Mission()->SetTaskClass(c.missionClass);
        r.Mission()->SetType(c.missionType);
        if (c.reacting)
            r.hq->SetReactionStatus(kScenReactionBunkeringDown);
        EXPECT_EQ(r.Revise(3), c.result);
        // The drop flag goes together with kReplanNeeded: set when a fresh plan is wanted, clear
        // when the plan was revised where it stands.
        EXPECT_EQ(r.dropIt, c.result == ScenPlanScheduling::kReplanNeeded);
    }
}

TEST(ScenPlanSchedulingRevisionTest, LevelTwoChangesOnlyTheMissionTask)
{
    RevisionWorld r;
    // This task belongs to the superior, not to the headquarters whose plan is revised, so it
    // stands for the other tasks of the plan.
    ScenTask* task = r.w.PlanTask(r.plan, r.superior, TaskType::kDefend, ScenPlanRole::kUnspecified);
    const FPDateTime taskEnd = task->GetEndTime();
    // The revision number is compared as well as the end, so a rewrite that happened to leave the
    // same end would still show.
    const std::int32_t taskRevision = task->GetRevision();
    r.boss->SetEnd(r.w.In(300));
    r.boss->SetPriority(CPodFloat(3));

    EXPECT_EQ(r.Revise(2), ScenPlanScheduling::kRevised);
    EXPECT_FALSE(r.dropIt);
    EXPECT_EQ(r.Mission()->GetEndTime(), r.w.In(300));
    EXPECT_EQ(r.Mission()->GetPlannerValue(), 2);
    EXPECT_EQ(r.Mission()->GetTimestamp(), r.w.Now());
    // At level 2 the end comes across but the priority does not. The same change at level 3 below
    // brings both.
    EXPECT_NE(r.Mission()->GetPriority(), CPodFloat(3));
    EXPECT_EQ(task->GetEndTime(), taskEnd);
    EXPECT_EQ(task->GetRevision(), taskRevision);

    // From level 3 the plan's tasks follow too.
    RevisionWorld deeper;
    // A second world with the same setup, so nothing the level 2 run left behind can account for
    // what level 3 does.
    ScenTask* followed = deeper.w.PlanTask(deeper.plan, deeper.superior, TaskType::kDefend, ScenPlanRole::kUnspecified);
    deeper.boss->SetEnd(deeper.w.In(300));
    deeper.boss->SetPriority(CPodFloat(3));
    EXPECT_EQ(deeper.Revise(3), ScenPlanScheduling::kRevised);
    EXPECT_EQ(deeper.Mission()->GetPriority(), CPodFloat(3));
    EXPECT_EQ(followed->GetEndTime(), deeper.w.In(300));
    EXPECT_EQ(followed->GetPriority(), CPodFloat(3));
    EXPECT_EQ(followed->GetPlannerValue(), 3);
}

TEST(ScenPlanSchedulingRevisionTest, TheRouteAndTheFormationFollowFromTheirOwnLevels)
{
    struct Case
    {
        int level;
        bool route;
        bool formation;
    };
    // Level 6 leaves the route, level 8 the formation.
    const std::vector<Case> cases = {
        {4, false, false}, {5, true, false}, {6, false, true}, {7, true, true}, {8, true, false}, {9, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RevisionWorld r;
        ScenTask* subjectTask = r.Mission();
        subjectTask->SetRouteType(RouteType::kUnspecified);
        // Starts at 11 while the boss gets 3, so a formation that was copied can be told from one
        // left alone.
        subjectTask->SetFormationType(11);
        r.boss->SetRouteType(RouteType::kCovered);
        r.boss->SetFormationType(3);
        r.boss->SetFrontage(1200);

        EXPECT_EQ(r.Revise(c.level), ScenPlanScheduling::kRevised);
        EXPECT_EQ(subjectTask->GetRouteType() == RouteType::kCovered, c.route);
        EXPECT_EQ(subjectTask->GetFormationType() == 3, c.formation);
        EXPECT_EQ(subjectTask->GetFrontage() == 1200, c.formation);
        // The formation marks the task replaced; from level 8 the waypoints
        // that follow mark it with the level itself.
        EXPECT_EQ(subjectTask->GetPlannerValue(), c.formation && c.level < 8 ? 10 : c.level);
    }
}

TEST(ScenPlanSchedulingRevisionTest, ASubjectInItsSuperiorsFormationKeepsItsPlaceInItAtANewPoint)
{
    struct Case
    {
        int level;
        bool pointMoved;
        bool follows;
    };
    // From level 8 the subject's task follows a new point; below, or with
    // the point where it was, its place stays.
    const std::vector<Case> cases = {{6, true, false}, {8, true, true}, {9, true, true}, {8, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.pointMoved ? " with the point moved" : " with the point kept"));
        RevisionWorld r(TaskType::kMove);
        // The superior's move lays the headquarters out 400 m off its point.
        auto* formation = r.w.world.Add<ScenForceFormation>();
        formation->SetType(kScenFormationLine);
        auto* sub = r.w.world.Add<ScenFormationSubGroup>();
        sub->SetRootForce(r.hq);
        sub->SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(1), 400));
        formation->AddSubGroup(sub);
        r.boss->SetForceFormation(formation);
        r.boss->SetFormationType(kScenFormationLine);
        // The objective is levelled with the boss before anything moves, so a point moved later is
        // the difference the revision finds between them.
        r.plan->GetObjectiveTask()->CopyFrom(*r.boss);
        r.Mission()->SetFormationSubGroup(sub);
        const FPPoint<std::int32_t> placed = r.hq->GetPlanScheduling().PlaceSubjectTask(r.plan, r.Mission());
        r.Mission()->SetLocation(placed);
        // Without a real offset, keeping the place and taking the boss's own point would look the
        // same, and the checks below would prove nothing.
        ASSERT_NE(placed, r.boss->GetLocation()) << "the place lies off the point";
        if (c.pointMoved)
            r.boss->SetLocation({6000, 5000});

        EXPECT_EQ(r.Revise(c.level), ScenPlanScheduling::kRevised);
        // The boss goes from x 5000 to 6000, so a subject that follows shifts by the same 1000 m
        // and keeps its offset. Taking the boss's point itself would fail here.
        const FPPoint<std::int32_t> expected = c.follows ? FPPoint<std::int32_t>(placed.x + 1000, placed.y) : placed;
        EXPECT_EQ(r.Mission()->GetLocation().x, expected.x);
        EXPECT_EQ(r.Mission()->GetLocation().y, expected.y);
        // Holds whether the subject followed or stayed: moving the task must not leave the old
        // point behind as a second waypoint.
        EXPECT_EQ(r.Mission()->GetWaypointCount(), 1);
    }
}

TEST(ScenPlanSchedulingRevisionTest, ABossEndMovedBeforeATaskStartsCompletesThatTask)
{
    for (const bool subjectsOwn : {false, true}) {
        SCOPED_TRACE(subjectsOwn ? "the subject's own task" : "another unit's task");
        RevisionWorld r;
        // Starts at minute 400 and lasts 100, while the boss is about to end at minute 300. The
        // task could not begin before its mission is over.
        ScenTask* later = r.w.PlanTask(r.plan, subjectsOwn ? r.hq : r.superior, TaskType::kDefend,
                                       ScenPlanRole::kUnspecified, TaskStatus::kFuture, 400, 100);
        later->SetMissionPlan(r.plan);
        // Makes the later task the one the headquarters itself holds. Completing it leaves the
        // subject with nothing to carry on with, which is why this case expects a fresh plan.
        if (subjectsOwn)
            r.hq->SetTask(later);
        r.boss->SetEnd(r.w.In(300));

        const int result = r.Revise(3);
        EXPECT_EQ(later->GetStatus(), TaskStatus::kCompleted);
        EXPECT_EQ(result, subjectsOwn ? ScenPlanScheduling::kReplanNeeded : ScenPlanScheduling::kRevised);
        EXPECT_EQ(r.dropIt, subjectsOwn);
    }
}

TEST(ScenPlanSchedulingRevisionTest, AnAttackWithNothingChangedIsNotRevised)
{
    RevisionWorld r(TaskType::kAttack);
    // The start-at time is levelled with the boss's first, so that it cannot count as a change in
    // a test that expects none.
    r.Mission()->SetStartAtTime(r.boss->GetStartAtTime());
    EXPECT_EQ(r.Revise(6), ScenPlanScheduling::kNoRevision);
    EXPECT_FALSE(r.dropIt);

    // A later end is brought in and counts as a revision.
    RevisionWorld moved(TaskType::kAttack);
    moved.Mission()->SetStartAtTime(moved.boss->GetStartAtTime());
    moved.boss->SetEnd(moved.w.In(300));
    EXPECT_EQ(moved.Revise(6), ScenPlanScheduling::kRevised);
    EXPECT_EQ(moved.Mission()->GetEndTime(), moved.w.In(300));
    // The call asks for level 6 but the mission is marked 3, so for an attack whose end alone
    // moved the mark is not the level passed in.
    EXPECT_EQ(moved.Mission()->GetPlannerValue(), 3);
}

} // namespace
