/*
 * Looks up rows of the default terrain table by code and compares their fields with known
 * decimals. The fields are fixed-point, so they are compared exactly, either as raw integers or
 * against a CPodFloat made from the same decimal.
 */
#include "map/TerrainTypeDefaults.h"

#include <gtest/gtest.h>

TEST(TerrainTypeDefaultsTest, WoodsRowHoldsTheConvertedDecimals)
{
    const TerrainTypeDefaults::Row& woods = TerrainTypeDefaults::Get(13);
    EXPECT_EQ(woods.height, 10);
    // The raw value counts 4096ths: 0.41 * 4096 = 1679.36 gives 1679, and 1.15 * 4096 = 4710.4
    // gives 4710.
    EXPECT_EQ(woods.hitEffDirectFire.GetRaw(), 1679); // 0.41
    EXPECT_EQ(woods.hitEffAreaFire.GetRaw(), 4710);   // 1.15
    EXPECT_EQ(woods.moveEffectMotorised, CPodFloat(0.04));
    EXPECT_EQ(woods.moveEffectNonMotorised, CPodFloat(0.3));
    EXPECT_EQ(woods.visEffects[3], CPodFloat(0.5));
    EXPECT_EQ(woods.visEffects[4], CPodFloat(0.4));
}

TEST(TerrainTypeDefaultsTest, SampleRows)
{
    struct Case
    {
        int code;
        int height;
        double motorised;
        double nonMotorised;
        double gunsFiring;
    };
    const Case cases[] = {
        {3, 0, 0.05, 0.35, 0.05}, {17, 14, 0.1, 0.2, 0.13}, {23, 7, 0.01, 0.2, 0.13},
        {44, 0, 0.03, 1, 0},      {50, 0, 0, 0, 0},          {60, 2, 0.5, 0.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const TerrainTypeDefaults::Row& row = TerrainTypeDefaults::Get(c.code);
        EXPECT_EQ(row.height, c.height);
        EXPECT_EQ(row.moveEffectMotorised, CPodFloat(c.motorised));
        EXPECT_EQ(row.moveEffectNonMotorised, CPodFloat(c.nonMotorised));
        // The last number of a case is entry 8 of the row's visibility effects.
        EXPECT_EQ(row.visEffects[8], CPodFloat(c.gunsFiring));
    }
}

TEST(TerrainTypeDefaultsTest, GroupsAltitudesAndBadCodesAreAllZero)
{
    // The codes -1, 61 and 1000 lie outside the table, yet Get returns a reference for them too,
    // so they must lead to a readable row of zeros.
    for (int code : {0, 1, 2, 8, 25, 40, 51, 57, 58, -1, 61, 1000}) {
        SCOPED_TRACE(code);
        const TerrainTypeDefaults::Row& row = TerrainTypeDefaults::Get(code);
        EXPECT_EQ(row.height, 0);
        EXPECT_EQ(row.hitEffDirectFire, CPodFloat());
        EXPECT_EQ(row.moveEffectNonMotorised, CPodFloat());
        for (CPodFloat vis : row.visEffects)
            EXPECT_EQ(vis, CPodFloat());
    }
}
