// The fixed tables the simulation reads: their entries by index, the rules
// that hold over whole rows, and the tutorial's Snow row.

#include "scenario/ScenConstantTables.h"

#include "foundation/FPPoint.h"

#include <gtest/gtest.h>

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
