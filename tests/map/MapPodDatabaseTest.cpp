/*
 * Checks how saved maps of different data versions are read and converted. SaveMap writes a map
 * with a marked terrain cell and unusual factors at a chosen version; the tests open that file in
 * a second database, in most cases call Upgrade with the version read from it, and then look at
 * what survived. A working window that records its messages shows how many terrain rebuilds ran.
 * The working window and the terrain cell size are global settings, so the fixture sets both
 * before each test.
 */
#include "MapTestSupport.h"

#include "foundation/FPWorkingWindow.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapArea.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what a conversion shows.
class RecordingWorkingWindow final : public FPWorkingWindow
{
public:
    void Hide() override {}
    void Show() override {}
    void SetTitleAndText(const char* title, const char* text) override
    {
        // Title and text are joined with a bar so that one string comparison covers both.
        titles.push_back(std::string(title) + "|" + text);
    }
    void SetStatus(const char* status) override { statuses.push_back(status); }
    void SetStatusPercent(const char* status, CPodFloat fraction) override
    {
        // The raw value is recorded rather than a decimal, so the comparison is exact.
        statuses.push_back(std::string(status) + "@" + std::to_string(fraction.GetRaw()));
    }

    std::vector<std::string> titles;
    std::vector<std::string> statuses;
};

// Builds the string SetStatusPercent records for the same arguments; the two formats must stay
// alike.
std::string Percent(const char* status, double fraction)
{
    return std::string(status) + "@" + std::to_string(CPodFloat(fraction).GetRaw());
}

// A height written by hand into cell 0. Finding it after loading means the table came from the
// file; a rebuild overwrites it.
constexpr std::int32_t kMarkedHeight = 1777;

class MapPodDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTerrainCellSize(100);
        SetWorkingWindowImp(&window);
    }
    // The window is a member of the fixture, so the global pointer to it is cleared before the
    // fixture is destroyed.
    void TearDown() override { SetWorkingWindowImp(nullptr); }

    // A default map with altitude layers 50 m apart, a built table with one
    // cell marked, and factors unlike the present defaults, saved at version.
    std::string SaveMap(std::int32_t version)
    {
        MapPodDatabase database;
        Map* map = MapBuilder(&database).BuildNewMap(50, 0);
        // Codes start at 25 for altitude 0, so with 50 m steps code 27 is the 100 m layer.
        auto* band = dynamic_cast<MapContainer*>(map->GetLayerByCode(27));
        auto* area = new MapArea;
        // On 100 m cells this square runs from cell 5 to cell 15 both ways, which puts cell (10,
        // 10) well inside it.
        for (FPPoint<std::int32_t> point : {FPPoint<std::int32_t>{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}})
            area->AddPoint(point);
        database.AddObject(area);
        band->AddChild(area);
        map->GetTerrainTable()->Build();
        // The mark has to follow Build, which would otherwise replace it with a computed height.
        map->GetTerrainTable()->SetCellHeight(0, kMarkedHeight);
        map->SetMoveEffect(5, CPodFloat(0.75));
        map->SetHitEffect(0, CPodFloat(0.7));
        map->SetVisEffect(3, CPodFloat(0.3));
        map->SetLightVisibilityFactor(0, CPodFloat(0.5));
        map->SetWeatherVisibilityFactor(1, CPodFloat(0.5));
        const std::string path = folder.File("Sample.tvp");
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // string, so a failure here is only recorded.
        EXPECT_TRUE(database.Create(path, version, kTestNodeDataSize));
        return path;
    }

    RecordingWorkingWindow window;
    MapTestFolder folder;
};
} // namespace

