// Resting and reorganising: a rest ends by day once the unit is fresh, a tired
// unit on the move halts to rest, and a disorganised one halts to
// reorganise, each guarded by its standing procedure.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// Puts a line company on a two-day Move task with a mission plan around it, under weather with
// known sun hours. Tests set the clock with SetHour(), alter the unit, its group values or its
// tasks, run one check, and then read the returned code, the unit's reaction and the tasks added
// to the plan.
class TaskDoctrineCheckRestTest : public ::testing::Test
{
protected:
    // The order matters: SetHour() needs the weather region, and the scenario's end and the tasks
    // are timed from the clock it sets.
    TaskDoctrineCheckRestTest()
    {
        // Sun from 07:00 to 19:00 on every day; the game starts at 06:00.
        region = world.Add<ScenWeatherRegion>();
        // Five days cover the whole scenario: it runs three days from noon of the second day,
        // which ends it at noon of the fifth.
        CPodVector<ScenDailyWeather> days(5);
        for (ScenDailyWeather& day : days)
            day.SetSunHours(7, 19);
        region->SetDays(days);
        region->ApplySunHours();
        // The region is entered in the scenario's list and also made its current one.
        world.scenario->GetWeatherRegions().emplace_back(region);
        world.scenario->GetWeatherRegion() = region;
        SetHour(12);

        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        task = AddCurrentTask(world, *unit, TaskType::kMove, 2 * 1440);
        plan = AddMissionPlanAround(world, *task, TaskType::kMove, 2 * 1440);
        objective = plan->GetObjectiveTask();
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    // An hour of the game's second day.
    void SetHour(std::int32_t hour)
    {
        const std::uint32_t start = world.scenario->GetStartTime().GetMinutes();
        // Rounds the start down to its midnight and adds a day. With a start at minute 360,
        // midnight is 360 - 360 + 1440 = 1440, and hour 22 gives 1440 + 1320 = 2760. The day is
        // fixed, so a later call with a smaller hour turns the clock back.
        const std::uint32_t midnight = start - start % 1440 + 1440;
        world.scenario->SetCurrentTime(FPDateTime::FromMinutes(midnight + static_cast<std::uint32_t>(hour * 60)));
        // The region's weather is brought to the new time together with the clock, so that light
        // and time agree.
        region->SetCurrentWeather(Now());
    }
    // The group's values as the checks of this minute read them: the task's
    // judgement, made first, works them out afresh.
    ScenForceGroupValues& Values()
    {
        // The result is handed out by reference, so a test can overwrite single values before it
        // runs a check.
        task->GetSituation(false);
        return *task->GetForceGroupValues(false);
    }

    // Leaves out the unit's own task, because some tests turn that task itself into a Rest or
    // Reorg and want to count only halts the check has added. Entries that resolve to nothing are
    // skipped.
    std::int32_t CountTasksOfType(std::int32_t type) const
    {
        std::int32_t count = 0;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (entry.Get() != nullptr && entry.Get() != task && entry.Get()->GetType() == type)
                ++count;
        return count;
    }

    StaffTestWorld world;
    ScenWeatherRegion* region = nullptr;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* objective = nullptr;
};

// The same unit, with the same fatigue of 0.19, is checked at 22:00 and again at 12:00, so only
// the light can explain the different results.
TEST_F(TaskDoctrineCheckRestTest, AFreshUnitEndsItsRestByDayButNotByNight)
{
    task->SetType(TaskType::kRest);
    unit->SetReactionStatus(kScenReactionResting);
    unit->SetFatigue(CPodFloat(0.19));
    // Starts at a value the check should not leave behind, so that a result written to it can be
    // told from none.
    std::int32_t out = -1;

    SetHour(22);
    ASSERT_TRUE(region->IsDarkAt(Now()));
    EXPECT_EQ(TaskDoctrine::CheckRest(*task, out), 0);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);

    SetHour(12);
    EXPECT_EQ(TaskDoctrine::CheckRest(*task, out), 5);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
    // The end of the rest is not judged again at once.
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(12, Now()));
}

// The clock still stands at noon, so the rest may end. As the objective was itself a rest there is
// nothing to go back to: the task turns into a Defend in place, and the code is 4 where an
// ordinary end of rest gives 5.
TEST_F(TaskDoctrineCheckRestTest, ARestThatWasTheObjectiveBecomesADefence)
{
    task->SetType(TaskType::kRest);
    objective->SetType(TaskType::kRest);
    plan->SetObjectiveTask(objective);
    unit->SetReactionStatus(kScenReactionResting);
    unit->SetFatigue(CPodFloat(0.1));
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::CheckRest(*task, out), 4);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_EQ(task->GetTimestamp(), Now());
}

