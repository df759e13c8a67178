#include "intel/MapSharedRouteSearch.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/RouteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A ground of mixed going with threat, control and passable cells drawn
// from a fixed seed: the values run from 10 to `highest`, a tenth of the
// cells cannot be entered, and patches carry threat and enemy control.
struct SharedSearchGround
{
    SharedSearchGround(std::int32_t columns, std::int32_t rows, unsigned seed, int highest)
        : map(columns, rows), table(1), width(columns), height(rows)
    {
        std::mt19937 draw(seed);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(columns * rows));
        threat.assign(bytes.size(), 0);
        control.assign(bytes.size(), 0);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const int roll = static_cast<int>(draw() % 100);
            bytes[i] = roll < 10 ? 0 : static_cast<std::uint8_t>(10 + draw() % static_cast<unsigned>(highest - 9));
        }
        for (int patch = 0; patch < 6; ++patch) {
            const std::int32_t c0 = static_cast<std::int32_t>(draw() % static_cast<unsigned>(columns));
            const std::int32_t r0 = static_cast<std::int32_t>(draw() % static_cast<unsigned>(rows));
            const auto value = static_cast<std::uint16_t>(1 + draw() % 40);
            for (std::int32_t r = r0; r < std::min(rows, r0 + 4); ++r)
                for (std::int32_t c = c0; c < std::min(columns, c0 + 5); ++c) {
                    threat[static_cast<std::size_t>(r * columns + c)] = value;
                    control[static_cast<std::size_t>(r * columns + c)] = patch % 2 == 0 ? 3 : 2;
                }
        }
        EXPECT_TRUE(table.SetData(bytes.data(), columns, rows, 100));
    }

    // A supply-like request: threat and control weighed, own strength 3.
    FPRouteInput Request(const Point& from, const Point& to)
    {
        FPRouteInput request = map.MakeRequest(from, to, &table);
        request.SetThreatGrid(threat).SetThreatGridWidth(width).SetThreatGridCellSize(100);
        request.SetControlGrid(control).SetControlGridWidth(width).SetControlGridCellSize(100);
        request.SetControlThreatValue(8).SetOwnStrength(3);
        return request;
    }

    RouteMap map;
    MapMovementTable table;
    std::vector<std::uint16_t> threat;
    std::vector<std::uint8_t> control;
    std::int32_t width;
    std::int32_t height;
};

// The routes found together and one by one, compared request by request.
std::int64_t ExpectSharedMatchesAlone(MapTerrainTable& terrain, const std::vector<FPRouteInput>& requests)
{
    std::vector<FPRouteOutput> shared(requests.size());
    std::vector<bool> found;
    MapSharedRouteSearch search(terrain);
    search.FindRoutes(requests, shared, found);
    EXPECT_EQ(found.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        FPRouteOutput alone;
        const bool aloneFound = MapRouteFinder(terrain).FindRoute(MapRouteFinder::kModeAStar, requests[i], alone);
        EXPECT_EQ(found[i], aloneFound);
        ExpectSameRoute(shared[i], alone);
    }
    return search.GetSharedLegCount();
}

// Every pair of a few starts and many goals, each way round.
std::vector<FPRouteInput> AllPairs(SharedSearchGround& ground, const std::vector<Point>& starts,
                                   const std::vector<Point>& goals)
{
    std::vector<FPRouteInput> requests;
    for (const Point& start : starts)
        for (const Point& goal : goals) {
            requests.push_back(ground.Request(start, goal));
            requests.push_back(ground.Request(goal, start));
        }
    return requests;
}

