/*
 * Checks a map's defaults, setters, point tests, stored form and layer lookup, along with the
 * shared notion of a current map. Constructing a map makes it the current one, so the order in
 * which the maps of a test are built and destroyed matters. Plain tests work on a bare map, while
 * those on the fixture use a tree made by the builder in a database. The storage test writes to an
 * in-memory archive and feeds its bytes to a second one for reading.
 */
#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

TEST(MapTest, ConstructedDefaults)
{
    Map map;
    EXPECT_EQ(map.GetLayerCode(), 1);
    EXPECT_EQ(map.GetSize(), FPSize<std::int32_t>(8160, 7200));
    for (int level = 0; level < Map::kWeatherLevelCount; ++level)
        EXPECT_EQ(map.GetWeatherVisibilityFactor(level), CPodFloat(0.01));
    for (int condition = 0; condition < Map::kLightConditionCount; ++condition)
        EXPECT_EQ(map.GetLightVisibilityFactor(condition), CPodFloat(1));
    for (int type = 0; type < Map::kMoveEffectCount; ++type)
        EXPECT_EQ(map.GetMoveEffect(type), CPodFloat(1));
    EXPECT_EQ(map.GetHitEffect(0), CPodFloat(1));
    EXPECT_EQ(map.GetHitEffect(1), CPodFloat(1));
    for (int slot = 0; slot < Map::kVisEffectCount; ++slot)
        EXPECT_EQ(map.GetVisEffect(slot), CPodFloat());
    EXPECT_EQ(map.GetBaseAltitude(), 0);
    EXPECT_EQ(map.GetAltitudeInterval(), 100);
    EXPECT_EQ(map.GetGraphicsFolder(), "Graphics\\Map\\Default");
    // Asserts rather than expects, because the next line dereferences the pointer.
    ASSERT_NE(map.GetTerrainTable(), nullptr);
    EXPECT_EQ(map.GetTerrainTable()->GetCellCount(), 0);
}

TEST(MapTest, VisibilityFactorRules)
{
    Map map;
    // Condition 6 still reads 1 after a write of 0.5, whereas condition 2 accepts the same value.
    map.SetLightVisibilityFactor(6, CPodFloat(0.5));
    EXPECT_EQ(map.GetLightVisibilityFactor(6), CPodFloat(1));
    map.SetLightVisibilityFactor(2, CPodFloat(0.5));
    EXPECT_EQ(map.GetLightVisibilityFactor(2), CPodFloat(0.5));
    // A negative factor does not get stored: the reading stays at 0.01, which is also the default.
    map.SetWeatherVisibilityFactor(1, CPodFloat(-1));
    EXPECT_EQ(map.GetWeatherVisibilityFactor(1), CPodFloat(0.01));
    map.SetWeatherVisibilityFactor(1, CPodFloat(0.2));
    EXPECT_EQ(map.GetWeatherVisibilityFactor(1), CPodFloat(0.2));
    // Out-of-range indices change nothing.
    const std::int32_t before = map.GetModificationCount();
    map.SetWeatherVisibilityFactor(5, CPodFloat(3));
    map.SetMoveEffect(-1, CPodFloat(3));
    EXPECT_EQ(map.GetModificationCount(), before);
}

TEST(MapTest, PointsAgainstTheMap)
{
    Map map;
    // Both coordinates lie outside an 8160 by 7200 map. The last valid point is size minus one, so
    // -5 becomes 0 and 9000 becomes 7199.
    FPPoint<std::int32_t> point(-5, 9000);
    map.ClampToMap(point);
    EXPECT_EQ(point, FPPoint<std::int32_t>(0, 7199));
    EXPECT_FALSE(map.Contains({8160, 0}));
    EXPECT_TRUE(map.Contains({8159, 7199}));
    EXPECT_FALSE(map.Contains({0, -1}));

    SetTerrainCellSize(100);
    // With cells of 100, (199, 199) is in cell (1, 1), a diagonal neighbour of cell (0, 0), while
    // x = 200 starts column 2, two cells away.
    EXPECT_TRUE(map.AreInAdjacentCells({0, 0}, {199, 199}));
    EXPECT_FALSE(map.AreInAdjacentCells({0, 0}, {200, 0}));
    // The distance between these two coordinates does not fit in 32 bits, so subtracting them
    // directly would overflow and could make them look close.
    EXPECT_FALSE(map.AreInAdjacentCells({-2147483647 - 1, 0}, {2147483647, 0}));
}