// This fixture sets no random seed, so the outcome has to hold for whichever number is drawn.
TEST_F(TaskDoctrineCheckRestTest, AWornOutUnitWithoutDriveRestsWhateverTheDraw)
{
    unit->SetFatigue(CPodFloat(0.9));
    // The fatigue is set on the unit and again in its group's values. Later calls to Values() must
    // keep the earlier edits, or the check would not see all three.
    Values().fatigue = CPodFloat(0.9);
    Values().fitness = CPodFloat(1);
    Values().supplyLevel = CPodFloat(1);
    task->GetSituation(false).drive = CPodFloat(0);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::CheckRest(*task, out), 5);
    EXPECT_EQ(out, AbandonReason::kResting);
    EXPECT_EQ(CountTasksOfType(TaskType::kRest), 1);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);
    // The start of a rest is held until the mission's end.
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(1, Now() + FPDuration::FromMinutes(1440)));
}

// Fatigue is higher than in the test above and drive is again 0, so tiredness alone would call for
// a rest. What holds it back is the Attack at (5000, 5000).
TEST_F(TaskDoctrineCheckRestTest, AUnitWithAPlaceToGoNeverStartsARestHere)
{
    unit->SetFatigue(CPodFloat(0.95));
    Values().fatigue = CPodFloat(0.95);
    task->GetSituation(false).drive = CPodFloat(0);
    objective->SetType(TaskType::kAttack);
    objective->SetLocation(FPPoint<std::int32_t>(5000, 5000));
    // One task now serves as both the objective and the mission's task.
    plan->SetMissionTask(objective);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::CheckRest(*task, out), 0);
    EXPECT_EQ(CountTasksOfType(TaskType::kRest), 0);
}

// The loop reuses one unit and plan, which works because no case may add a task or mark the
// procedure. The task type and the reaction are set afresh on every pass.
TEST_F(TaskDoctrineCheckRestTest, AUnitAlreadyHaltingIsLeftAloneByTheDisorganisationCheck)
{
    const struct
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t reaction;
    } cases[] = {
        {"a Rest task", TaskType::kRest, kScenReactionNone},
        {"a Reorg task", TaskType::kReorg, kScenReactionNone},
        {"resting on the move", TaskType::kMove, kScenReactionResting},
        {"reorganising on the move", TaskType::kMove, kScenReactionReorging},
    };
    // Lower than the 0.1 that makes a marching unit halt in the next test, so only the unit's
    // present state can keep the check from acting.
    unit->SetCohesion(CPodFloat(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        task->SetType(c.taskType);
        unit->SetReactionStatus(c.reaction);
        std::int32_t out = -1;
        EXPECT_EQ(TaskDoctrine::CheckDisorganisation(*task, out), 0);
        EXPECT_EQ(out, 0);
        EXPECT_EQ(CountTasksOfType(TaskType::kReorg), 0);
        EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(5, Now()));
    }
}

// A cohesion of 0.1 lies well under the 0.5 at which a unit on the move still carries on.
TEST_F(TaskDoctrineCheckRestTest, ADisorganisedUnitHaltsToReorganiseForTheRestOfItsMission)
{
    unit->SetCohesion(CPodFloat(0.1));
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::CheckDisorganisation(*task, out), 5);
    EXPECT_EQ(out, AbandonReason::kDisorganised);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionReorging);
    EXPECT_EQ(CountTasksOfType(TaskType::kReorg), 1);
    // The staff took the halt up as the mission's task: the check is held
    // off until the halt's end.
    const ScenTask* mission = task->GetMissionPlan()->GetMissionTask();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->GetType(), TaskType::kReorg);
    const SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    // One minute before the halt ends the procedure is still held, which ties the hold to the new
    // mission task's end and not to a fixed span.
    EXPECT_FALSE(procedures.IsPastHold(5, mission->GetEndTime() - FPDuration::FromMinutes(1)));
    // The halt marks a second procedure as well, and that one is held from the same moment.
    EXPECT_FALSE(procedures.IsPastHold(15, Now()));
}

TEST_F(TaskDoctrineCheckRestTest, ACohesionLossTooSmallToHaltForFallsThroughWithoutMarks)
{
    // Cohesion at the threshold of a unit on the move: no halt, and the
    // procedure is not marked, so the next check looks again.
    unit->SetCohesion(CPodFloat(0.5));
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::CheckDisorganisation(*task, out), 0);
    EXPECT_EQ(CountTasksOfType(TaskType::kReorg), 0);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(5, Now()));
}
} // namespace

