// Units that run dry in the sample game: the tank company asks its base for
// fuel; the supply base, which has nobody to ask, halts to refuel and fills
// up from its depot once supply has reached it, taking all the depot holds
// when that is less than it needs, so that the tank company's call stays
// standing at its base. The game and its replay see the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "intel/UnitActionHistory.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kTankCompany = "1st Tank Company";
constexpr const char* kSupplyBase = "Brigade Supply Base";
// The minute both run dry.
constexpr std::int32_t kDryMinute = 30;
constexpr CPodFloat kLowFuel = CPodFloat::FromRaw(410); // 0.1
constexpr std::int32_t kActionResupplyRequested = 21;

bool HasRequestQueued(ScenRealForce& unit)
{
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
        if (dynamic_cast<const ScenResupplyRequestEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

bool HasAsked(const ScenRealForce& unit)
{
    const UnitActionHistory& history = unit.GetActionHistory();
    for (std::int32_t i = 0; i < history.GetCount(); ++i)
        if (history.GetEntry(i).code == kActionResupplyRequested)
            return true;
    return false;
}

// The first minute of each thing seen, per pass; -1 when never.
struct FuelStory
{
    std::int32_t tankAsked = -1;
    std::int32_t tankHalted = -1;
    std::int32_t tankRefuelled = -1;
    std::int32_t baseAsked = -1;
    std::int32_t baseHalted = -1;
    std::int32_t baseRefuelled = -1;
    std::int32_t baseDepotAfter = -1;
    // The tank company's call for fuel still held by its base at the end.
    bool tankCallStanding = false;
    bool operator==(const FuelStory&) const = default;
};

void Seen(std::int32_t& first, std::int32_t minute, bool now)
{
    if (first < 0 && now)
        first = minute;
}

class HeadlessFuelHaltTest : public HeadlessSampleTest
{
};

TEST_F(HeadlessFuelHaltTest, AUnitAsksForFuelABaseHaltsAndRefuelsFromAllItsDepotHoldsAndTheReplayAgrees)
{
    // The defenders stand where the scenario puts them: the tank company's march over the
    // bridge is the story, not the fight the defenders' missions at the river
    // would give it there.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 4 holds it.
    settings.seed = 4;
    // The base has its fuel again by 09:00, and the supply of the day is
    // in: four and a half hours, to 09:30, see the whole story, first
    // minutes and all.
    settings.minutes = 4 * 60 + 30;
    // The tank company on the move; the base told to stay where it is, so
    // that it is reassessed.
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "1st Tank Company", "task": "Move", "waypoints": [[2500, 4000], [4650, 4000], [5600, 3950]]},
              {"unit": "Brigade Supply Base", "task": "Defend", "waypoints": [[300, 4000]]}]})",
        "plan.json");
    std::vector<FuelStory> passes;
    std::int32_t previous = 0;
    // Runs alike in the game and its replay.
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        ScenRealForce* tank = HeadlessSampleFindUnit(*scenario.GetDatabase(), kTankCompany);
        ScenRealForce* base = HeadlessSampleFindUnit(*scenario.GetDatabase(), kSupplyBase);
        ASSERT_NE(tank, nullptr);
        ASSERT_NE(base, nullptr);
        const std::int32_t minute = (scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes();
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        FuelStory& story = passes.back();
        if (minute == kDryMinute) {
            tank->SetFuelQuantity(CPodFloat());
            base->SetFuelQuantity(CPodFloat());
            base->GetDepot().GetStock().SetFuel(0);
            return;
        }
        if (minute < kDryMinute)
            return;
        Seen(story.tankAsked, minute, HasAsked(*tank) && HasRequestQueued(*tank));
        Seen(story.tankHalted, minute, tank->IsRefueling());
        Seen(story.tankRefuelled, minute, !tank->IsLowOnFuel(kLowFuel));
        Seen(story.baseAsked, minute, HasAsked(*base));
        Seen(story.baseHalted, minute, base->IsRefueling());
        if (story.baseRefuelled < 0 && story.baseHalted >= 0 && !base->IsLowOnFuel(kLowFuel) &&
            !base->IsRefueling()) {
            story.baseRefuelled = minute;
            story.baseDepotAfter = base->GetDepot().GetStock().GetFuel();
        }
        story.tankCallStanding = tank->GetBase() == base && base->GetDepot().HasRequestFrom(tank);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(passes.size(), 2U);
    const FuelStory& live = passes[0];
    EXPECT_EQ(passes[1], live) << "the replay tells the same story";

    // The tank company asks its base and waits on the request without a
    // halt of its own.
    EXPECT_GT(live.tankAsked, kDryMinute);
    EXPECT_EQ(live.tankHalted, -1);

    // The base has nobody to ask: it halts to refuel, then fills up from
    // its own depot when the day's supply has stocked it. The day brings
    // the depot less fuel than the dry base needs, and the base takes all
    // of it: none is left for the tank company, whose call stays standing.
    EXPECT_EQ(live.baseAsked, -1);
    EXPECT_GT(live.baseHalted, kDryMinute);
    EXPECT_GT(live.baseRefuelled, live.baseHalted);
    EXPECT_EQ(live.baseDepotAfter, 0);
    EXPECT_EQ(live.tankRefuelled, -1);
    EXPECT_TRUE(live.tankCallStanding);
}
} // namespace
