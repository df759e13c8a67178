// The supply roads of a side's bases from its entry points, searched all
// together as the daily supply run searches them, are the very roads each
// search alone finds: checked hour by hour on the sample battle as it is
// played, twice in the first hour and a half on the sample set out four
// times over, where one entry point's roads lead to the bases of every copy,
// and on the sample set out sixteen times, where one entry point's field
// reaches across the whole map.

#include "HeadlessSampleTest.h"
#include "HeadlessSupplyRoadSearch.h"

#include "allocation/ScenBasesToSEPsAllocation.h"
#include "content/ContentBuilder.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodPtr.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyRouting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using HeadlessSupplyRoadsTest = HeadlessSampleTest;

struct RoadTally
{
    std::int32_t checks = 0;
    std::int32_t roads = 0;
    std::int32_t found = 0;
    // Roads whose search alone weighed a threat on the way (either sum).
    std::int32_t threatened = 0;
};

// One road as the search together and the search alone found it.
void CheckSupplyRoad(const HeadlessSupplyRoadSearch::Found& together, const HeadlessSupplyRoadSearch::Found& alone,
                     std::size_t i, RoadTally& tally)
{
    ++tally.roads;
    tally.found += alone.found ? 1 : 0;
    tally.threatened += alone.threatSum != 0 || alone.secondThreatSum != 0 ? 1 : 0;
    EXPECT_EQ(together.found, alone.found) << "road " << i;
    EXPECT_EQ(together.points, alone.points) << "road " << i;
    EXPECT_EQ(together.threatSum, alone.threatSum) << "road " << i;
    EXPECT_EQ(together.secondThreatSum, alone.secondThreatSum) << "road " << i;
    EXPECT_EQ(together.firstThreatPoint, alone.firstThreatPoint) << "road " << i;
    EXPECT_EQ(together.moveLength, alone.moveLength) << "road " << i;
}

// The roads of one search, together and alone, checked against each other.
void CheckSupplyRoads(const HeadlessSupplyRoadSearch& search, RoadTally& tally)
{
    ++tally.checks;
    for (const HeadlessSupplyRoadSearch::Side& side : search.sides) {
        ASSERT_EQ(side.answeredTogether, side.requests);
        for (std::size_t i = 0; i < side.roads.size(); ++i) {
            CheckSupplyRoad(side.roads[i].together, side.roads[i].alone, i, tally);
        }
    }
}

// Every base's road from every entry point of its side, as the bases-to-
// entry-points allocation asks for it, searched together and alone.
void CompareSupplyRoads(ScenScenario& scenario, RoadTally& tally)
{
    CheckSupplyRoads(HeadlessSearchSupplyRoads(scenario), tally);
}

// On the sample set out sixteen times, each side's first entry point's
// roads to every base of the side searched together (the one field from the
// point reaches across the whole map to the farthest copy's base), and the
// roads to its nearest and its farthest base searched alone: the field,
// taken bucket by bucket, gives both the very roads the search alone finds.
void CompareFirstEntryPointsRoads(ScenScenario& scenario, RoadTally& tally)
{
    ++tally.checks;
    for (const CPodIDPtr<ScenSide>& entry : scenario.GetSides()) {
        ScenSide* side = entry.Get();
        if (side == nullptr)
            continue;
        const ScenSupplyEntryPoint* point = nullptr;
        for (const CPodIDPtr<ScenSupplyEntryPoint>& pointEntry : side->GetEntryPoints())
            if (point == nullptr)
                point = pointEntry.Get();
        if (point == nullptr)
            continue;
        std::vector<CPodPtr<ScenRealForce>> bases;
        side->GetOnMapBases(bases);
        std::vector<FPRouteInput> requests;
        std::vector<std::int64_t> distances;
        for (const CPodPtr<ScenRealForce>& base : bases) {
            if (base.Get() == nullptr || base->GetLocation() == point->GetLocation())
                continue;
            const std::int32_t type = ScenBasesToSEPsAllocation::GetEntryMovementType(*point, base->GetMoveType());
            base->GetDepot().PrepareSupplyRoute(requests.emplace_back(), point->GetLocation(), base->GetLocation(),
                                                type, base->GetMoveType());
            distances.push_back(point->GetLocation().DistanceTo(base->GetLocation()));
        }
        ASSERT_GE(requests.size(), 2U);
        std::vector<FPRouteOutput> together(requests.size());
        std::vector<bool> found;
        RunSupplyPathSearches(requests, together, found);
        ASSERT_EQ(found.size(), requests.size());
        const auto nearest = static_cast<std::size_t>(
            std::min_element(distances.begin(), distances.end()) - distances.begin());
        const auto farthest = static_cast<std::size_t>(
            std::max_element(distances.begin(), distances.end()) - distances.begin());
        for (const std::size_t i : {nearest, farthest}) {
            FPRouteOutput alone;
            const bool aloneFound = RunSupplyPathSearch(requests[i], alone);
            CheckSupplyRoad(HeadlessSupplyRoadFound(found[i], together[i]), HeadlessSupplyRoadFound(aloneFound, alone),
                            i, tally);
        }
    }
}