TEST(MapTest, DestroyingAnotherMapKeepsTheCurrentOne)
{
    // Built first, so the map declared on the next line takes its place as the current one.
    auto older = std::make_unique<Map>();
    Map current;
    ASSERT_EQ(GetCurrentMap(), &current);
    older.reset();
    EXPECT_EQ(GetCurrentMap(), &current);
}

TEST(MapTest, DestroyingTheCurrentMapClearsIt)
{
    {
        // The inner block ends this map's life before the last check, which must find null and not
        // a dangling pointer.
        Map map;
        EXPECT_EQ(GetCurrentMap(), &map);
    }
    EXPECT_EQ(GetCurrentMap(), nullptr);
}

TEST(MapTest, SaveAndRestoreTheCurrentMap)
{
    Map first;
    std::map<std::string, void*> table;
    // The table remembers the first map, so the second can become current and the first can still
    // be brought back.
    SaveCurrentMap(table);
    Map second;
    ASSERT_EQ(GetCurrentMap(), &second);
    EXPECT_TRUE(RestoreCurrentMap(table));
    EXPECT_EQ(GetCurrentMap(), &first);
    // An empty table holds no saved map: the call returns false and also clears the current map
    // instead of leaving the first in place.
    EXPECT_FALSE(RestoreCurrentMap({}));
    EXPECT_EQ(GetCurrentMap(), nullptr);
}

TEST(MapTest, CurrentMapGivesGridCellsTheirExtent)
{
    Map map;
    // Cell (1, 1) would span 100 to 199 with its centre at (150, 150), but this map ends at (149,
    // 119), so the centre is held there. GridLoc is handed no map and depends on the current one.
    map.SetSize({150, 120});
    SetTerrainCellSize(100);
    EXPECT_EQ(GridLoc(1, 1).GetCentre(), FPPoint<std::int32_t>(149, 119));
}

TEST(MapTest, StoredFieldsRoundTripAndOldVersionsKeepDefaults)
{
    // The values set here differ from the defaults, so a field that was not stored or read would
    // show up in the comparisons below.
    Map map("Normandy");
    map.SetSize({1000, 2000});
    map.SetWeatherVisibilityFactor(0, CPodFloat(0.5));
    map.SetBaseAltitude(40);
    map.SetAltitudeInterval(25);
    map.SetHitEffect(1, CPodFloat(0.25));
    map.SetVisEffect(9, CPodFloat(0.75));
    map.SetAnnotation("notes");
    map.SetGraphicsFolder("Graphics\\Map\\Caen");
    MapTestArchive out(MapVersions::kMapVersionCurrent);
    map.Serialize(out);

    MapTestArchive in(MapVersions::kMapVersionCurrent, out.Bytes());
    Map read;
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(std::string(read.GetName()), "Normandy");
    EXPECT_EQ(read.GetSize(), FPSize<std::int32_t>(1000, 2000));
    EXPECT_EQ(read.GetWeatherVisibilityFactor(0), CPodFloat(0.5));
    EXPECT_EQ(read.GetBaseAltitude(), 40);
    EXPECT_EQ(read.GetAltitudeInterval(), 25);
    EXPECT_EQ(read.GetHitEffect(1), CPodFloat(0.25));
    EXPECT_EQ(read.GetVisEffect(9), CPodFloat(0.75));
    EXPECT_EQ(read.GetAnnotation(), "notes");
    EXPECT_EQ(read.GetGraphicsFolder(), "Graphics\\Map\\Caen");

    // A version-135 map lacks the interval and the base hit and visibility effects.
    MapTestArchive old(135);
    map.Serialize(old);
    // The older form is shorter by 4 bytes for the interval and by twelve four-byte effects, 52
    // bytes in all.
    EXPECT_EQ(old.Bytes().size(), out.Bytes().size() - 4 - 12 * 4);
    MapTestArchive oldIn(135, old.Bytes());
    Map oldRead;
    oldRead.Serialize(oldIn);
    ASSERT_FALSE(oldIn.HasFailed());
    // Fields absent from the older data keep the defaults of the reading map, 100 and not the 25
    // that was set, while the base altitude of 40 still comes through.
    EXPECT_EQ(oldRead.GetAltitudeInterval(), 100);
    EXPECT_EQ(oldRead.GetHitEffect(1), CPodFloat(1));
    EXPECT_EQ(oldRead.GetVisEffect(9), CPodFloat());
    EXPECT_EQ(oldRead.GetBaseAltitude(), 40);
}

