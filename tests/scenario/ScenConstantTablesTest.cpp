// The fixed tables the simulation reads: their entries by index, the rules
// that hold over whole rows, and the tutorial's Snow row.

#include "scenario/ScenConstantTables.h"

#include "foundation/FPPoint.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace
{
constexpr std::int32_t kWheeled = 5;
constexpr std::int32_t kFoot = 1;
} // namespace

TEST(ScenConstantTablesTest, TheSizeTablesReadTheirFirstAndLastEntries)
{
    struct Case
    {
        const char* table;
        CPodFloat (*read)(std::int32_t) noexcept;
        std::int32_t armyGroupRaw;
        std::int32_t sectionRaw;
    } const cases[] = {
        {"overload floor", ScenConstantTables::GetStaffOverloadFloor, 2048, 205},
        {"echelon cap", ScenConstantTables::GetEchelonFactorCap, 8192, 16384},
        {"depot stock", ScenConstantTables::GetDepotStandardStockLevel, 14 * 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.read(0).GetRaw(), c.armyGroupRaw);
        EXPECT_EQ(c.read(8).GetRaw(), c.sectionRaw);
    }
    // The raw values in between, not only the decimals, are what rules read.
    EXPECT_EQ(ScenConstantTables::GetStaffOverloadFloor(2).GetRaw(), 1352);
    EXPECT_EQ(ScenConstantTables::GetStaffOverloadFloor(4).GetRaw(), 819);
    EXPECT_EQ(ScenConstantTables::GetEchelonFactorCap(3).GetRaw(), 10240);
    // A damaged size reads the nearest entry instead of outside the table.
    EXPECT_EQ(ScenConstantTables::GetEchelonFactorCap(-3), ScenConstantTables::GetEchelonFactorCap(0));
    EXPECT_EQ(ScenConstantTables::GetStaffOverloadFloor(12), ScenConstantTables::GetStaffOverloadFloor(8));
}

TEST(ScenConstantTablesTest, EveryHitFacingRowSharesOutTheWholeChance)
{
    for (const auto& row : ScenConstantTables::kHitFacingChance) {
        std::int32_t sum = 0;
        for (const CPodFloat chance : row)
            sum += chance.GetRaw();
        EXPECT_EQ(sum, 4096);
    }
    std::int32_t closeSum = 0;
    for (const CPodFloat chance : ScenConstantTables::kCloseRangeHitFacingChance)
        closeSum += chance.GetRaw();
    EXPECT_EQ(closeSum, 4096);
    // From the front the front armour is struck most, from the rear the rear.
    EXPECT_EQ(ScenConstantTables::kHitFacingChance[0][0].GetRaw(), 3072);
    EXPECT_EQ(ScenConstantTables::kHitFacingChance[3][2].GetRaw(), 2048);
}

// The fire against vehicles and the defence's turn to a threat read these
// tables; before they did, each kept its own copy in raw fixed point. The
// raw values those copies held are pinned here, so that a change of a
// decimal in the table (or of how a decimal is rounded) shows as a failure
// here before it parts recorded games.
TEST(ScenConstantTablesTest, TheTablesTheRulesReadHoldTheRawValuesTheRulesPlayedWith)
{
    const std::int32_t hitFacing[4][3] = {
        {3072, 983, 41},
        {1024, 2867, 205},
        {1024, 2867, 205},
        {410, 1638, 2048},
    };
    for (std::size_t sector = 0; sector < 4; ++sector)
        for (std::size_t face = 0; face < 3; ++face)
            EXPECT_EQ(ScenConstantTables::kHitFacingChance[sector][face].GetRaw(), hitFacing[sector][face])
                << "sector " << sector << ", facing " << face;
    const std::int32_t closeRange[3] = {1434, 2048, 614};
    for (std::size_t face = 0; face < 3; ++face)
        EXPECT_EQ(ScenConstantTables::kCloseRangeHitFacingChance[face].GetRaw(), closeRange[face]) << "facing " << face;

    // Formations by row: same, neighbouring and opposite quarter.
    const std::int32_t facingChange[13][3] = {
        {0, 0, 0},    {0, 0, 0},    {0, 2458, 3686}, {0, 3686, 3686}, {0, 0, 0}, {0, 819, 3277}, {0, 2048, 3686},
        {0, 2048, 3686}, {0, 2048, 3686}, {0, 0, 0}, {0, 0, 0},       {0, 0, 0}, {0, 0, 0},
    };
    for (std::size_t formation = 0; formation < 13; ++formation)
        for (std::size_t relation = 0; relation < 3; ++relation)
            EXPECT_EQ(ScenConstantTables::kFacingChangeChance[formation][relation].GetRaw(),
                      facingChange[formation][relation])
                << "formation " << formation << ", relation " << relation;
    const std::int32_t relations[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = 0; b < 4; ++b)
            EXPECT_EQ(ScenConstantTables::kSectorRelation[a][b], relations[a][b]) << a << " against " << b;

    const std::int32_t priorities[5] = {5 * 4096, 10240, 4096, 2048, 1024};
    for (std::size_t level = 0; level < 5; ++level)
        EXPECT_EQ(ScenConstantTables::kTaskPriorityValue[level].GetRaw(), priorities[level]) << "level " << level;
    EXPECT_EQ(ScenConstantTables::kTaskPriorityMax, ScenConstantTables::kTaskPriorityValue[0]);
    EXPECT_EQ(ScenConstantTables::kTaskPriorityHigh, ScenConstantTables::kTaskPriorityValue[1]);
}

