/*
 * Runs the hourly weather event chain through a scenario, its database and the event runner, from
 * start to save and reload. A test fills regions with numbered hours, starts or posts the chain,
 * then steps the clock with RunMinute. Each weather event that runs moves the regions to the hour
 * of the clock and leaves one successor waiting on the next full hour. Results are read back as a
 * region's current record and as the pending event times, counted in minutes from the 06:00
 * fixture start, so 60 means 07:00.
 */
#include "scenario/ScenTestSupport.h"

#include "events/ScenEventRunner.h"
#include "events/ScenWeatherEvent.h"
#include "events/ScenWeatherRegion.h"
#include "scenario/ScenVersions.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using W = ScenWeatherConditions;

class ScenWeatherEventTest : public ::testing::Test
{
protected:
    // Regions of the fixture scenario; each hour's wind strength names its
    // region, day and hour (region * 1000 + day * 100 + hour).
    ScenWeatherRegion* AddRegion(int number)
    {
        // The test does not delete the region: it is handed to the database first and then
        // referred to from the scenario's list.
        auto* region = new ScenWeatherRegion();
        fixture.database->AddObject(region);
        CPodVector<ScenDailyWeather> days(3);
        // For region 2, day 1, hour 5 this stores 2 * 1000 + 1 * 100 + 5 = 2105.
        for (int d = 0; d < 3; ++d)
            for (int h = 0; h < 24; ++h)
                days[static_cast<std::size_t>(d)].GetHour(h).windStrength = number * 1000 + d * 100 + h;
        region->SetDays(days);
        fixture.scenario->GetWeatherRegions().emplace_back(region);
        return region;
    }

    // Folds day and hour into one number, so 02:00 on day 1 gives 102, and gives -1 while no hour
    // is set. It does not go through GetCurrentWeather, because that call picks an hour on its
    // first read and would hide the unset state.
    static int CurrentRecord(const ScenWeatherRegion& region)
    {
        int day = -1;
        int hour = -1;
        region.GetCurrentDayAndHour(day, hour);
        return day < 0 ? -1 : day * 100 + hour;
    }

    // The weather events waiting on the list, by time.
    std::vector<std::uint32_t> PendingWeatherEvents() const
    {
        std::vector<std::uint32_t> times;
        for (std::int32_t id : fixture.scenario->GetEvents().GetObjectIDs()) {
            auto* event = dynamic_cast<ScenWeatherEvent*>(
                fixture.database->GetObject(ScenWeatherEvent::GetStaticClassID(), id));
            // The cast gives null for an id that is not a weather event, so other events on the
            // list are skipped. Times are unsigned: one before the start would show up as a huge
            // number, not a negative one.
            if (event != nullptr)
                times.push_back(event->GetTime().GetMinutes() - kScenTestStartMinutes);
        }
        return times;
    }

    // Moves the clock first and then runs ticks 1 to 42 of that minute with the time standing
    // still, so work due in the minute has had all its ticks on return.
    void RunMinute(std::int32_t minute)
    {
        fixture.scenario->SetCurrentTime(FPDateTime(kScenTestStartMinutes + minute));
        for (std::int32_t tick = 1; tick <= 42; ++tick)
            runner.RunTick(*fixture.scenario, tick, 42);
    }

    ScenTestScenario fixture;
    ScenEventRunner runner;
};

TEST_F(ScenWeatherEventTest, IsRegisteredAsAnEventOfTypeFifteen)
{
    const CPodClass* found = CPodClassRegistry::Get()->GetClass(ScenWeatherEvent::GetStaticClassID());
    // Stops the test if the class is missing, as the next check reads through the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetParentClassID(), ScenEvent::GetStaticClassID());
    EXPECT_EQ(ScenWeatherEvent().GetEventType(), 15);
}

TEST_F(ScenWeatherEventTest, StartGeneratesTheDaysAndPostsTheFirstEventOnTheNextHour)
{
    // The fixture starts at 06:00; this one at 06:30.
    fixture.scenario->SetStartTime(FPDateTime(kScenTestStartMinutes + 30));
    fixture.scenario->SetWeatherOption(ScenScenario::kBetterWeather);
    ScenWeatherRegion* first = AddRegion(1);
    ScenWeatherRegion* second = AddRegion(2);
    SeedRandom(12);
    // Read after seeding, so the difference below counts just the draws of StartWeather.
    const std::uint64_t before = GetRandomDrawCount();
    ScenWeatherEvent::StartWeather(*fixture.scenario);
    EXPECT_GT(GetRandomDrawCount(), before);
    EXPECT_EQ(CurrentRecord(*first), 6);
    EXPECT_EQ(CurrentRecord(*second), 6);
    // 06:30 goes up to the next full hour, 60, and not to 90, an hour after the start. Two regions
    // still share a single event.
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{60});

    // Until 07:00 the weather stays on hour 6.
    for (std::int32_t minute = 30; minute < 60; ++minute)
        RunMinute(minute);
    EXPECT_EQ(CurrentRecord(*first), 6);
    // The waiting event falls due in this minute, moves both regions and posts its successor for
    // 08:00.
    RunMinute(60);
    EXPECT_EQ(CurrentRecord(*first), 7);
    EXPECT_EQ(CurrentRecord(*second), 7);
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{120});
}

TEST_F(ScenWeatherEventTest, TheChainRunsHourByHourAndDrawsNothing)
{
    ScenWeatherRegion* region = AddRegion(1);
    // Posting the event directly, without StartWeather, leaves the days ungenerated, so the
    // numbered wind strengths survive for the last check.
    ScenWeatherEvent::Post(*fixture.scenario, *fixture.database, FPDateTime(kScenTestStartMinutes + 60));
    const std::uint64_t draws = GetRandomDrawCount();
    for (std::int32_t minute = 0; minute <= 20 * 60; ++minute)
        RunMinute(minute);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(CurrentRecord(*region), 102); // 02:00 of the second day
    // The event of minute 1200 has run and posted the next one an hour on, at 1260.
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{21 * 60});
    W current;
    region->GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 1102);
}