namespace
{
// A unit marching at night toward a point far off, with a normal rest.
class TaskDoctrineNightHaltTest : public TaskDoctrineCheckRestTest
{
protected:
    // The seed in use is saved by the initialiser before the body replaces it, and the destructor
    // puts it back, so later tests do not inherit the fixed draws.
    TaskDoctrineNightHaltTest() : m_seed(GetRandomSeed())
    {
        // The level has to be above 0 here, since a task with rest level 0 gets no night halt.
        task->SetRestLevel(2);
        task->SetLocation(FPPoint<std::int32_t>(unit->GetLocation().x + 30000, unit->GetLocation().y));
        // Every draw is 0: the chance is met whenever it is above nothing.
        SeedRandom(0);
    }
    ~TaskDoctrineNightHaltTest() override { SeedRandom(m_seed); }

    // Keeps the arguments the same throughout, so the tests differ only in the hour, the rest
    // level and the ends of the tasks.
    std::int32_t Check() { return TaskDoctrine::CheckNightHalt(*task, nullptr, 2, 1); }

private:
    std::int32_t m_seed;
};

// In the dark the figures fit 1 minus the minutes left over 120: 90 left gives 0.25, and 10 left
// would give about 0.92 but is capped at 0.9. Beyond 120 minutes the factor is 1. By day the share
// of twilight already gone counts: 60 of 120 gives 0.5, kept between 0.01 and 0.9.
TEST(TaskDoctrineNightLightTest, TheLightSetsTheChanceOfANightHalt)
{
    const struct
    {
        const char* name;
        bool dark;
        // A value of -1 stands for a task without end and counts like a long one. The daylight
        // cases leave it at 0, and it plays no part in their results.
        std::int32_t minutesLeft;
        std::int32_t toNightfall;
        // May be 0, which leaves no share to work out. The factor is then the same 0.9 as at
        // nightfall.
        std::int32_t twilight;
        CPodFloat factor;
    } cases[] = {
        {"dark, two hours and more to run", true, 121, 0, 0, CPodFloat(1)},
        {"dark, a task without end", true, -1, 0, 0, CPodFloat(1)},
        {"dark, ninety minutes to run", true, 90, 0, 0, CPodFloat(0.25)},
        {"dark, ten minutes to run", true, 10, 0, 0, CPodFloat(0.9)},
        {"dark, at its end", true, 0, 0, 0, CPodFloat(0.9)},
        {"sunset, the whole twilight ahead", false, 0, 120, 120, CPodFloat(0.01)},
        {"half the twilight gone", false, 0, 60, 120, CPodFloat(0.5)},
        {"nightfall", false, 0, 0, 120, CPodFloat(0.9)},
        {"a day without twilight", false, 0, 0, 0, CPodFloat(0.9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskDoctrine::GetNightLightFactor(c.dark, c.minutesLeft, c.toNightfall, c.twilight), c.factor);
    }
}

TEST_F(TaskDoctrineNightHaltTest, AUnitOnTheMoveRestsForTheNightUntilShortlyBeforeDawn)
{
    SetHour(22);
    EXPECT_EQ(Check(), 5);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);
    ASSERT_EQ(CountTasksOfType(TaskType::kRest), 1);
    // The count above has shown that there is exactly one Rest task besides the unit's own, which
    // is a Move, so the loop can only find the halt.
    const ScenTask* rest = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        if (entry.Get() != nullptr && entry.Get()->GetType() == TaskType::kRest)
            rest = entry.Get();
    ASSERT_NE(rest, nullptr);
    const FPDateTime dawn = region->GetNextDawnTime(Now());
    // The two bounds leave the exact minute open: the rest must last more than an hour and still
    // end before the next dawn.
    EXPECT_GT(rest->GetEndTime(), Now() + FPDuration::FromMinutes(60));
    EXPECT_LT(rest->GetEndTime(), dawn);
    // Not asked again for the rest of the mission.
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(0, Now() + FPDuration::FromMinutes(600)));
}

