/*
 * Checks the default effects of a fresh area layer and the stored form of a line layer. The second
 * test sets fields, serializes them into an archive, pins the byte count, then reads those bytes
 * into another layer and compares.
 */
#include "MapTestSupport.h"

#include "map/MapAreaLayer.h"
#include "map/MapLineLayer.h"

#include <gtest/gtest.h>

TEST(MapRegionLayerTest, ConstructedAttributes)
{
    MapAreaLayer layer;
    EXPECT_EQ(layer.GetHeight(), 0);
    EXPECT_EQ(layer.GetHitEffect(0), CPodFloat(1));
    EXPECT_EQ(layer.GetHitEffect(1), CPodFloat(1));
    for (int type = 0; type < MapRegionLayer::kMoveEffectCount; ++type)
        EXPECT_EQ(layer.GetMoveEffect(type), CPodFloat(1));
    for (int slot = 0; slot < MapRegionLayer::kVisEffectCount; ++slot)
        EXPECT_EQ(layer.GetVisEffect(slot), CPodFloat());
    // Index 6 must lie past the last move effect, since each valid one reads 1 above while this
    // reads the default value.
    EXPECT_EQ(layer.GetMoveEffect(6), CPodFloat());
    EXPECT_EQ(layer.GetVisEffect(-1), CPodFloat());
}

TEST(MapRegionLayerTest, LineLayerStoredForm)
{
    MapLineLayer layer;
    layer.SetLayerCode(43);
    layer.SetName("Road");
    layer.SetHeight(2);
    layer.SetVisEffect(9, CPodFloat(0.5));
    layer.SetLineFlag(1);
    layer.SetLineValue(-7);
    layer.SetLineFactor(CPodFloat(0.25));
    MapTestArchive out(MapVersions::kMapVersionCurrent);
    layer.Serialize(out);
    // parent 4, children 4, code 1, name 4 + 4, coverage 4, height 4,
    // 18 attributes, flag 1, value 4, factor 4.
    EXPECT_EQ(out.Bytes().size(), 4U + 4 + 1 + 8 + 4 + 4 + 18 * 4 + 1 + 4 + 4);

    // Giving the archive bytes makes it the reading side; their total of 106 was already checked
    // above.
    MapTestArchive in(MapVersions::kMapVersionCurrent, out.Bytes());
    MapLineLayer read;
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(read.GetLayerCode(), 43);
    EXPECT_EQ(read.GetHeight(), 2);
    EXPECT_EQ(read.GetVisEffect(9), CPodFloat(0.5));
    EXPECT_EQ(read.GetLineFlag(), 1);
    EXPECT_EQ(read.GetLineValue(), -7);
    EXPECT_EQ(read.GetLineFactor(), CPodFloat(0.25));
}