TEST_F(ScenWeatherEventTest, AnEventBeforeTheStartSetsTheStartsWeather)
{
    ScenWeatherRegion* region = AddRegion(1);
    // Due at 04:00, two hours before the start at 06:00.
    ScenWeatherEvent::Post(*fixture.scenario, *fixture.database, FPDateTime(kScenTestStartMinutes - 120));
    RunMinute(0);
    // The late event takes the hour of the clock, 6, and not its own due hour, 4. Its successor is
    // likewise counted from the clock, so nothing is left waiting at 05:00 or 06:00.
    EXPECT_EQ(CurrentRecord(*region), 6);
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{60});
}

TEST_F(ScenWeatherEventTest, ASavedGameKeepsTheChainAndTheRegions)
{
    fixture.scenario->SetWeatherOption(ScenScenario::kWorseWeather);
    ScenWeatherRegion* region = AddRegion(1);
    // The percent sign has to come back as plain text, which it would not if the name were used as
    // a format string on the way.
    region->SetName("Caen %s");
    SeedRandom(3);
    ScenWeatherEvent::StartWeather(*fixture.scenario);
    for (std::int32_t minute = 0; minute <= 150; ++minute)
        RunMinute(minute);
    W before;
    region->GetCurrentWeather(before);
    const std::int32_t moonPhase = region->GetCurrentMoonPhase();
    // Copied out before the reopen, since the later checks fetch the region anew from the scenario
    // and no longer use this pointer.
    const CPodVector<ScenDailyWeather> days = region->GetDays();

    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    ASSERT_EQ(fixture.scenario->GetWeatherRegions().GetSize(), 1);
    ScenWeatherRegion* loaded = fixture.scenario->GetWeatherRegions()[0].Get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "Caen %s");
    EXPECT_EQ(loaded->GetCurrentMoonPhase(), moonPhase);
    ASSERT_EQ(loaded->GetDayCount(), 3);
    for (std::size_t d = 0; d < 3; ++d)
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(loaded->GetDays()[d].GetHour(h), days[d].GetHour(h)) << d << ":" << h;
    // No hour is stored: the first read takes the current time's (08:30).
    EXPECT_EQ(CurrentRecord(*loaded), -1);
    W after;
    loaded->GetCurrentWeather(after);
    EXPECT_EQ(after, before);
    // The waiting event came back from the file with its due time, 09:00. Nothing here posts it
    // again.
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{180});
    // Jumping from minute 150 to 180 loses nothing, because the waiting event is due at 180
    // itself.
    RunMinute(180);
    EXPECT_EQ(CurrentRecord(*loaded), 9);
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{240});
}

TEST_F(ScenWeatherEventTest, OlderFilesGetSunStatesAndRepairedRangesOnLoad)
{
    ScenWeatherRegion* region = AddRegion(1);
    CPodVector<ScenDailyWeather> days = region->GetDays();
    // Moves the sun hours but leaves the hour records as a new day has them, so hour 7 still says
    // High. That disagreement shows whether the loader worked the states out again or kept the
    // stored ones.
    days[0].SetSunHours(8, 18);
    // A minimum above the maximum, which the repair on load lowers from 22 to 15.
    days[1].SetTemperatures(22, 15);
    region->SetDays(days);
    struct Case
    {
        std::int32_t version;
        std::int32_t sunAtSeven; // sunrise 8: hour 7 is Dawn
        std::int32_t minimum;
    };
    // The versions sit on either side of two limits. Before sun states were stored they are worked
    // out from the sun hours and the range is repaired; between the limits just the range is
    // repaired; from the second limit on both stay as written.
    const Case cases[] = {
        {ScenVersions::kScenVersionWeatherSunStates - 1, W::kSunDawn, 15},
        {ScenVersions::kScenVersionWeatherHours - 1, W::kSunHigh, 15},
        {ScenVersions::kScenVersionWeatherHours, W::kSunHigh, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A new scenario for each version, so that nothing loaded in one case reaches the next.
        ScenTestScenario reopened;
        auto* copy = new ScenWeatherRegion();
        reopened.database->AddObject(copy);
        copy->SetDays(days);
        reopened.scenario->GetWeatherRegions().emplace_back(copy);
        ScenTestFile file;
        ASSERT_TRUE(reopened.WriteAndReopen(file.GetPath(), c.version));
        ScenWeatherRegion* loaded = reopened.scenario->GetWeatherRegions()[0].Get();
        ASSERT_NE(loaded, nullptr);
        // Sun states stored from version 111 keep the values they were
        // written with (a new day's, for sunrise 6).
        EXPECT_EQ(loaded->GetDays()[0].GetHour(7).sunState, c.sunAtSeven);
        EXPECT_EQ(loaded->GetDays()[1].GetMinTemperature(), c.minimum);
        EXPECT_EQ(loaded->GetDays()[1].GetMaxTemperature(), 15);
    }
}

TEST_F(ScenWeatherEventTest, WithoutRegionsTheChainStillRenews)
{
    ScenWeatherEvent::StartWeather(*fixture.scenario);
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{60});
    for (std::int32_t minute = 0; minute <= 180; ++minute)
        RunMinute(minute);
    // The events of 60, 120 and 180 have run with no region to move, and each still posted the
    // next.
    EXPECT_EQ(PendingWeatherEvents(), std::vector<std::uint32_t>{240});
}
} // namespace