TEST(MapSharedRouteSearchTest, RoutesFromSharedStartsAreThoseOfTheSearchAloneOnMixedGround)
{
    struct Case
    {
        const char* name;
        unsigned seed;
        int highest;
    };
    // Going up to 100 keeps every step dear enough for the shared costs;
    // going up to 250 (a fast road) does not, and the searches run alone.
    const Case cases[] = {{"slow going", 7, 100}, {"slow going, another draw", 11, 100}, {"fast roads", 7, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedSearchGround ground(40, 30, c.seed, c.highest);
        std::vector<Point> starts;
        std::vector<Point> goals;
        std::mt19937 draw(c.seed + 1);
        for (int i = 0; i < 3; ++i)
            starts.push_back(CellCentre(static_cast<std::int32_t>(draw() % 40), static_cast<std::int32_t>(draw() % 30)));
        for (int i = 0; i < 14; ++i)
            goals.emplace_back(static_cast<std::int32_t>(draw() % 4000), static_cast<std::int32_t>(draw() % 3000));
        const std::int64_t shared = ExpectSharedMatchesAlone(ground.map.Table(), AllPairs(ground, starts, goals));
        if (c.highest <= 100) {
            EXPECT_GT(shared, 0);
        }
    }
}

TEST(MapSharedRouteSearchTest, FieldsThatStopNearTheirStartsShareTheGroundsStepCostsWithFarOnes)
{
    // A base's lines to the units near it: each field stops once its own
    // goals are reached, so the step costs of most cells are first asked by
    // a later field far across the map, or never.
    SharedSearchGround ground(60, 40, 5, 100);
    std::vector<FPRouteInput> requests;
    const Point corners[] = {CellCentre(3, 3), CellCentre(56, 36), CellCentre(55, 4), CellCentre(4, 35)};
    for (const Point& corner : corners)
        for (const Point& offset : {Point(250, 0), Point(-180, 220), Point(0, -300), Point(310, 290)})
            requests.push_back(ground.Request(corner, Point(std::clamp(corner.x + offset.x, 0, 5999),
                                                             std::clamp(corner.y + offset.y, 0, 3999))));
    // The last leaves the first corner for the far one: its field runs over
    // cells whose costs the near fields worked out and cells they never met.
    requests.push_back(ground.Request(corners[0], corners[1]));
    requests.push_back(ground.Request(corners[0], corners[2]));
    EXPECT_GT(ExpectSharedMatchesAlone(ground.map.Table(), requests), 0);
}

TEST(MapSharedRouteSearchTest, EvenGroundFullOfEquallyGoodRoutesGivesTheSearchAlonesChoice)
{
    // On open going every cell of a band has the same cost plus estimate:
    // which of those the lone search reaches before its goal decides the
    // route, so a trace that could turn on one is searched alone.
    TextTable even({std::string(30, '#'), std::string(30, '#'), std::string(30, '#'), std::string(30, '#'),
                    std::string(30, '#'), std::string(30, '#'), std::string(30, '#'), std::string(30, '#')});
    RouteMap map(30, 8);
    const std::vector<std::uint16_t> threat(30 * 8, 0);
    std::vector<FPRouteInput> requests;
    for (std::int32_t column = 0; column < 30; column += 3)
        for (std::int32_t row = 0; row < 8; row += 3) {
            FPRouteInput request = map.MakeRequest(CellCentre(1, 4), CellCentre(column, row), even.Get());
            request.SetThreatGrid(threat).SetThreatGridWidth(30).SetThreatGridCellSize(100);
            requests.push_back(request);
        }
    EXPECT_GT(ExpectSharedMatchesAlone(map.Table(), requests), 0);
}

TEST(MapSharedRouteSearchTest, LegsEndsAndFailuresAreThoseOfTheSearchAlone)
{
    // A wall that parts the east from the west, a goal on ground the table
    // cannot enter, a goal in the start's own cell, one the search reaches
    // from its more threatened end, and requests of three legs whose outer
    // legs run in a second table.
    TextTable foot({"##########..######",
                    "#4#####5##.#.#####",
                    "##3#####6#..######",
                    "#####2####.....###",
                    "##########.###.#.#",
                    "#######1##.#.#...#"});
    TextTable wheels({"##################",
                      "##################",
                      "##################",
                      "##################",
                      "##################",
                      "##################"},
                     5);
    RouteMap map(18, 6);
    const std::vector<std::uint16_t> threat = [] {
        std::vector<std::uint16_t> grid(18 * 6, 0);
        grid[2 * 18 + 4] = 20;
        grid[0] = 5;
        return grid;
    }();
    auto request = [&](const Point& from, const Point& to) {
        FPRouteInput made = map.MakeRequest(from, to, foot.Get());
        made.SetThreatGrid(threat).SetThreatGridWidth(18).SetThreatGridCellSize(100).SetOwnStrength(3);
        return made;
    };
    std::vector<FPRouteInput> requests;
    const Point start = CellCentre(0, 0);
    for (const Point& goal : {CellCentre(8, 5), CellCentre(12, 1), CellCentre(16, 5), CellCentre(10, 0),
                              Point(30, 80), CellCentre(4, 2), CellCentre(9, 3)})
        requests.push_back(request(start, goal));
    for (const Point& goal : {CellCentre(8, 5), CellCentre(3, 4)}) {
        FPRouteInput legs = request(start, goal);
        legs.SetFirstWaypoint(CellCentre(1, 1)).SetSecondWaypoint(CellCentre(goal.x / 100 - 1, goal.y / 100));
        legs.SetFirstLegTable(wheels.Get()).SetLastLegTable(wheels.Get());
        requests.push_back(legs);
    }
    EXPECT_GT(ExpectSharedMatchesAlone(map.Table(), requests), 0);

    // Outputs for fewer requests than asked: the rest are left out.
    std::vector<FPRouteOutput> shared(1);
    std::vector<bool> found;
    MapSharedRouteSearch(map.Table()).FindRoutes(std::vector<FPRouteInput>{requests[0], requests[0]}, shared, found);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_TRUE(found[0]);
    EXPECT_TRUE(shared[0].HasRoute());
}
} // namespace
