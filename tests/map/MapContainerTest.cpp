/*
 * Writes map layers to an in-memory archive under one file version and reads them back under
 * another, to pin down how layer codes, coverage and damaged child data are treated.
 */
#include "MapTestSupport.h"

#include "map/MapCode.h"
#include "map/MapLayer.h"

#include <gtest/gtest.h>

namespace
{
// The bytes are laid out for the coverage version or the one before it, but read as `version`.
// Reads as 13 and 14 thus get the same bytes and differ only in how the code is taken.
MapLayer ReadLayer(std::int32_t version, std::int32_t storedCode, bool withCoverage)
{
    MapLayer written;
    written.SetLayerCode(storedCode);
    written.SetName("G");
    MapTestArchive out(withCoverage ? MapVersions::kMapVersionCoverage : MapVersions::kMapVersionCoverage - 1);
    written.Serialize(out);
    MapTestArchive in(version, out.Bytes());
    MapLayer read;
    read.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    return read;
}
} // namespace

TEST(MapContainerTest, OldLayerCodesAreRemapped)
{
    struct Case
    {
        int stored;
        int remapped;
    };
    const Case cases[] = {{0, 0},   {3, 3},   {6, 6},   {7, 8},   {34, 35}, {35, 41}, {43, 49}, {44, 51},
                          {49, 56}, {50, -1}, {52, -1}, {53, -1}, {54, 57}, {57, 60}, {58, 50}, {59, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ReadLayer(13, c.stored, false).GetLayerCode(), c.remapped);
        EXPECT_EQ(ReadLayer(14, c.stored, false).GetLayerCode(), c.stored);
    }
}

TEST(MapContainerTest, CoverageIsStoredFromVersion17)
{
    MapLayer layer;
    MapTestArchive v16(16);
    layer.Serialize(v16);
    MapTestArchive v17(17);
    layer.Serialize(v17);
    // An empty coverage list still takes four bytes.
    EXPECT_EQ(v17.Bytes().size(), v16.Bytes().size() + 4);
    EXPECT_EQ(ReadLayer(16, 3, false).GetCoverage().size(), 0U);
}

TEST(MapContainerTest, HugeChildCountFailsTheRead)
{
    // The last four bytes are 0x7fffffff in little-endian order, far more children than the
    // archive has bytes for.
    MapTestArchive in(MapVersions::kMapVersionCurrent, {0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f});
    MapLayer layer;
    layer.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(layer.GetChildCount(), 0U);
}

namespace
{
class CountingVisitor : public MapCode
{
public:
    void VisitLayer(MapLayer&) override { ++layers; }
    int layers = 0;
};
} // namespace

TEST(MapContainerTest, VisitOfAContainerListedAmongItsOwnChildrenEnds)
{
    MapTestDatabase database;
    auto* group = new MapLayer;
    database.AddObject(group);
    group->AddChild(group); // damage as a file could hold it
    CountingVisitor visitor;
    group->Accept(visitor);
    // Each level visits the group once and enters its single child, so levels 0 to kMaxTreeDepth
    // give one visit each.
    EXPECT_EQ(visitor.layers, MapObj::kMaxTreeDepth + 1);
}
