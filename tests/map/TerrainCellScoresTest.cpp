/*
 * Checks how terrain cells are classed and scored from the layer codes they contain. Most cells
 * are built by one helper from a list of codes, then passed to the static functions of
 * TerrainCellScores. Several functions go through an ordered list and let the first code present
 * decide, so cells with two codes are used to pin down that order. Cells without a listed code get
 * a fallback value.
 */
#include "map/TerrainCellScores.h"

#include "map/TerrainCell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace
{
using Arrival = TerrainCellScores::Arrival;

// Gives each listed code the amount 100. Passing several codes makes a cell that carries all of
// them.
TerrainCell CellWith(std::initializer_list<std::int32_t> codes)
{
    TerrainCell cell;
    for (std::int32_t code : codes)
        cell.SetLayer(code, 100);
    return cell;
}

TEST(TerrainCellScoresTest, CoveringAndBuiltUpCodes)
{
    // These codes count both as cover and as built up, while those of the next loop give cover
    // without being built up.
    for (std::int32_t code : {17, 18, 19, 20, 21, 23}) {
        EXPECT_TRUE(TerrainCellScores::IsCovering(CellWith({code}))) << code;
        EXPECT_TRUE(TerrainCellScores::IsBuiltUp(CellWith({code}))) << code;
    }
    for (std::int32_t code : {12, 13, 15}) {
        EXPECT_TRUE(TerrainCellScores::IsCovering(CellWith({code}))) << code;
        EXPECT_FALSE(TerrainCellScores::IsBuiltUp(CellWith({code}))) << code;
    }
    // Heath, marsh, roads and water give no cover; a fort shares its bit with
    // "Fortifications".
    for (std::int32_t code : {3, 4, 5, 7, 10, 14, 42, 55})
        EXPECT_FALSE(TerrainCellScores::IsCovering(CellWith({code}))) << code;
    EXPECT_TRUE(TerrainCellScores::IsBuiltUp(CellWith({22})));
    // Even a third of a cell of woods counts.
    TerrainCell thin;
    thin.SetLayer(13, 20);
    EXPECT_TRUE(TerrainCellScores::IsCovering(thin));
}

TEST(TerrainCellScoresTest, WaterCourses)
{
    for (std::int32_t code : {8, 9, 10, 55, 56})
        EXPECT_TRUE(TerrainCellScores::IsWaterCourse(CellWith({code}))) << code;
    // Three codes share one cell, so a single call shows that none of them makes a water course.
    EXPECT_FALSE(TerrainCellScores::IsWaterCourse(CellWith({5, 59, 13})));
}

TEST(TerrainCellScoresTest, BridgesAndFerriesButNotCrossingPointsOrStrayNumbers)
{
    for (std::int32_t code : {46, 47, 48, 49, 53})
        EXPECT_TRUE(TerrainCellScores::HasBridgeOrFerry(CellWith({code}))) << code;
    for (std::int32_t code : {50, 43, 55, 10})
        EXPECT_FALSE(TerrainCellScores::HasBridgeOrFerry(CellWith({code}))) << code;
    EXPECT_FALSE(TerrainCellScores::HasBridgeOrFerry(TerrainCell()));
    // A cell read from a damaged file may carry a crossing number no code
    // gives: it is no bridge.
    for (std::uint32_t number : {7u, 15u}) {
        // Builds the cell from its raw value, since SetLayer goes by code. The crossing number
        // sits from bit 24 upward, so 7 becomes 0x07000000.
        const TerrainCell stray(number << 24, 0);
        // Confirms that the number landed in the right bits; otherwise the next check could pass
        // for the wrong reason.
        ASSERT_EQ(stray.GetCrossingNumber(), static_cast<std::int32_t>(number));
        EXPECT_FALSE(TerrainCellScores::HasBridgeOrFerry(stray)) << number;
    }
}

TEST(TerrainCellScoresTest, ArrivalDisruptionTables)
{
    // One code with the values expected from the three arrival tables, a, b and c matching Arrival
    // A, B and C.
    struct Case
    {
        std::int32_t code;
        CPodFloat a;
        CPodFloat b;
        CPodFloat c;
    };
    const Case cases[] = {
        {10, CPodFloat(0.1), CPodFloat(0.2), CPodFloat(0.2)},   {9, CPodFloat(0.1), CPodFloat(0.2), CPodFloat(0.2)},
        {17, CPodFloat(0.1), CPodFloat(0.6), CPodFloat(0.2)},   {13, CPodFloat(0.1), CPodFloat(0.6), CPodFloat(0.2)},
        {18, CPodFloat(0.05), CPodFloat(0.1), CPodFloat(0.1)},  {15, CPodFloat(0.03), CPodFloat(0.1), CPodFloat(0.06)},
        {5, CPodFloat(0.02), CPodFloat(0.2), CPodFloat(0.04)},  {21, CPodFloat(0.02), CPodFloat(0.1), CPodFloat(0.04)},
        {20, CPodFloat(0.02), CPodFloat(0.1), CPodFloat(0.04)}, {19, CPodFloat(0.02), CPodFloat(0.05), CPodFloat(0.04)},
        {12, CPodFloat(0.01), CPodFloat(0.05), CPodFloat(0.02)}, {3, CPodFloat(0.01), CPodFloat(0.2), CPodFloat(0.02)},
        {7, CPodFloat(0.01), CPodFloat(0.2), CPodFloat(0.02)},
        // Ground none of the tables names.
        {14, CPodFloat(0.005), CPodFloat(0.005), CPodFloat(0.005)},
        {42, CPodFloat(0.005), CPodFloat(0.005), CPodFloat(0.005)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TerrainCell cell = CellWith({c.code});
        EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::A, cell), c.a);
        EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::B, cell), c.b);
        EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::C, cell), c.c);
    }
    // A cell without any layer gets the same 0.005 as ground that the tables do not name.
    EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::A, TerrainCell()), CPodFloat(0.005));
}

