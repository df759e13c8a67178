// The terrain-cost search remembers, per search, what a step into each cell
// costs under threat and avoidance. The memo is kept on the thread from one
// search to the next: each search must read its own step costs, never those
// another search (other avoidance, other threat, another map) left there.

#include "intel/FPRouteInput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/RouteTestSupport.h"
#include "map/MapMovementTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{
class StepMemoContext final : public SearchExpandContext<MapAStarSearchState>
{
public:
    void AddState(const MapAStarSearchState& state) override { added.push_back(state); }
    std::vector<MapAStarSearchState> added;
};

// One search's ground: a random table (some cells closed), a random threat
// grid and a random avoidance grid (some cells closed by it).
struct StepMemoGround
{
    StepMemoGround(std::int32_t columns, std::int32_t rows, std::mt19937& random)
        : table(RouteMap::kWheeled), avoidance(columns, rows, 100)
    {
        const std::uint8_t values[] = {0, 40, 100, 100, 100, 120, 200};
        bytes.resize(static_cast<std::size_t>(columns * rows));
        for (std::uint8_t& byte : bytes)
            byte = values[random() % std::size(values)];
        // The search's ends stay open.
        bytes[0] = 100;
        bytes[static_cast<std::size_t>(columns + 1)] = 100;
        EXPECT_TRUE(table.SetData(bytes.data(), columns, rows, 100));
        threat.resize(static_cast<std::size_t>(columns * rows));
        for (std::uint16_t& value : threat)
            value = random() % 3 == 0 ? static_cast<std::uint16_t>(random() % 40) : 0;
        for (std::int32_t row = 0; row < rows; ++row)
            for (std::int32_t column = 0; column < columns; ++column)
                avoidance.SetValue(column, row, random() % 4 == 0 ? static_cast<std::int32_t>(random() % 101) : 0);
    }

    FPRouteInput Request(RouteMap& map, std::int32_t columns) const
    {
        FPRouteInput request = map.MakeRequest(CellCentre(0, 0), CellCentre(1, 1), &table);
        request.SetThreatGrid(threat).SetThreatGridWidth(columns).SetThreatGridCellSize(100);
        request.SetAvoidanceGrid(&avoidance);
        return request;
    }

    std::vector<std::uint8_t> bytes;
    MapMovementTable table;
    std::vector<std::uint16_t> threat;
    RouteAvoidanceGrid avoidance;
};

// Every cell expanded once, on an emptied cost grid: each neighbour opened
// must cost what the step cost worked out afresh says, and a neighbour the
// step cannot enter must not be opened.
void ExpectExpansionsAtFreshStepCosts(const MapAStarSearchParams& params, MapSearchCostGrid& grid)
{
    const std::int32_t columns = params.GetColumnCount();
    const std::int32_t rows = params.GetRowCount();
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            grid.Reset(columns, rows, 100);
            const MapAStarSearchState node{PackCell(column, row), 1000, 0};
            StepMemoContext context;
            params.Expand(node, context);
            std::vector<MapAStarSearchState> expected;
            for (const auto& offset : kMapAStarNeighbourOffsets) {
                const std::int32_t next = PackCell(column + offset[0], row + offset[1]);
                if (!grid.IsInside(column + offset[0], row + offset[1]))
                    continue;
                std::int32_t distance = 0;
                std::int32_t cost = 0;
                if (params.GetStepCost(node.cell, next, distance, cost))
                    expected.push_back({next, node.cost + cost, 0});
            }
            ASSERT_EQ(context.added.size(), expected.size()) << column << "," << row;
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_EQ(context.added[k].cell, expected[k].cell) << column << "," << row;
                ASSERT_EQ(context.added[k].cost, expected[k].cost) << column << "," << row;
            }
        }
}