TEST_F(MapPodDatabaseTest, EachOlderVersionGetsExactlyItsSteps)
{
    // The progress messages of one rebuild, in the order they must arrive.
    const std::vector<std::string> rebuild{Percent("Terrain Tables", 0.1), Percent("Move tables", 0.4),
                                           Percent("Visibility Tables", 0.8)};
    struct Case
    {
        std::int32_t version;
        int rebuilds;
        double wheeled;       // step A
        std::int32_t interval; // step B (100 when the file holds none and nothing sets it)
        double hitEffect;     // step C below 137
        double lightFactor;   // step D
        double weatherFactor; // step E
    };
    // Steps add up as the version falls: 139 replaces only the weather factors, 138 the light
    // factors too, 137 adds a rebuild, 136 resets the hit effect, 135 adds a second rebuild, and
    // 133 a third along with the wheeled value of 0.5.
    const Case cases[] = {
        {140, 0, 0.75, 50, 0.7, 0.5, 0.5},  {139, 0, 0.75, 50, 0.7, 0.5, 0.2},
        {138, 0, 0.75, 50, 0.7, 0.04, 0.2}, {137, 1, 0.75, 50, 0.7, 0.04, 0.2},
        {136, 1, 0.75, 50, 1.0, 0.04, 0.2}, {135, 2, 0.75, 50, 1.0, 0.04, 0.2},
        {134, 2, 0.75, 50, 1.0, 0.04, 0.2}, {133, 3, 0.5, 50, 1.0, 0.04, 0.2},
        // A newer file is read with the present layout and left as read.
        {141, 0, 0.75, 50, 0.7, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = SaveMap(c.version);
        // The window lives through the whole loop, so messages from the previous version or from
        // SaveMap are dropped before the conversion is recorded.
        window.titles.clear();
        window.statuses.clear();

        MapPodDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        ASSERT_EQ(database.GetDataVersion(), c.version);
        // Conversion is a separate call after Open. It changes the map in memory, which is why a
        // read-only database is enough.
        database.Upgrade(database.GetDataVersion());
        Map* map = database.GetMap();
        ASSERT_NE(map, nullptr);

        std::vector<std::string> expectedTitles;
        std::vector<std::string> expectedStatuses;
        // Each rebuild shows its own title and three statuses, so version 133 expects three titles
        // and nine statuses.
        for (int i = 0; i < c.rebuilds; ++i) {
            expectedTitles.push_back("Converting Sample.tvp Map|This may take a long time...");
            expectedStatuses.insert(expectedStatuses.end(), rebuild.begin(), rebuild.end());
        }
        EXPECT_EQ(window.titles, expectedTitles);
        EXPECT_EQ(window.statuses, expectedStatuses);

        MapTerrainTable& table = *map->GetTerrainTable();
        EXPECT_EQ(table.GetCellCount(), 82 * 72);
        // A rebuilt table no longer holds the height marked before saving.
        EXPECT_EQ(table.GetCellByIndex(0).GetHeight() == kMarkedHeight, c.rebuilds == 0);
        // A conversion leaves all six movement tables made; a map read as it
        // stands makes them on the first request.
        for (int slot = 0; slot < MapTerrainTable::kMovementTableCount; ++slot)
            EXPECT_EQ(table.GetMovementTableSlot(slot) != nullptr, c.rebuilds > 0) << slot;
        // Stays empty even when a rebuild has reported its visibility step.
        EXPECT_TRUE(table.GetVisibilityMatrix().empty());
        EXPECT_EQ(map->GetMoveEffect(5), CPodFloat(c.wheeled));
        EXPECT_EQ(map->GetAltitudeInterval(), c.interval);
        EXPECT_EQ(map->GetHitEffect(0), CPodFloat(c.hitEffect));
        EXPECT_EQ(map->GetLightVisibilityFactor(0), CPodFloat(c.lightFactor));
        EXPECT_EQ(map->GetWeatherVisibilityFactor(1), CPodFloat(c.weatherFactor));
        // SaveMap changed only level 1, but the step replaces the whole set, so all five levels
        // are compared.
        if (c.version < MapVersions::kMapVersionWeatherFactors) {
            const double weather[] = {1.0, 0.2, 0.05, 0.03, 0.01};
            for (int level = 0; level < 5; ++level)
                EXPECT_EQ(map->GetWeatherVisibilityFactor(level), CPodFloat(weather[level]));
        }
        if (c.version < MapVersions::kMapVersionLightFactors) {
            const double light[] = {0.04, 0.03, 0.02, 0.01, 0.01, 0.01};
            for (int condition = 0; condition < 6; ++condition)
                EXPECT_EQ(map->GetLightVisibilityFactor(condition), CPodFloat(light[condition]));
        }
        // Checked apart from the table because older files end with a default-constructed value
        // here, while the hit effect becomes 1.0.
        if (c.version < MapVersions::kMapVersionBaseHitAndVisEffects)
            EXPECT_EQ(map->GetVisEffect(3), CPodFloat());
        else
            EXPECT_EQ(map->GetVisEffect(3), CPodFloat(0.3));
    }
}

TEST_F(MapPodDatabaseTest, AltitudeIntervalComesFromTheLowestLayers)
{
    const std::string path = SaveMap(133);
    MapPodDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    database.Upgrade(database.GetDataVersion());
    Map* map = database.GetMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetAltitudeInterval(), 50);
    // Sixteen layers, 50 m apart: code 25 is at 0 m, 26 at 50 m and 40 at 750 m.
    for (std::int32_t code = 25; code <= 40; ++code) {
        auto* layer = dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(code));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetAltitude(), (code - 25) * 50);
        EXPECT_STREQ(layer->GetName(), Map::FormatAltitudeName((code - 25) * 50).c_str());
    }
    // The band of code 27 (100 m) was entered by the rebuild.
    const std::int32_t inside = map->GetTerrainTable()->GetCellHeight(10, 10);
    // The band reaches from its own altitude to that of the next layer, so a range is checked and
    // not one exact height.
    EXPECT_GE(inside, 100);
    EXPECT_LE(inside, 150);
}