TEST(TerrainCellScoresTest, ArrivalDisruptionTakesTheFirstCodeOfEachTablesOwnOrder)
{
    // Polder and a town: A and C test the town first, B tests polder first.
    const TerrainCell polderTown = CellWith({3, 18});
    // 0.05 and 0.1 are what code 18 gives alone in A and C, and 0.2 is what code 3 gives in B.
    // Summing the values or taking the largest would not match A.
    EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::A, polderTown), CPodFloat(0.05));
    EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::B, polderTown), CPodFloat(0.2));
    EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::C, polderTown), CPodFloat(0.1));
    // Woods on a river bank: B tests woods before water.
    const TerrainCell bank = CellWith({13, 10});
    // Woods alone give 0.6 in this table and the river 0.2.
    EXPECT_EQ(TerrainCellScores::GetArrivalDisruption(Arrival::B, bank), CPodFloat(0.6));
}

TEST(TerrainCellScoresTest, DeploymentTimeFactors)
{
    struct Case
    {
        std::int32_t code;
        CPodFloat factor;
    };
    const Case cases[] = {{17, CPodFloat(0.33)}, {18, CPodFloat(0.5)},  {19, CPodFloat(0.75)}, {20, CPodFloat(0.4)},
                          {21, CPodFloat(0.5)},  {23, CPodFloat(0.15)}, {13, CPodFloat(1.0)},  {42, CPodFloat(1.0)}};
    for (const Case& c : cases)
        EXPECT_EQ(TerrainCellScores::GetDeploymentTimeFactor(CellWith({c.code})), c.factor) << c.code;
    // The first of the list decides: a village with a fort prepares as a village.
    EXPECT_EQ(TerrainCellScores::GetDeploymentTimeFactor(CellWith({23, 19})), CPodFloat(0.75));
    EXPECT_EQ(TerrainCellScores::GetDeploymentTimeFactor(TerrainCell()), CPodFloat(1));
}

TEST(TerrainCellScoresTest, ScoreWeightsTakeTheFirstListedCode)
{
    // The last field is the flag that GetObstacleWeight reports besides its weight. It depends on
    // the code that decides the weight: code 17 alone sets it, but not when code 5 comes first.
    struct Case
    {
        const char* name;
        TerrainCell cell;
        CPodFloat builtUpWeight;
        CPodFloat obstacleWeight;
        bool countsAsBuiltUp;
    };
    const Case cases[] = {
        {"city", CellWith({17}), CPodFloat(5.0), CPodFloat(3.0), true},
        {"industrial", CellWith({21}), CPodFloat(4.5), CPodFloat(2.0), true},
        {"fort is not a town", CellWith({23}), CPodFloat(3.5), CPodFloat(3.0), false},
        {"marsh leads both lists", CellWith({5, 17}), CPodFloat(5.0), CPodFloat(5.0), false},
        {"woods in a village", CellWith({13, 19}), CPodFloat(4.0), CPodFloat(4.5), false},
        {"orchard", CellWith({15}), CPodFloat(2.5), CPodFloat(4.25), false},
        {"light woods", CellWith({12}), CPodFloat(2.0), CPodFloat(3.5), false},
        {"heath is not weighted", CellWith({14}), CPodFloat(), CPodFloat(), false},
        {"open ground", TerrainCell(), CPodFloat(), CPodFloat(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerrainCellScores::GetBuiltUpWeight(c.cell), c.builtUpWeight);
        // Starts as the opposite of the expected answer, so the check fails if the call leaves the
        // flag untouched.
        bool builtUp = !c.countsAsBuiltUp;
        EXPECT_EQ(TerrainCellScores::GetObstacleWeight(c.cell, builtUp), c.obstacleWeight);
        EXPECT_EQ(builtUp, c.countsAsBuiltUp);
    }
}

TEST(TerrainCellScoresTest, BestRoadOfTheCell)
{
    // Starts at a value that no road gives, to show that a cell without a road resets it to the
    // default as well as returning false.
    CPodFloat value(9);
    EXPECT_FALSE(TerrainCellScores::GetRoadValue(CellWith({13, 52}), value));
    EXPECT_EQ(value, CPodFloat());
    EXPECT_TRUE(TerrainCellScores::GetRoadValue(CellWith({45, 43}), value));
    // Code 45 alone gives 0.15, so the 0.35 comes from code 43: the better road wins even though
    // the other was set first.
    EXPECT_EQ(value, CPodFloat(0.35));
    EXPECT_TRUE(TerrainCellScores::GetRoadValue(CellWith({42}), value));
    EXPECT_EQ(value, CPodFloat(0.5));
    EXPECT_TRUE(TerrainCellScores::GetRoadValue(CellWith({44}), value));
    // Lower than the 0.5 left by the call before, which shows that the value is replaced and not
    // kept as a running maximum.
    EXPECT_EQ(value, CPodFloat(0.25));
    EXPECT_TRUE(TerrainCellScores::GetRoadValue(CellWith({45}), value));
    EXPECT_EQ(value, CPodFloat(0.15));
}
} // namespace