TEST(ScenConstantTablesTest, FacingChangesNeverTurnTowardTheOwnQuarterNorInFormationsThatDoNotTurn)
{
    for (std::int32_t formation = 0; formation < ScenConstantTables::kFormationTypeCount; ++formation) {
        SCOPED_TRACE(formation);
        const auto& row = ScenConstantTables::kFacingChangeChance[static_cast<std::size_t>(formation)];
        EXPECT_EQ(row[0], CPodFloat(0)) << "the threat in its own quarter";
        const bool turns = formation == 2 || formation == 3 || (formation >= 5 && formation <= 8);
        EXPECT_EQ(row[2] > CPodFloat(0), turns);
    }
    // Octant sectors: 0-1 the front quarter, 4-5 the rear; those two are
    // opposite, the flanks 1 and 2 beside both.
    const std::int32_t sectors[8] = {0, 0, 2, 2, 3, 3, 1, 1};
    for (std::int32_t octant = 0; octant < 8; ++octant)
        EXPECT_EQ(OctantToSector(octant), sectors[octant]) << octant;
    EXPECT_EQ(OctantToSector(-1), 1) << "counted round the compass";
    EXPECT_EQ(OctantToSector(9), 0);
    for (std::int32_t a = 0; a < ScenConstantTables::kSectorCount; ++a)
        for (std::int32_t b = 0; b < ScenConstantTables::kSectorCount; ++b)
            EXPECT_EQ(ScenConstantTables::kSectorRelation[a][b], ScenConstantTables::kSectorRelation[b][a]);
    EXPECT_EQ(ScenConstantTables::kSectorRelation[OctantToSector(0)][OctantToSector(4)], 2);
    EXPECT_EQ(ScenConstantTables::kSectorRelation[OctantToSector(0)][OctantToSector(6)], 1);
}

TEST(ScenConstantTablesTest, TheTutorialsSnowIsKinderOnlyOnSnow)
{
    EXPECT_EQ(ScenConstantTables::GetGroundMovementFactor(ScenConstantTables::kSnowGround, kWheeled, false).GetRaw(),
              2458);
    EXPECT_EQ(ScenConstantTables::GetGroundMovementFactor(ScenConstantTables::kSnowGround, kWheeled, true).GetRaw(),
              2867);
    for (std::int32_t ground = 0; ground < ScenConstantTables::kGroundTypeCount; ++ground) {
        if (ground == ScenConstantTables::kSnowGround)
            continue;
        for (const std::int32_t move : {kFoot, kWheeled})
            EXPECT_EQ(ScenConstantTables::GetGroundMovementFactor(ground, move, true),
                      ScenConstantTables::GetGroundMovementFactor(ground, move, false));
    }
    EXPECT_EQ(ScenConstantTables::GetGroundMovementFactor(4, 4, false).GetRaw(), 3482);
    // Air movement has no column: the ground does not slow it.
    EXPECT_EQ(ScenConstantTables::GetGroundMovementFactor(1, 6, false), CPodFloat(1.0));
}
