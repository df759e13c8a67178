#include "scenario/ScenTestSupport.h"

#include "map/MapTestSupport.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

TEST(ScenCrossingPointTest, ClassNamesLayerCodesAndRanks)
{
    struct Case
    {
        std::int32_t crossingClass;
        const char* name;
        std::int32_t layerCode;
        std::int32_t rank;
    };
    const Case cases[] = {{0, "Crossing Point", 50, 0},  {1, "Ferry", 49, 1},
                          {2, "Light Road Bridge", 48, 2}, {3, "Medium Road Bridge", 47, 3},
                          {4, "Heavy Road Bridge", 46, 4}, {5, "Rail Bridge", 53, 4},
                          {6, "", 48, 0},                  {-1, "", 48, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        EXPECT_EQ(ScenCrossingPoint::GetClassName(row.crossingClass), row.name);
        EXPECT_EQ(ScenCrossingPoint::GetLayerCodeOfClass(row.crossingClass), row.layerCode);
        EXPECT_EQ(ScenCrossingPoint::GetClassRank(row.crossingClass), row.rank);
    }
    struct Back
    {
        std::int32_t layerCode;
        std::int32_t crossingClass;
    };
    const Back backs[] = {{46, 4}, {47, 3}, {48, 2}, {49, 1}, {53, 5}, {50, 0}, {45, 0}, {0, 0}};
    for (const Back& row : backs) {
        SCOPED_TRACE(row.layerCode);
        EXPECT_EQ(ScenCrossingPoint::GetClassOfLayerCode(row.layerCode), row.crossingClass);
    }
}

TEST(ScenCrossingPointTest, StoredFormRoundTrips)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    auto* crossing = new ScenCrossingPoint();
    fixture.database->AddObject(crossing);
    crossing->SetCrossingClass(ScenCrossingPoint::kMediumRoadBridge);
    crossing->SetDemolitionWork(120);
    crossing->SetBridgingWork(7000);
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    crossing->Serialize(out);
    // class, previous class, two works, null line, three empty lists, null event.
    const std::vector<std::uint8_t> expected{3, 0, 120, 0, 0, 0, 0x58, 0x1b, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0,   0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.Bytes(), expected);

    ScenCrossingPoint copy;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, out.Bytes());
    copy.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(copy.GetCrossingClass(), 3);
    EXPECT_EQ(copy.GetPreviousClass(), 0);
    EXPECT_EQ(copy.GetDemolitionWork(), 120);
    EXPECT_EQ(copy.GetBridgingWork(), 7000);
    EXPECT_FALSE(copy.HasMapLine());
    EXPECT_EQ(copy.GetLocation(), (FPPoint<std::int32_t>{}));
}

TEST(ScenCrossingPointTest, OldRecordTakesItsClassAsThePreviousOne)
{
    // Before the previous class was stored: class, works, line, lists, event.
    const std::vector<std::uint8_t> bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    MapTestArchive in(ScenVersions::kScenVersionCrossingPreviousClass - 1, bytes);
    ScenCrossingPoint crossing;
    crossing.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(crossing.GetCrossingClass(), 4);
    EXPECT_EQ(crossing.GetPreviousClass(), 4);
}

TEST(ScenCrossingPointTest, MissionListCountBeyondTheBytesIsRefused)
{
    std::vector<std::uint8_t> bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x0f};
    MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
    ScenCrossingPoint crossing;
    crossing.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(crossing.GetDenyingMissions().empty());
}

TEST(ScenCrossingPointTest, CrossingsKeepTheirLinesThroughSaveAndReopen)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    const auto& index = fixture.database->GetClassIndex(ScenCrossingPoint::GetStaticClassID());
    ASSERT_EQ(index.size(), 5u);
    const std::int32_t firstID = index.begin()->first;
    dynamic_cast<ScenCrossingPoint*>(fixture.database->GetObject(ScenCrossingPoint::GetStaticClassID(), firstID))
        ->SetBridgingWork(321);
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    // Bound to the same map file again: the crossings are the stored ones,
    // their lines found in the map's database.
    fixture.scenario->SetMap(map.map);
    EXPECT_EQ(fixture.database->GetClassIndex(ScenCrossingPoint::GetStaticClassID()).size(), 5u);
    auto* crossing =
        dynamic_cast<ScenCrossingPoint*>(fixture.database->GetObject(ScenCrossingPoint::GetStaticClassID(), firstID));
    ASSERT_NE(crossing, nullptr);
    EXPECT_TRUE(crossing->HasMapLine());
    EXPECT_EQ(crossing->GetBridgingWork(), 321);
    EXPECT_EQ(crossing->GetCrossingClass(), ScenCrossingPoint::kHeavyRoadBridge);
}
