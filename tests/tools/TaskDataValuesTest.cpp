// The objective's copy that the task data window edits: how its times are
// checked before a save and what a save writes to the task.

#include "DataWindowSample.h"

#include "foundation/FPRatingScale.h"
#include "tasks/TaskEnumerations.h"
#include "tools/TaskDataValues.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t kTaskValuesDay = 24 * 60;

class TaskDataValuesTest : public ::testing::Test
{
protected:
    // An editor world is built first, and the body then reads the task and the start time out of
    // its scenario. FirstObjectiveTask may leave the task null, so tests that use it assert on it
    // first.
    TaskDataValuesTest() : world(ScenarioDocument::Kind::Editor)
    {
        task = FirstObjectiveTask(world.Scenario());
        start = world.Scenario().GetStartTime();
        // Dropping the remainder of the day gives the midnight before the start: a start at minute
        // 1830 has remainder 390, so midnight is 1440.
        midnight = start.GetMinutes() - start.GetMinutes() % kTaskValuesDay;
    }

    // Days count from 1, like the D1 of the window's texts, and day 1 is the calendar day of the
    // scenario's start. At(2, 5, 59) is midnight + 1440 + 300 + 59.
    FPDateTime At(std::uint32_t day, std::uint32_t hour, std::uint32_t minute) const
    {
        return FPDateTime::FromMinutes(midnight + (day - 1) * kTaskValuesDay + hour * 60 + minute);
    }

    ToolSampleWorld world;
    // Points into the world's scenario, so it must not be used after the world is gone.
    ScenTask* task = nullptr;
    FPDateTime start;
    std::uint32_t midnight = 0;
};
} // namespace

TEST_F(TaskDataValuesTest, LoadShowsTheTasksTimesAsGameTimeTextsAndItsRadiusAsHalfTheFrontage)
{
    ASSERT_NE(task, nullptr);
    task->SetStart(At(1, 6, 0));
    // From 06:00 to 05:59 the next day is 1439 minutes; the counted end minute makes the 1440
    // expected below.
    task->SetEnd(At(2, 5, 59));
    task->SetActivationTime(At(1, 8, 15));
    // An odd frontage shows the rounding: 901 / 2 is shown as 450.
    task->SetFrontage(901);
    const TaskDataValues values = TaskDataValues::Load(*task, start);
    EXPECT_EQ(values.start, "D1, 06:00");
    EXPECT_EQ(values.end, "D2, 05:59");
    EXPECT_EQ(values.activation, "D1, 08:15");
    // The end minute counts: a whole day.
    std::string day;
    FPDuration::FromMinutes(kTaskValuesDay).GetText(day);
    EXPECT_EQ(values.duration, day);
    EXPECT_EQ(values.radius, 450);
    EXPECT_EQ(values.title, task->GetVictoryCondition()->GetDescription());
    // Without this, two empty texts would pass the comparison above.
    EXPECT_FALSE(values.title.empty());
}