// Plays the game, comparing the roads at every checkMinutes of the live
// pass, and replays it: the check changes nothing the replay would see.
RoadTally PlayComparingRoads(HeadlessGame::Settings settings, std::int32_t minutes, std::int32_t checkMinutes,
                             void (*compare)(ScenScenario&, RoadTally&) = CompareSupplyRoads)
{
    RoadTally tally;
    std::int32_t minute = 0;
    settings.minutes = minutes;
    settings.afterMinute = [&](ScenScenario& scenario) {
        ++minute;
        if (minute <= minutes && minute % checkMinutes == 0)
            compare(scenario, tally);
    };
    HeadlessGame::Summary summary;
    EXPECT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    return tally;
}

TEST_F(HeadlessSupplyRoadsTest, TheSampleBattlesSupplyRoadsSearchedTogetherAreThoseSearchedAlone)
{
    // The twelve-hour battle with both sides' plans (seed 1), shared with
    // the program's other tests of it, searches the roads at the end of each
    // of its first ten hours of play (HeadlessSampleTwelveHourBattle); the
    // search changes nothing the replay would see.
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(true);
    EXPECT_TRUE(battle.played) << battle.summary.error;
    EXPECT_TRUE(battle.summary.replayMatched);
    RoadTally tally;
    for (const HeadlessSupplyRoadSearch& search : battle.supplyRoadsByHour)
        CheckSupplyRoads(search, tally);
    EXPECT_EQ(tally.checks, 10);
    EXPECT_GT(tally.found, 0);
}

// The sample set out as many times over, built into the test's folder:
// its scenario, with the content root set to it.
std::filesystem::path BuildScaledSample(const std::filesystem::path& folder, int copies)
{
    const std::filesystem::path source = folder / ("sample-" + std::to_string(copies) + "x");
    const std::string command = std::string("\"") + TARVEX_CMAKE_COMMAND + "\" -DSOURCE=\"" + TARVEX_SAMPLE_SOURCE +
                                "\" -DTARGET=\"" + source.string() + "\" -DCOPIES=" + std::to_string(copies) +
                                " -P \"" + TARVEX_SCALED_SCRIPT + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const ContentBuilder::Outputs built = ContentBuilder::Build(source, folder / "content");
    FPContentFolders::SetContentRoot(folder / "content");
    return built.scenario;
}

TEST_F(HeadlessSupplyRoadsTest, TheSampleSetOutFourTimesHasTheSameRoadsTogetherAsAlone)
{
    settings.scenario = BuildScaledSample(temp.Path(), 4);
    // The sides have seen each other within the first half hour, so the
    // roads at both checks already run past threats; the fighting after
    // that, which costs a four-fold game most of its time, is checked hour
    // by hour on the sample battle itself.
    const RoadTally tally = PlayComparingRoads(settings, 90, 45);
    EXPECT_EQ(tally.checks, 2);
    // Each side's points and bases in all four copies: sixteen roads or more.
    EXPECT_GE(tally.roads, 2 * 16);
    EXPECT_GT(tally.found, 0);
    EXPECT_GT(tally.threatened, 0) << "no road met a threat";
}

TEST_F(HeadlessSupplyRoadsTest, TheSampleSetOutSixteenTimesHasTheSameNearAndFarRoadsTogetherAsAlone)
{
    settings.scenario = BuildScaledSample(temp.Path(), 16);
    const RoadTally tally = PlayComparingRoads(settings, 1, 1, CompareFirstEntryPointsRoads);
    EXPECT_EQ(tally.checks, 1);
    EXPECT_EQ(tally.roads, 2 * 2);
    EXPECT_EQ(tally.found, tally.roads);
}
} // namespace