TEST(MapAStarSearchParamsTest, EachSearchReadsItsOwnStepCostsWhateverTheSearchBeforeLeft)
{
    constexpr std::int32_t kColumns = 13;
    constexpr std::int32_t kRows = 9;
    std::mt19937 random(114);
    RouteMap map(kColumns, kRows);
    const StepMemoGround first(kColumns, kRows, random);
    const StepMemoGround second(kColumns, kRows, random);
    MapSearchCostGrid firstGrid;
    MapSearchCostGrid secondGrid;
    MapAStarSearchParams firstSearch(map.Table(), first.Request(map, kColumns), firstGrid);
    MapAStarSearchParams secondSearch(map.Table(), second.Request(map, kColumns), secondGrid);
    MapAStarSearchState start;

    ASSERT_TRUE(firstSearch.Init(start));
    {
        SCOPED_TRACE("the first search");
        ExpectExpansionsAtFreshStepCosts(firstSearch, firstGrid);
    }
    // The second search begins over the first one's memo.
    ASSERT_TRUE(secondSearch.Init(start));
    {
        SCOPED_TRACE("the second search, other ground");
        ExpectExpansionsAtFreshStepCosts(secondSearch, secondGrid);
    }
    // Taken up again after the second one wrote over its entries.
    {
        SCOPED_TRACE("the first search again");
        ExpectExpansionsAtFreshStepCosts(firstSearch, firstGrid);
    }
    // The same ground searched anew, its avoidance changed meanwhile.
    StepMemoGround changed(kColumns, kRows, random);
    MapSearchCostGrid changedGrid;
    MapAStarSearchParams before(map.Table(), changed.Request(map, kColumns), changedGrid);
    ASSERT_TRUE(before.Init(start));
    ExpectExpansionsAtFreshStepCosts(before, changedGrid);
    changed.avoidance.Clear();
    changed.avoidance.AddRoute({CellCentre(6, 4)}, 400, 90);
    MapAStarSearchParams after(map.Table(), changed.Request(map, kColumns), changedGrid);
    ASSERT_TRUE(after.Init(start));
    {
        SCOPED_TRACE("the avoidance changed between searches");
        ExpectExpansionsAtFreshStepCosts(after, changedGrid);
    }

    // A search over a smaller map, then the first size again.
    constexpr std::int32_t kSmallColumns = 5;
    constexpr std::int32_t kSmallRows = 4;
    RouteMap small(kSmallColumns, kSmallRows);
    const StepMemoGround smallGround(kSmallColumns, kSmallRows, random);
    MapSearchCostGrid smallGrid;
    MapAStarSearchParams smallSearch(small.Table(), smallGround.Request(small, kSmallColumns), smallGrid);
    ASSERT_TRUE(smallSearch.Init(start));
    {
        SCOPED_TRACE("a smaller map");
        ExpectExpansionsAtFreshStepCosts(smallSearch, smallGrid);
    }
    {
        SCOPED_TRACE("the second search after the memo was resized");
        ExpectExpansionsAtFreshStepCosts(secondSearch, secondGrid);
    }
}

// The attack planner holds a share while it searches for its candidates,
// stamping each one's assault into the avoidance between the searches. A
// search that takes over the last one's step costs must still read its own
// wherever the avoidance has changed, and a search over other threat, or
// over avoidance cleared and stamped anew, must take none of them.
TEST(MapAStarSearchParamsTest, ASearchTakingOverTheLastOnesStepCostsReadsItsOwnWhereTheyDiffer)
{
    constexpr std::int32_t kColumns = 17;
    constexpr std::int32_t kRows = 11;
    std::mt19937 random(143);
    RouteMap map(kColumns, kRows);
    StepMemoGround ground(kColumns, kRows, random);
    const StepMemoGround other(kColumns, kRows, random);
    MapSearchCostGrid grid;
    MapAStarSearchState start;
    const MapAStarStepMemoShare share;
    const auto searchAgain = [&](const char* what, const FPRouteInput& request) {
        SCOPED_TRACE(what);
        MapAStarSearchParams search(map.Table(), request, grid);
        ASSERT_TRUE(search.Init(start));
        ExpectExpansionsAtFreshStepCosts(search, grid);
    };
    searchAgain("the first search", ground.Request(map, kColumns));
    ground.avoidance.AddRoute({CellCentre(8, 5), CellCentre(9, 6)}, 300, 95);
    searchAgain("discs stamped since", ground.Request(map, kColumns));
    ground.avoidance.SetValue(16, 0, 100);
    ground.avoidance.SetValue(0, 10, 0);
    searchAgain("single cells set since, in the corners", ground.Request(map, kColumns));
    // A disc whose cells all hold more already changes nothing.
    ground.avoidance.AddRoute({CellCentre(8, 5)}, 100, 1);
    searchAgain("nothing changed since", ground.Request(map, kColumns));
    FPRouteInput otherThreat = ground.Request(map, kColumns);
    otherThreat.SetThreatGrid(other.threat);
    searchAgain("other threat over the same avoidance", otherThreat);
    searchAgain("the first threat again", ground.Request(map, kColumns));
    ground.avoidance.Clear();
    ground.avoidance.AddRoute({CellCentre(3, 3)}, 500, 80);
    searchAgain("the avoidance cleared and stamped anew", ground.Request(map, kColumns));
}
} // namespace