// Gives each test a newly built map tree. The database is declared before the map because the
// map's initializer uses its address, and members are initialized in order of declaration.
class MapTreeTest : public ::testing::Test
{
protected:
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};

TEST_F(MapTreeTest, GetLayerByCodeFindsTwoLevelsBelowTheMap)
{
    ASSERT_NE(map, nullptr);
    // Code 1 is the map's own, so the search includes the object it starts from.
    EXPECT_EQ(map->GetLayerByCode(1), map);
    for (int code : {2, 3, 13, 24, 25, 40, 41, 50, 57, 58, 60}) {
        SCOPED_TRACE(code);
        MapObj* layer = map->GetLayerByCode(code);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetLayerCode(), code);
    }
    for (int code : {-1, 61, 255, 1000})
        EXPECT_EQ(map->GetLayerByCode(code), nullptr);
}

TEST_F(MapTreeTest, GetLayerByCodeNeverReturnsADeletedLayer)
{
    // This first lookup finds the layer, so a pointer kept from it would be stale after the
    // deletion; the second lookup must not return it.
    MapObj* marsh = map->GetLayerByCode(5);
    ASSERT_NE(marsh, nullptr);
    database.DeleteObject(marsh);
    EXPECT_EQ(map->GetLayerByCode(5), nullptr);
    // A layer added later is found.
    MapBuilder builder(&database, map);
    MapObj* added = builder.AddGroundLayer(5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(map->GetLayerByCode(5), added);
}

TEST_F(MapTreeTest, LayerLookupFromSeveralThreadsAtOnce)
{
    // A map without a marsh layer: every request for it misses and rebuilds
    // the lookup while other threads read it.
    MapObj* marsh = map->GetLayerByCode(5);
    ASSERT_NE(marsh, nullptr);
    database.DeleteObject(marsh);
    // Fetched before the threads start, as the fixed answer that their lookups are compared with.
    MapObj* woods = map->GetLayerByCode(13);
    ASSERT_NE(woods, nullptr);

    std::vector<std::thread> threads;
    // Threads count wrong answers here, and the single assertion on the count runs after they have
    // ended.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (map->GetLayerByCode(5) != nullptr || map->GetLayerByCode(13) != woods)
                    ++wrong;
                // With no layer of code 5 the effect falls back to the map's own, so this call
                // goes through a missing layer as well.
                if (map->GetLayerMoveEffect(1, 5) != map->GetMoveEffect(1))
                    ++wrong;
            }
        });
    // Joining must come before the count is read, and a thread still joinable at its destruction
    // would terminate the process.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MapTreeTest, RecomputeAltitudeLayers)
{
    map->SetBaseAltitude(50);
    map->SetAltitudeInterval(25);
    // Called after both setters, since the layers take their altitudes from the base and the
    // interval.
    map->RecomputeAltitudeLayers();
    auto* lowest = dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(25));
    auto* highest = dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(40));
    ASSERT_NE(lowest, nullptr);
    ASSERT_NE(highest, nullptr);
    EXPECT_EQ(lowest->GetAltitude(), 50);
    EXPECT_EQ(std::string(lowest->GetName()), "50 Meters");
    // Codes 25 to 40 are fifteen steps apart: 50 + 15 * 25 = 425. The name follows the altitude.
    EXPECT_EQ(highest->GetAltitude(), 425);
    EXPECT_EQ(std::string(highest->GetName()), "425 Meters");
}

TEST_F(MapTreeTest, LayerMoveEffect)
{
    EXPECT_EQ(map->GetLayerMoveEffect(5, 43), CPodFloat(0.86));
    // No region layer of that code: the map's own base effect.
    EXPECT_EQ(map->GetLayerMoveEffect(5, 2), map->GetMoveEffect(5));
    EXPECT_EQ(map->GetLayerMoveEffect(5, 99), map->GetMoveEffect(5));
}

TEST(MapTest, DamagedSizesDoNotOverflow)
{
    Map map;
    // Subtracting one from this width would overflow, and from a height of 0 it would give -1.
    // Clamping must still yield (0, 0), although such a map contains no point, not even that one.
    map.SetSize({-2147483647 - 1, 0});
    FPPoint<std::int32_t> point(5, 5);
    map.ClampToMap(point);
    EXPECT_EQ(point, FPPoint<std::int32_t>(0, 0));
    EXPECT_FALSE(map.Contains({0, 0}));
}
