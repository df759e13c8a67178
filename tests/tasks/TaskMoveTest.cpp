// The move doctrine: what a moving force does about its timing, its
// formation and pace, and the enemy it meets on the way.

#include "tasks/TaskTestBuilders.h"

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "planning/SOPLastActionedTimes.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskMove.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

// Drives the move doctrine in a small test world and checks both what it returns and what it
// leaves on the task. A test builds a battalion and its task with Move or AddCurrentTask, adds a
// mission, a subordinate or alarm values as its case needs, then calls the doctrine. Where an
// outcome hangs on chance, the random generator is seeded just before the call. Move replaces the
// unit, so whatever a test sets on the unit or its commander must come after it.
class TaskMoveTest : public ::testing::Test
{
protected:
    TaskMoveTest()
    {
        // Three days put the end of the battle far beyond the latest end these tests set
        // themselves, 600 minutes from now.
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        NewUnit();
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A unit with no standing procedure actioned yet, that moved this
    // minute: no stop to worry about.
    void NewUnit()
    {
        // Each call takes a fresh unit, so procedures actioned in one case cannot make IsDue
        // answer wrongly in the next.
        unit = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
        unit->SetLocation({2000, 2000});
        unit->SetLastMoveTime(Now());
    }

    // A move of a new unit at its fastest to the east ending the minutes
    // from now (negative: already past), with a route from where the unit
    // stands.
    ScenTask* Move(std::int32_t endMinutes)
    {
        NewUnit();
        ScenTask* task = AddCurrentTask(world, *unit, TaskType::kMove, 0);
        task->SetMoveRate(TaskMoveRate::kMax);
        task->SetLocation({4000, 2000});
        // The sum is done in signed minutes so that a negative offset gives a past time: -5 ends
        // the task five minutes before now.
        task->SetEnd(FPDateTime(static_cast<int>(Now().GetMinutes()) + endMinutes));
        FPRouteOutput route;
        // The first point is the location NewUnit gives the unit and the last is the task's
        // location, so these must be changed together.
        route.GetPoints().assign({Point(2000, 2000), Point(3000, 2000), Point(4000, 2000)});
        task->SetRoute(route);
        return task;
    }

    // The move becomes a step of a mission whose mission task asks for the
    // formation and pace.
    ScenTask* Mission(ScenTask& task, std::int32_t formationType, std::int32_t moveRate)
    {
        auto* plan = world.Add<ScenMissionPlan>();
        auto* mission = world.Add<ScenTask>();
        mission->SetType(TaskType::kMove);
        mission->SetFormationType(formationType);
        mission->SetMoveRate(moveRate);
        // The mission outlasts the step: a task made late with -5 is late on its own account while
        // its mission still has ten hours.
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        // Having a plan is what separates these cases from a direct order, which has no mission to
        // answer to.
        task.SetMissionPlan(plan);
        return mission;
    }

    StaffTestWorld world;
    // Points at the unit of the latest NewUnit call; the fixture does not delete it.
    ScenRealForce* unit = nullptr;
    TaskMove doctrine;
};

// The unit stands on the task's location, so the doctrine returns 0 early. What it skipped shows
// in what stays untouched: the missing route and the planted timing state.
TEST_F(TaskMoveTest, AForceOnItsLocationCarriesOnBeforeAnyRouteOrTimingWork)
{
    ScenTask* task = AddCurrentTask(world, *unit, TaskType::kMove, 60);
    task->SetLocation(unit->GetLocation());
    ScenTaskSituation& situation = task->GetSituation(false);
    ASSERT_FALSE(situation.groupRoll1);
    // State 2 means late. It is planted so that a judgement arriving at any other state would
    // show.
    situation.timingState = 2;
    EXPECT_EQ(doctrine.ReassessTask(*task), 0);
    EXPECT_FALSE(task->HasRoute()) << "no route was planned";
    EXPECT_EQ(task->GetSituation(false).timingState, 2) << "the timing was not judged";
}

// The states are 0 for on time, 1 for ahead and 2 for late. With one minute needed, ending now
// leaves one minute (0), ending next minute leaves two (1), and having ended a minute ago leaves
// none (2).
TEST_F(TaskMoveTest, TheTimingStateComparesTheTimeLeftWithTheTimeNeeded)
{
    const struct
    {
        const char* name;
        std::int32_t endMinutes;
        std::int32_t state;
    } cases[] = {
        // A minute needed, and the end minute itself still counts.
        {"ending this minute: on time", 0, 0},
        {"ending next minute: ahead", 1, 1},
        {"ended a minute ago: late", -1, 2},
        {"ended long ago: late", -600, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Move(c.endMinutes);
        const std::int32_t formation = task->GetFormationType();
        // A direct order: no mission to take a formation, pace or slip from.
        EXPECT_EQ(doctrine.ReassessTask(*task), 0);
        EXPECT_EQ(task->GetSituation(false).timingState, c.state);
        EXPECT_EQ(task->GetFormationType(), formation);
        // Rebuilt with the same sum as in Move, so this fails if the reassessment shifts the end,
        // even for a force 600 minutes late.
        EXPECT_EQ(task->GetEndTime(), FPDateTime(static_cast<int>(Now().GetMinutes()) + c.endMinutes));
    }
}

// Result 4 comes with a changed task, 0 with one left as it was. Late under an open mission, a
// force in line goes to road column. Late under a mission in line, it keeps its vee and takes up
// neither the road nor the line. A force already in column has nothing to change, so it gives 0.
TEST_F(TaskMoveTest, ALateForceTakesToTheRoadOnlyWhenItsMissionLeavesTheFormationOpen)
{
    const struct
    {
        const char* name;
        std::int32_t endMinutes;
        std::int32_t missionFormation;
        std::int32_t taskFormation;
        std::int32_t result;
        std::int32_t formation;
    } cases[] = {
        {"late, mission unspecified", -5, kScenFormationUnspecified, kScenFormationLine, 4, kScenFormationRoadColumn},
        {"late, mission in line", -5, kScenFormationLine, kScenFormationVee, 0, kScenFormationVee},
        {"late, already in column", -5, kScenFormationUnspecified, kScenFormationRoadColumn, 0,
         kScenFormationRoadColumn},
        // On time the mission's formation is taken up, Unspecified as a column.
        {"ahead, mission in line", 60, kScenFormationLine, kScenFormationVee, 4, kScenFormationLine},
        {"ahead, mission unspecified", 60, kScenFormationUnspecified, kScenFormationVee, 4, kScenFormationRoadColumn},
        {"ahead, already in column", 60, kScenFormationUnspecified, kScenFormationRoadColumn, 0,
         kScenFormationRoadColumn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Move comes first because it makes the task that Mission attaches to. The pace is the
        // fastest on both sides, so a result of 4 can come from the formation alone.
        ScenTask* task = Move(c.endMinutes);
        // Already at its fastest, and at its mission's pace.
        Mission(*task, c.missionFormation, TaskMoveRate::kMax);
        task->SetFormationType(c.taskFormation);
        // Noted before the call because a task left alone must keep its planner value too.
        const std::int32_t level = task->GetPlannerValue();
        EXPECT_EQ(doctrine.ReassessTask(*task), c.result);
        EXPECT_EQ(task->GetFormationType(), c.formation);
        // A change of formation sets both flags, lifts the planner value to at least 6 and records
        // procedure 7 as actioned, so it is not due again this minute.
        if (c.result == 4) {
            EXPECT_TRUE(task->GetFormationFlag());
            EXPECT_TRUE(task->GetExecutionFlag());
            EXPECT_GE(task->GetPlannerValue(), 6);
            EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsDue(7, Now(), true)) << "the formation was actioned";
        } else {
            EXPECT_EQ(task->GetPlannerValue(), level);
        }
    }
}

// Rung 0 answers the best odds and -1 means that no rung is reached. Odds of 3.5 give rung 1 in
// the untroubled set but 0 in the pressed one; at 0.5 the untroubled set has run out while the
// pressed one still gives 2. Values such as 4 and 0.8 sit on the edge of a rung and still count as
// reaching it.
TEST_F(TaskMoveTest, TheLadderOfContactReactionsByTheOdds)
{
    const struct
    {
        const char* name;
        CPodFloat odds;
        std::int32_t untroubled;
        std::int32_t pressed;
    } cases[] = {
        // The bolder set engages at 3, the other only presses on below 4.
        {"3.5", CPodFloat(3.5), 1, 0},
        {"4", CPodFloat(4), 0, 0},
        {"2", CPodFloat(2), 1, 1},
        {"1", CPodFloat(1), 2, 1},
        {"0.8", CPodFloat(0.8), 2, 2},
        {"0.5", CPodFloat(0.5), -1, 2},
        {"0.25", CPodFloat(0.25), -1, 2},
        {"0.2", CPodFloat(0.2), -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskMove::ChooseContactRung(c.odds, TaskMove::kUntroubledContact), c.untroubled);
        EXPECT_EQ(TaskMove::ChooseContactRung(c.odds, TaskMove::kPressedContact), c.pressed);
    }
}

// A draw equal to the trouble score still waits and one raw step less does not. Raw values count
// in 4096ths, so 2048 is a half. Waiting returns 0 and holding returns 1.
TEST_F(TaskMoveTest, OneAttackingSubordinateIsWaitedForUnlessTheDrawFallsBelowTheGuardsTrouble)
{
    const struct
    {
        const char* name;
        std::int32_t draw;
        bool waits;
    } cases[] = {
        {"a draw at the trouble", 2048, true},
        {"a draw above it", 3000, true},
        {"a draw below it", 2047, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Move(60);
        // Not moving: past the wait it would hold where it is.
        ScenRealForce* member = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        member->SetSuperior(unit);
        ScenForceGroup alone;
        alone.SetRootForce(member);
        // The unit needs someone under it here: a force alone counts as an empty group and would
        // not hold once past the wait.
        task->GetForceGroup()->InsertGroupUnder(unit, alone);
        ScenTaskSituation& situation = task->GetSituation(false);
        // A count of one takes the path with a single draw; the next test uses two to reach the
        // commander's judgement.
        situation.attackingSubordinateCount = 1;
        situation.subordinatesAttacking = true;
        situation.troubleScore = CPodFloat::FromRaw(2048);
        situation.movedRecently = false;
        SeedRandom(static_cast<int>(SeedDrawingFirst(c.draw)));
        // Read after seeding, so the difference covers just the draws made by the reaction itself.
        const std::uint64_t before = GetRandomDrawCount();
        const std::int32_t result = TaskMove::ReactToContact(*task, CPodFloat(4), CPodFloat(2), CPodFloat(0.8),
                                                             CPodFloat(0.25));
        if (c.waits) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(GetRandomDrawCount() - before, 1U) << "nothing after the first draw";
        } else {
            EXPECT_EQ(result, 1) << "a force that stopped holds";
        }
    }
}

TEST_F(TaskMoveTest, SeveralAttackingSubordinatesAreWaitedForByTheCommandersJudgementInTheOrderOfTheDraws)
{
    // With the attacks ending now the whole of them is behind (share 1); a
    // commander of full aggression (1.5) and judgement (1.5, or 0.5 when the
    // second draw is below a half) waits when the third draw is within their
    // product. The first draw is against the guards' trouble, none here.
    bool sawWait = false;
    bool sawHold = false;
    // A second draw of 0.3 gives a product of 1.5 * 0.5 = 0.75, so a third draw of 0.7 waits and
    // one of 0.8 holds. A second draw of 0.6 gives 1.5 * 1.5 = 2.25. Many seeds are run so that
    // both outcomes turn up.
    for (int seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        ScenTask* task = Move(60);
        unit->GetCommander()->SetAggression(CPodFloat(1));
        unit->GetCommander()->SetJudgement(CPodFloat(1));
        ScenRealForce* member = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        member->SetSuperior(unit);
        ScenForceGroup alone;
        alone.SetRootForce(member);
        task->GetForceGroup()->InsertGroupUnder(unit, alone);
        ScenTaskSituation& situation = task->GetSituation(false);
        situation.attackingSubordinateCount = 2;
        situation.subordinatesAttacking = true;
        situation.latestAttackEnd = Now();
        situation.movedRecently = false;
        situation.strengthRatio = CPodFloat(0.1);
        SeedRandom(seed);
        // Thrown away: it stands for the draw against the trouble score, which the reaction makes
        // first. Without it the next two would be taken from the wrong places.
        Random();
        const CPodFloat second = Random();
        const CPodFloat third = Random();
        const CPodFloat judgement = second < CPodFloat(0.5) ? CPodFloat(0.5) : CPodFloat(1.5);
        const bool waits = third <= CPodFloat(1.5) * judgement;
        // The same seed replays the same three draws, so the reaction decides on the numbers the
        // expectation was worked out from.
        SeedRandom(seed);
        const std::uint64_t before = GetRandomDrawCount();
        const std::int32_t result =
            TaskMove::ReactToContact(*task, CPodFloat(4), CPodFloat(2), CPodFloat(0.8), CPodFloat(0.25));
        if (waits) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(GetRandomDrawCount() - before, 3U);
        } else {
            EXPECT_EQ(result, 1) << "a force that stopped holds";
        }
        sawWait = sawWait || waits;
        sawHold = sawHold || !waits;
    }
    // Without this the loop could pass while testing a single outcome, for example after a change
    // to the generator.
    EXPECT_TRUE(sawWait && sawHold) << "the seeds must fall on both sides";
}

// The alarm comes either from the force itself or from its group, and each is set as a pair: the
// roll and the condition that goes with it. Both make a leading force hold (1), but the halted
// rout status appears just when the force itself was hit.
TEST_F(TaskMoveTest, AnAlertedForceLeadingOthersHoldsAndFacesTheThreatWhileOneAloneGoesOn)
{
    const struct
    {
        const char* name;
        bool leadsOthers;
        bool forceAlerted;
        bool groupAlerted;
        std::int32_t result;
        bool halted;
    } cases[] = {
        {"hit and hurt, leading others", true, true, false, 1, true},
        // Its group hit, but no enemy known near: it holds without turning.
        {"its group hit and hurt, no enemy known near", true, false, true, 1, false},
        // A force alone counts as an empty group: no holding at all.
        {"hit and hurt, alone", false, true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Move(60);
        if (c.leadsOthers) {
            ScenRealForce* member = world.Unit(kEstabSizeCompany, kEstabRoleLine);
            member->SetSuperior(unit);
            ScenForceGroup alone;
            alone.SetRootForce(member);
            task->GetForceGroup()->InsertGroupUnder(unit, alone);
        }
        ScenTaskSituation& situation = task->GetSituation(false);
        situation.forceRoll1 = c.forceAlerted;
        situation.forceCasualtiesHigh = c.forceAlerted;
        situation.groupRoll2 = c.groupAlerted;
        situation.groupLocalValueHigh = c.groupAlerted;
        // Outmatched: no replanning rung is reached.
        situation.strengthRatio = CPodFloat(0.1);
        EXPECT_EQ(TaskMove::ReactToContact(*task, CPodFloat(4), CPodFloat(2), CPodFloat(0.8), CPodFloat(0.25)),
                  c.result);
        EXPECT_EQ(unit->GetRoutStatus() == kScenRoutHalted, c.halted);
    }
}

// The limits are 0.625 * 4096 = 2560 and 0.375 * 4096 = 1536. A draw on the limit hurries and one
// raw step above it does not. Exactly one draw is used either way, which keeps later draws in
// step.
TEST_F(TaskMoveTest, AForceHurriesOnADrawWithinItsCommandersDeterminationLessWhenTired)
{
    const struct
    {
        const char* name;
        CPodFloat fatigue;
        std::int32_t draw;
        bool hurries;
    } cases[] = {
        // Determination 0.5: 0.625 fresh (raw 2560), 0.375 worn out (raw 1536).
        {"fresh, at the limit", CPodFloat(0), 2560, true},
        {"fresh, above it", CPodFloat(0), 2561, false},
        {"worn out, at the limit", CPodFloat(1), 1536, true},
        {"worn out, above it", CPodFloat(1), 1537, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Move(-5);
        unit->GetCommander()->SetDetermination(CPodFloat(0.5));
        task->GetForceGroupValues(false)->fatigue = c.fatigue;
        SeedRandom(static_cast<int>(SeedDrawingFirst(c.draw)));
        const std::uint64_t before = GetRandomDrawCount();
        EXPECT_EQ(TaskMove::WantsToHurry(*task), c.hurries);
        EXPECT_EQ(GetRandomDrawCount() - before, 1U);
    }
}

TEST_F(TaskMoveTest, ALateForceThatWantsToHurryGoesAtItsFastest)
{
    ScenTask* task = Move(-5);
    Mission(*task, kScenFormationLine, TaskMoveRate::kNormal);
    // The formation already matches the mission's, so the change that gives 4 must come from the
    // pace.
    task->SetFormationType(kScenFormationLine);
    task->SetMoveRate(TaskMoveRate::kNormal);
    // Full determination, so that the wish to hurry is not left to a middling chance.
    unit->GetCommander()->SetDetermination(CPodFloat(1));
    EXPECT_EQ(doctrine.ReassessTask(*task), 4);
    EXPECT_EQ(task->GetMoveRate(), TaskMoveRate::kMax);
    // Changing pace lifts the planner value to at least 3, where a change of formation asks for 6,
    // and it is recorded under procedure 16 instead of 7.
    EXPECT_GE(task->GetPlannerValue(), 3);
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsDue(16, Now(), true));
}

// Both doctrines judge the same task, so the probe is held to whatever the attack answers. On the
// objective just their agreement is checked; away from it the answer must also be false.
TEST_F(TaskMoveTest, AProbeIsAchievedExactlyWhenAnAttackWouldBe)
{
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there);
        ScenTask* task = AddCurrentTask(world, *unit, TaskType::kProbe, 60);
        task->SetLocation(there ? unit->GetLocation() : Point(9000, 9000));
        const TaskDoctrine* probe = TaskDoctrine::GetDoctrine(TaskType::kProbe);
        const TaskDoctrine* attack = TaskDoctrine::GetDoctrine(TaskType::kAttack);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->IsAchieved(*task), attack->IsAchieved(*task));
        // Away from its objective no attack is achieved.
        if (!there) {
            EXPECT_FALSE(probe->IsAchieved(*task));
        }
    }
}
} // namespace