// With the draws fixed at 0, bad luck cannot be what keeps the unit marching. The 22:00 case
// differs from the halting test above only in its rest level.
TEST_F(TaskDoctrineNightHaltTest, NoHaltByDayNearDawnOrWithoutRest)
{
    const struct
    {
        const char* name;
        // At 04:00 no more than three hours remain before the sun rises at 07:00, too few for a
        // halt even though it is still night.
        std::int32_t hour;
        std::int32_t restLevel;
    } cases[] = {
        {"by day", 12, 2},
        {"within three hours of dawn", 4, 2},
        {"no rest, at night", 22, 0},
        {"no rest, deep in the night", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetHour(c.hour);
        task->SetRestLevel(c.restLevel);
        EXPECT_EQ(Check(), 0);
        EXPECT_EQ(CountTasksOfType(TaskType::kRest), 0);
        EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
    }
}

TEST_F(TaskDoctrineNightHaltTest, ATaskEndingWithinTheHourIsNotInterrupted)
{
    SetHour(22);
    // Only the objective's end is brought forward, to 22:30. The unit's current task keeps its own
    // end, so it is the objective's time that prevents the halt.
    objective->SetEnd(Now() + FPDuration::FromMinutes(30));
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(CountTasksOfType(TaskType::kRest), 0);
}

// Adds a headquarters above the unit, but only for a test that calls GivenByHeadquarters().
// Without that call the plan has no boss task from here, and the two tests below compare the
// outcomes.
class TaskDoctrineNightHaltSlipTest : public TaskDoctrineNightHaltTest
{
protected:
    // The rest task the halt made; null when none.
    const ScenTask* RestTask() const
    {
        // Returns the first Rest task in the plan and does not leave out the unit's own task,
        // which stays a Move in these tests.
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (entry.Get() != nullptr && entry.Get()->GetType() == TaskType::kRest)
                return entry.Get();
        return nullptr;
    }

    // The objective ends at midnight; its boss task stands in the plan of a
    // headquarters whose own mission runs two days.
    ScenTask* GivenByHeadquarters(FPDateTime midnight)
    {
        hq = world.Unit(kEstabSizeBattalion);
        ScenTask* own = AddTaskAt(world, hq, TaskType::kMove, hq->GetLocation());
        // Timed from the current clock, so SetHour() has to be called before this method. The two
        // days leave the headquarters room to move the boss task later.
        own->SetEnd(Now() + FPDuration::FromMinutes(2 * 1440));
        hqPlan = AddMissionPlanAround(world, *own, TaskType::kMove, 2 * 1440);
        hqPlan->GetOpPlan()->SetHQ(hq);
        hqPlan->GetObjectiveTask()->SetAssigner(hq);
        ScenTask* boss = AddTaskAt(world, unit, TaskType::kMove, task->GetLocation());
        boss->SetTaskClass(TaskClass::kPlanTask);
        boss->SetEnd(midnight);
        // The boss task joins the two plans: it is listed in the headquarters' plan as work for
        // this unit, and the unit's plan names it as its boss task.
        hqPlan->AddPlanTask(boss);
        plan->SetBossTask(boss);
        // The objective names the same headquarters that holds the boss task.
        objective->SetAssigner(hq);
        return boss;
    }

    // Both stay null until GivenByHeadquarters() has run.
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* hqPlan = nullptr;
};

// The clock stands at 22:00, so 120 minutes put the objective's end at midnight. The rest would
// otherwise run until shortly before dawn, but with nobody above to grant more time it is cut to
// end at exactly that minute.
TEST_F(TaskDoctrineNightHaltSlipTest, WithoutAHeadquartersAboveTheRestEndsWithTheObjective)
{
    SetHour(22);
    const FPDateTime midnight = Now() + FPDuration::FromMinutes(120);
    objective->SetEnd(midnight);
    EXPECT_EQ(Check(), 5);
    ASSERT_NE(RestTask(), nullptr);
    EXPECT_EQ(RestTask()->GetEndTime(), midnight);
}

TEST_F(TaskDoctrineNightHaltSlipTest, ARestPastTheObjectiveMakesTheHeadquartersPlanSlipInstead)
{
    SetHour(22);
    const FPDateTime midnight = Now() + FPDuration::FromMinutes(120);
    objective->SetEnd(midnight);
    // The boss task gets the same midnight end as the objective, so both are in the way of a full
    // night's rest.
    ScenTask* boss = GivenByHeadquarters(midnight);
    EXPECT_EQ(Check(), 5);
    const ScenTask* rest = RestTask();
    ASSERT_NE(rest, nullptr);
    // The unit rests until shortly before dawn, as it would with time to
    // spare; the boss task and the objective moved past the rest.
    EXPECT_GT(rest->GetEndTime(), midnight);
    EXPECT_LT(rest->GetEndTime(), region->GetNextDawnTime(Now()));
    // Both ends are bounded from below only: they may lie at the end of the rest or later, but not
    // before it.
    EXPECT_GE(boss->GetEndTime(), rest->GetEndTime());
    EXPECT_GE(objective->GetEndTime(), rest->GetEndTime());
    EXPECT_EQ(boss->GetPlannerValue(), 1);
    // The headquarters' plan records the current time as the moment it was retimed, which shows
    // that the slip went through that plan and not only through the unit's own tasks.
    EXPECT_EQ(hqPlan->GetRetimedAt(), Now());
}
} // namespace