TEST_F(MapPodDatabaseTest, ConversionAppliesTheTablesOwnCellSize)
{
    // A map of 200 m cells read while the game's grid is at 100 m: files of
    // 138 on keep the game's grid, older ones have it set from the table.
    const std::string path = folder.File("Coarse.tvp");
    for (std::int32_t version : {137, 138}) {
        SCOPED_TRACE(version);
        {
            // The inner scope ends the writing database before the same path is opened for
            // reading.
            MapPodDatabase database;
            Map* map = MapBuilder(&database).BuildNewMap(100, 0);
            // The size must be set before Build, which lays out the cells: 200 m gives 41 by 36
            // where 100 m gives 82 by 72.
            map->GetTerrainTable()->SetCellSize(200);
            map->GetTerrainTable()->Build();
            ASSERT_TRUE(database.Create(path, version, kTestNodeDataSize));
        }
        // Converting version 137 leaves the global grid at 200, so without this reset the pass for
        // 138 would start from the wrong size.
        SetTerrainCellSize(100);
        MapPodDatabase database;
        ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
        database.Upgrade(database.GetDataVersion());
        Map* map = database.GetMap();
        ASSERT_NE(map, nullptr);
        const MapTerrainTable& table = *map->GetTerrainTable();
        EXPECT_EQ(table.GetCellSize(), 200);
        EXPECT_EQ(table.GetColumnCount(), 41);
        EXPECT_EQ(table.GetRowCount(), 36);
        EXPECT_EQ(table.GetCellCount(), 41 * 36);
        const bool converted = version < MapVersions::kMapVersionTerrainCellSize;
        EXPECT_EQ(GetTerrainCellSize(), converted ? 200 : 100);
    }
    // TearDown restores only the working window, so the global cell size is put back here.
    SetTerrainCellSize(100);
}

TEST_F(MapPodDatabaseTest, ConversionTitleNamesTheFile)
{
    EXPECT_EQ(MapPodDatabase::GetConversionTitle("/maps/Sample.tvp"), "Converting Sample.tvp Map");
    // A backslash counts as a separator too, whatever platform the test runs on.
    EXPECT_EQ(MapPodDatabase::GetConversionTitle("Maps\\Sample.tvp"), "Converting Sample.tvp Map");
    EXPECT_EQ(MapPodDatabase::GetConversionTitle("Sample.tvp"), "Converting Sample.tvp Map");
}

TEST_F(MapPodDatabaseTest, DatabaseWithoutItsMapIsLeftAlone)
{
    const std::string path = folder.File("Empty.tvp");
    {
        MapPodDatabase empty;
        // With a map inside, version 133 would need three rebuilds, so an empty title list shows
        // that Upgrade did no conversion.
        ASSERT_TRUE(empty.Create(path, 133, kTestNodeDataSize));
    }
    MapPodDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    database.Upgrade(database.GetDataVersion());
    EXPECT_EQ(database.GetMap(), nullptr);
    EXPECT_TRUE(window.titles.empty());
}

TEST_F(MapPodDatabaseTest, MapsOlderThanTheLayerCodesAreBuiltWhileRead)
{
    const std::string path = SaveMap(MapVersions::kMapVersionLayerCodes - 1);
    MapPodDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    // Upgrade is not called here: Open alone must deliver a built table, and the lost mark shows
    // that its heights were computed again.
    Map* map = database.GetMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTerrainTable()->GetCellCount(), 82 * 72);
    EXPECT_NE(map->GetTerrainTable()->GetCellByIndex(0).GetHeight(), kMarkedHeight);
}