TEST_F(TaskDataValuesTest, SavingChecksTheTimesInOrderAndMendsTheActivation)
{
    ASSERT_NE(task, nullptr);
    struct Case
    {
        const char* name;
        const char* start;
        const char* activation;
        const char* end;
        bool ok;
        // A case can be ok and still carry a message, when the activation was out of bounds and
        // has been replaced.
        const char* message;
        // The activation text held by the values after Check, whether or not the check passed.
        const char* savedActivation;
    };
    // A time that cannot be read leaves the activation as typed. Once all three can be read, an
    // empty activation takes the start's text, even if the start then proves to be after the end,
    // as D2, 12:01 shows. Both bounds are inclusive: an activation on the end minute is kept, one
    // a minute before the start is not.
    const Case cases[] = {
        {"lower-case d, one-digit hour and minute", "d2, 7:5", "D2, 08:00", "D2, 12:00", true, "", "D2, 08:00"},
        {"day 0", "D0, 07:05", "", "D2, 12:00", false, TaskDataValues::kStartInvalid, ""},
        {"hour 24", "D1, 24:00", "", "D2, 12:00", false, TaskDataValues::kStartInvalid, ""},
        {"text after the minutes", "D1, 07:05 am", "", "D2, 12:00", false, TaskDataValues::kStartInvalid, ""},
        {"no day letter", "1, 07:05", "", "D2, 12:00", false, TaskDataValues::kStartInvalid, ""},
        {"bad end", "D1, 07:05", "", "D2, 12:60", false, TaskDataValues::kEndInvalid, ""},
        {"bad activation", "D1, 07:05", "D1 08:00", "D2, 12:00", false, TaskDataValues::kActivationInvalid,
         "D1 08:00"},
        {"start after end", "D2, 12:01", "", "D2, 12:00", false, TaskDataValues::kStartAfterEnd, "D2, 12:01"},
        {"empty activation quietly becomes the start", "D1, 07:05", "", "D2, 12:00", true, "", "D1, 07:05"},
        {"activation after the end", "D1, 07:05", "D3, 01:00", "D2, 12:00", true,
         TaskDataValues::kActivationOutOfBounds, "D1, 07:05"},
        {"activation before the start", "D1, 07:05", "D1, 07:04", "D2, 12:00", true,
         TaskDataValues::kActivationOutOfBounds, "D1, 07:05"},
        {"activation on the end itself", "D1, 07:05", "D2, 12:00", "D2, 12:00", true, "", "D2, 12:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, because Check rewrites the activation text. Apply is not
        // called here, so the task keeps its own times.
        TaskDataValues values = TaskDataValues::Load(*task, start);
        values.start = c.start;
        values.activation = c.activation;
        values.end = c.end;
        const TaskDataValues::CheckResult result = values.Check(start);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(values.activation, c.savedActivation);
    }
}

TEST_F(TaskDataValuesTest, ApplyWritesTheTimesTheRadiusAndTheBandMidpointsEvenUntouched)
{
    ASSERT_NE(task, nullptr);
    // Levels that lie inside their bands, not on the midpoints.
    task->SetAggro(CPodFloat(0.97));
    task->SetLosses(CPodFloat(0.05));
    task->SetAmmoLevel(CPodFloat(0.99));
    task->SetBasicsLevel(CPodFloat(0.01));
    task->SetFuelLevel(CPodFloat(0.99));
    // Read back before Apply overwrites them, so that the bands below are found from the levels as
    // the task stored them.
    const CPodFloat levels[] = {task->GetAggro(), task->GetLosses(), task->GetAmmoLevel(), task->GetBasicsLevel(),
                                task->GetFuelLevel()};

    TaskDataValues values = TaskDataValues::Load(*task, start);
    values.start = "d1, 9:30";
    values.activation = "";
    values.end = "D2, 18:00";
    values.radius = 300;
    values.priority = CPodFloat(2.5);
    values.title = "Hold the crossroads.";
    // Check has to run before Apply: it turns the empty activation into the start's text, which
    // Apply then writes as 09:30.
    ASSERT_TRUE(values.Check(start).ok);
    values.Apply(*task, start);

    EXPECT_EQ(task->GetStartTime(), At(1, 9, 30));
    EXPECT_EQ(task->GetActivationTime(), At(1, 9, 30));
    EXPECT_EQ(task->GetEndTime(), At(2, 18, 0));
    // The radius is doubled into both measures: 300 becomes 600 for frontage and depth.
    EXPECT_EQ(task->GetFrontage(), 600);
    EXPECT_EQ(task->GetDepth(), 600);
    EXPECT_EQ(task->GetPriority(), CPodFloat(2.5));
    EXPECT_EQ(task->GetVictoryCondition()->GetDescription(), "Hold the crossroads.");

    // The scales stand in the same order as levels and saved, since one index runs through all
    // three arrays.
    const FPRatingScale* scales[] = {&GetTaskAggroScale(), &GetTaskLossesScale(), &GetTaskAmmoScale(),
                                     &GetTaskBasicsScale(), &GetTaskFuelScale()};
    const CPodFloat saved[] = {task->GetAggro(), task->GetLosses(), task->GetAmmoLevel(), task->GetBasicsLevel(),
                               task->GetFuelLevel()};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved[i], scales[i]->GetBandMidpoint(scales[i]->FindBand(levels[i])));
        // Proves that the chosen levels were not midpoints already, in which case the check above
        // would pass without Apply changing anything.
        EXPECT_NE(saved[i], levels[i]) << "the level itself was kept";
    }
}

TEST_F(TaskDataValuesTest, ASmallRadiusIsRaisedAndTheSavedFrontageNeverOverflows)
{
    ASSERT_NE(task, nullptr);
    struct Case
    {
        std::int32_t typed;
        std::int32_t shown;
    };
    // A radius that is no number reads as 0.
    const Case cases[] = {{150, 200}, {0, 200}, {-40, 200}, {200, 200}, {201, 201}, {5000, 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(TaskDataValues::RaiseRadius(c.typed), c.shown) << c.typed;

    TaskDataValues values = TaskDataValues::Load(*task, start);
    // Apply raises the radius by itself, without RaiseRadius being called first: 150 becomes 200,
    // saved as 400.
    values.radius = 150;
    values.Apply(*task, start);
    EXPECT_EQ(task->GetFrontage(), 400);
    // Twice this value does not fit in 32 signed bits. The test asks only for a positive result
    // that is the same for both measures, not for an exact limit.
    values.radius = INT32_MAX;
    values.Apply(*task, start);
    EXPECT_GT(task->GetFrontage(), 0);
    EXPECT_EQ(task->GetFrontage(), task->GetDepth());
}

TEST_F(TaskDataValuesTest, OnlyASecureCrossingKeepsTheBridgeFlag)
{
    // No task is loaded: the type rule works on the values alone.
    TaskDataValues values;
    values.taskType = TaskType::kSecureCrossing;
    values.rebuildBridge = true;
    values.OnTypeChanged(TaskType::kSecureCrossing);
    EXPECT_TRUE(values.rebuildBridge);
    values.OnTypeChanged(TaskType::kDefend);
    EXPECT_FALSE(values.rebuildBridge);
    EXPECT_EQ(values.taskType, TaskType::kDefend);
    values.OnTypeChanged(TaskType::kSecureCrossing);
    EXPECT_FALSE(values.rebuildBridge) << "coming back does not restore it";
}
