// The task cycle round nightfall: the running missions' pace looked at again
// a minute before sunset, and tasks looked at sooner at dusk and in the dark.

#include "PlanningSideWorld.h"
#include "RandomStateKept.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/TaskCycleTiming.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
class TaskCycleTimingTest : public PlanningSideWorld
{
protected:
    TaskCycleTimingTest()
    {
        // Sun from 07:00 to 19:00 every day.
        region = Add<ScenWeatherRegion>();
        CPodVector<ScenDailyWeather> days(5);
        for (ScenDailyWeather& day : days)
            day.SetSunHours(7, 19);
        region->SetDays(days);
        region->ApplySunHours();
        fixture.scenario->GetWeatherRegions().emplace_back(region);
        fixture.scenario->GetWeatherRegion() = region;
        SetHour(12, 0);
        fixture.scenario->SetEndTime(In(3 * 1440));
        own->SetOnMapForceGroup(command);
        plan = Mission(hq, TaskType::kMove, Centre(16, 5));
        task = plan->GetMissionTask();
        hq->SetTask(task);
    }

    // A time of the game's second day.
    void SetHour(std::int32_t hour, std::int32_t minute)
    {
        const std::uint32_t start = fixture.scenario->GetStartTime().GetMinutes();
        const std::uint32_t midnight = start - start % 1440 + 1440;
        fixture.scenario->SetCurrentTime(
            FPDateTime::FromMinutes(midnight + static_cast<std::uint32_t>(hour * 60 + minute)));
        region->SetCurrentWeather(fixture.scenario->GetCurrentTime());
    }

    RandomStateKept randomState;
    ScenWeatherRegion* region = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

TEST_F(TaskCycleTimingTest, TheReassessmentComesSoonerAtDuskAndInTheDark)
{
    struct Case
    {
        const char* name;
        std::int32_t hour;
        std::int32_t pace;
        std::int32_t dueIn;
        bool sooner;
    };
    const std::vector<Case> cases = {
        {"by day", 12, 2, 120, false},
        {"in the dark, due in two hours", 23, 2, 120, true},
        {"in the dark, due within the half hour", 23, 2, 20, false},
        {"in the dark at no pace", 23, 0, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHour(c.hour, 0);
        task->SetRestLevel(c.pace);
        ScenReassessTaskEvent* pending = ScenReassessTaskEvent::FindFor(*hq);
        if (pending == nullptr)
            pending = ScenReassessTaskEvent::Post(*hq, In(c.dueIn));
        ASSERT_NE(pending, nullptr);
        pending->Reschedule(In(c.dueIn));
        HastenReassessmentInDarkness(*hq, *task);
        EXPECT_EQ(pending->GetTime() < In(c.dueIn), c.sooner);
    }
}

// A minute before sunset the top headquarters works the pace of its running
// missions out again and replans when one changed; at another minute, or
// with nothing changed, it goes on.
TEST_F(TaskCycleTimingTest, AMinuteBeforeSunsetANewPaceReplans)
{
    plan->GetBossTask()->SetRestLevel(1);
    task->SetRestLevel(2);
    const FPDateTime sunset = region->GetSunsetTime(fixture.scenario->GetCurrentTime());
    std::int32_t result = -1;

    fixture.scenario->SetCurrentTime(sunset - FPDuration(2));
    EXPECT_FALSE(RetimeAtSunsetIfDue(*hq, result));
    EXPECT_EQ(task->GetRestLevel(), 2);

    fixture.scenario->SetCurrentTime(sunset - FPDuration(1));
    EXPECT_TRUE(RetimeAtSunsetIfDue(*hq, result));
    EXPECT_EQ(task->GetRestLevel(), 1);
    EXPECT_NE(result, -1) << "the replan's answer";

    EXPECT_FALSE(RetimeAtSunsetIfDue(*hq, result)) << "the same pace again";
}

// Below the top: a headquarters retimes at sunset only while a current
// mission of the top's plan is its own; the minute is looked at first, the
// missions only at that minute, and both still decide.
TEST_F(TaskCycleTimingTest, BelowTheTopOnlyTheTopPlansSubjectsRetimeAtSunset)
{
    // A headquarters of its own plan with a running mission whose pace a
    // retiming changes, as the top's above.
    const auto headquarters = [this](const char* name, std::int32_t row) {
        ScenRealForce* unit = AddUnit(own, Centre(5, row));
        unit->SetName(name);
        auto* unitPlan = Add<ScenOpPlan>();
        unitPlan->SetHQ(unit);
        unit->SetOpPlan(unitPlan);
        ScenMissionPlan* mission = Mission(unit, TaskType::kMove, Centre(14, row));
        hq->GetOpPlan()->RemoveMissionPlan(mission);
        unitPlan->AddMissionPlan(mission);
        mission->GetBossTask()->SetRestLevel(1);
        mission->GetMissionTask()->SetRestLevel(2);
        unit->SetTask(mission->GetMissionTask());
        return std::pair{unit, mission};
    };
    const auto [subject, subjectMission] = headquarters("Subject HQ", 3);
    const auto [bystander, bystanderMission] = headquarters("Bystander HQ", 7);
    // The top's current mission given to the first; the second's is done.
    Mission(subject, TaskType::kMove, Centre(14, 3));
    Mission(bystander, TaskType::kMove, Centre(14, 7), ScenMissionPlan::kStatusCompleted);
    const FPDateTime sunset = region->GetSunsetTime(fixture.scenario->GetCurrentTime());
    std::int32_t result = -1;

    fixture.scenario->SetCurrentTime(sunset - FPDuration(2));
    EXPECT_FALSE(RetimeAtSunsetIfDue(*subject, result));
    EXPECT_EQ(subjectMission->GetMissionTask()->GetRestLevel(), 2);

    fixture.scenario->SetCurrentTime(sunset - FPDuration(1));
    EXPECT_FALSE(RetimeAtSunsetIfDue(*bystander, result)) << "no current mission of the top's is its own";
    EXPECT_EQ(bystanderMission->GetMissionTask()->GetRestLevel(), 2);
    EXPECT_TRUE(RetimeAtSunsetIfDue(*subject, result));
    EXPECT_EQ(subjectMission->GetMissionTask()->GetRestLevel(), 1);
}
} // namespace
