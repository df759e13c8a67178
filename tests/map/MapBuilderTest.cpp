/*
 * Checks the map tree that a builder makes from nothing, the same map after saving and reloading,
 * and the conversion of a map stored in an older numbering of its layers. The expected values sit
 * in helpers: one flattens the built tree into a list of nodes, another spells that list out by
 * hand, and the rest compare factors, woods and settings. The tests of a new and of a reloaded map
 * share the helpers for attributes, so a value lost in storage fails against the same numbers.
 * Where a file is involved, the writing database goes out of scope before a second one opens it.
 */
#include "MapTestSupport.h"

#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapLayer.h"
#include "map/MapLineLayer.h"
#include "map/MapSettings.h"
#include "map/MapTextLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One object of the tree in flat form. The parent is held by its layer code, which for the top
// groups is 1, the map's own code.
struct Node
{
    std::int32_t objectID;
    std::int32_t classID;
    std::int32_t code;
    std::string name;
    std::int32_t parentCode;
};

// Every object of the tree below the map, parents before children.
void Collect(MapContainer& container, std::vector<Node>& nodes)
{
    for (std::size_t i = 0; i < container.GetChildCount(); ++i) {
        MapObj* child = container.GetChild(i);
        ASSERT_NE(child, nullptr);
        auto* childContainer = dynamic_cast<MapContainer*>(child);
        ASSERT_NE(childContainer, nullptr);
        ASSERT_EQ(child->GetParent(), &container);
        nodes.push_back({child->GetObjectID(), child->GetClassID(), child->GetLayerCode(), childContainer->GetName(),
                         container.GetLayerCode()});
        // Going down right after adding the child gives the same depth-first order as the expected
        // list. A failed ASSERT ends only the call it is in; the callers carry on with the next
        // sibling.
        Collect(*childContainer, nodes);
    }
}

std::vector<Node> ExpectedTree()
{
    std::vector<Node> nodes;
    // The map itself has id 1, so the tree starts at 2. Both lambdas advance this counter, which
    // makes the order of the calls below part of what is expected: group 24 gets 2, its sixteen
    // bands get 3 to 18, and group 2 gets 19.
    std::int32_t id = 2;
    auto group = [&](std::int32_t code) { nodes.push_back({id++, 29, code, GetLayerCodeName(code), 1}); };
    auto layers = [&](std::int32_t classID, std::int32_t parent, std::vector<std::int32_t> codes) {
        for (std::int32_t code : codes)
            nodes.push_back({id++, classID, code, GetLayerCodeName(code), parent});
    };
    group(24);
    // The names assume base altitude 0 and an interval of 100, from "0 Meters" for code 25 to
    // "1500 Meters" for code 40.
    for (std::int32_t code = 25; code <= 40; ++code)
        nodes.push_back({id++, 33, code, std::to_string((code - 25) * 100) + " Meters", 24});
    group(2);
    layers(32, 2, {3, 4, 5, 6, 7});
    group(8);
    layers(32, 8, {9, 10});
    group(11);
    layers(32, 11, {12, 13, 14, 15});
    group(16);
    layers(32, 16, {17, 18, 19, 20, 21});
    group(54);
    layers(35, 54, {55, 56});
    group(59);
    layers(35, 59, {60});
    group(51);
    layers(35, 51, {52, 53});
    group(41);
    // Not in numerical order on purpose of the check: ids and places among the siblings are
    // compared too, so sorting these codes would make the test fail.
    layers(35, 41, {45, 44, 43, 42, 48, 47, 46, 49, 50});
    group(22);
    layers(32, 22, {23});
    group(57);
    layers(39, 57, {58});
    return nodes;
}

// Fits only a map built with interval 100 and base 0, because the names of the altitude bands are
// compared. The reload test uses other values and so does not call it.
void ExpectDefaultTree(Map& map)
{
    std::vector<Node> nodes;
    Collect(map, nodes);
    const std::vector<Node> expected = ExpectedTree();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i].objectID, expected[i].objectID);
        EXPECT_EQ(nodes[i].classID, expected[i].classID);
        EXPECT_EQ(nodes[i].code, expected[i].code);
        EXPECT_EQ(nodes[i].name, expected[i].name);
        EXPECT_EQ(nodes[i].parentCode, expected[i].parentCode);
    }
}

// Used on a fresh map and on one read back from disk, so these numbers have to survive storage
// unchanged.
void ExpectWoodsDefaults(MapRegionLayer& woods)
{
    EXPECT_EQ(woods.GetHeight(), 10);
    EXPECT_EQ(woods.GetHitEffect(0), CPodFloat(0.41));
    EXPECT_EQ(woods.GetHitEffect(1), CPodFloat(1.15));
    // Indexed by movement type; only types 1 and 5 differ from 1.0.
    const double move[] = {1.0, 0.3, 1.0, 1.0, 1.0, 0.04};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(woods.GetMoveEffect(type), CPodFloat(move[type])) << type;
    const double vis[] = {0.5, 0.5, 0.5, 0.5, 0.4, 0.4, 0.5, 0.4, 0.4, 0};
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ(woods.GetVisEffect(slot), CPodFloat(vis[slot])) << slot;
}

void ExpectDefaultMapFactors(Map& map)
{
    const double weather[] = {1.0, 0.2, 0.05, 0.03, 0.01};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(map.GetWeatherVisibilityFactor(level), CPodFloat(weather[level]));
    const double light[] = {0.04, 0.03, 0.02, 0.01, 0.01, 0.01};
    for (int condition = 0; condition < 6; ++condition)
        EXPECT_EQ(map.GetLightVisibilityFactor(condition), CPodFloat(light[condition]));
    const double move[] = {0.5, 0.5, 0.2, 0.5, 0.28, 0.28};
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(map.GetMoveEffect(type), CPodFloat(move[type]));
    EXPECT_EQ(map.GetHitEffect(0), CPodFloat(1));
}

void ExpectDefaultSettings(MapSettings& settings)
{
    EXPECT_EQ(settings.GetName(), "Default");
    // The map also has id 1. The two do not collide, because GetObject takes the class together
    // with the id.
    EXPECT_EQ(settings.GetObjectID(), 1);
    for (std::int32_t code = 0; code < 61; ++code) {
        // Present are codes 2 to 24 and 41 to 60; codes 0 and 1 and the altitude bands 25 to 40
        // are not. The shown flag is separate: it is 1 at each of the seven levels even for a code
        // that is not present.
        const bool present = (code >= 2 && code <= 24) || code >= 41;
        EXPECT_EQ(settings.GetLayerPresent(code), present ? 1 : 0) << code;
        for (int level = 0; level < 7; ++level)
            EXPECT_EQ(settings.GetLayerShown(level, code), 1);
    }
}
} // namespace

TEST(MapBuilderTest, NewMapHasTheDefaultTreeIdsAndAttributes)
{
    MapTestDatabase database;
    MapBuilder builder(&database);
    Map* map = builder.BuildNewMap(100, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetObjectID(), 1);
    EXPECT_EQ(map->GetParent(), nullptr);
    ExpectDefaultTree(*map);
    ExpectDefaultMapFactors(*map);
    ExpectWoodsDefaults(*dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(13)));
    for (int code : {9, 10, 50}) {
        auto* layer = dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(code));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetMoveEffect(1), CPodFloat());
        EXPECT_EQ(layer->GetMoveEffect(5), CPodFloat());
    }
    auto* settings = dynamic_cast<MapSettings*>(database.GetObject(40, 1));
    ASSERT_NE(settings, nullptr);
    ExpectDefaultSettings(*settings);
}

TEST(MapBuilderTest, NewMapSavesAndReloads)
{
    MapTestFolder folder;
    const std::string path = folder.File("New.tvp");
    {
        MapTestDatabase database;
        // The builder is a temporary and is gone before the file is written; the objects it made
        // remain in the database.
        ASSERT_NE(MapBuilder(&database).BuildNewMap(50, 200), nullptr);
        ASSERT_TRUE(database.Create(path, MapVersions::kMapVersionCurrent, kTestNodeDataSize));
    }
    MapTestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadOnly));
    auto* map = dynamic_cast<Map*>(database.GetObject(Map::GetStaticClassID(), 1));
    ASSERT_NE(map, nullptr);
    ExpectDefaultMapFactors(*map);
    EXPECT_EQ(map->GetBaseAltitude(), 200);
    EXPECT_EQ(map->GetAltitudeInterval(), 50);
    auto* highest = dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(40));
    ASSERT_NE(highest, nullptr);
    // Code 40 is fifteen steps above code 25: 200 + 15 * 50 = 950. The name is derived from the
    // same sum.
    EXPECT_EQ(highest->GetAltitude(), 950);
    EXPECT_EQ(std::string(highest->GetName()), "950 Meters");
    ExpectWoodsDefaults(*dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(13)));
    auto* settings = dynamic_cast<MapSettings*>(database.GetObject(MapSettings::GetStaticClassID(), 1));
    ASSERT_NE(settings, nullptr);
    ExpectDefaultSettings(*settings);
}

TEST(MapBuilderTest, AltitudeLayerAndTextLayer)
{
    MapTestDatabase database;
    MapBuilder builder(&database);
    Map* map = builder.BuildNewMap(100, 0);
    ASSERT_NE(map, nullptr);
    map->SetBaseAltitude(200);
    MapAltitudeLayer* layer = builder.AddAltitudeLayer(36, 50);
    ASSERT_NE(layer, nullptr);
    // 200 + (36 - 25) * 50 = 750. The base comes from the map as just changed, but the interval is
    // the argument: the map's own 100 would give 1300.
    EXPECT_EQ(layer->GetAltitude(), 750);
    EXPECT_EQ(std::string(layer->GetName()), "750 Meters");

    auto* text = dynamic_cast<MapTextLayer*>(map->GetLayerByCode(58));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetName()), "Text");
}

TEST(MapBuilderTest, LayerWithoutItsGroupIsNotMade)
{
    MapTestDatabase database;
    CPodPtr<Map> map = new Map;
    database.AddObject(map.Get());
    MapBuilder builder(&database, map.Get());
    // The map has no groups yet, so there is nothing to put the layer under; the builder returns
    // null and does not make the group by itself. Once the ground container exists, the same call
    // succeeds.
    EXPECT_EQ(builder.AddGroundLayer(3), nullptr);
    EXPECT_EQ(builder.AddAltitudeLayer(25, 100), nullptr);
    EXPECT_EQ(map->GetChildCount(), 0U);
    ASSERT_NE(builder.AddGroundContainer(), nullptr);
    EXPECT_NE(builder.AddGroundLayer(3), nullptr);
}

// A map as a file older than the present layer numbering held it: codes in
// the old numbering, an old ground group without Beach, eleven altitude
// bands and a dropped group with a polygon in it.
TEST(MapBuilderTest, OldMapsAreConvertedWhenRead)
{
    MapTestFolder folder;
    const std::string path = folder.File("Old.tvp");
    constexpr std::int32_t kOldVersion = 13;
    std::int32_t droppedAreaID = 0;
    {
        MapTestDatabase database;
        CPodPtr<Map> map = new Map;
        // Fixes the id that the lookup after reopening asks for.
        map->SetObjectID(1);
        database.AddObject(map.Get());
        // Gives the container its old code, registers it and links it under its parent, and
        // returns it so that the next call can nest under it.
        auto addContainer = [&](MapContainer* into, MapContainer* container, std::int32_t oldCode) {
            container->SetLayerCode(oldCode);
            database.AddObject(container);
            into->AddChild(container);
            return container;
        };
        MapContainer* ground = addContainer(map.Get(), new MapLayer, 2);
        addContainer(ground, new MapAreaLayer, 3);
        MapContainer* altitudes = addContainer(map.Get(), new MapLayer, 23); // becomes 24
        for (std::int32_t oldCode = 24; oldCode <= 34; ++oldCode) {      // become 25..35
            auto* band = new MapAltitudeLayer;
            // Eleven bands 20 m apart, from 0 to 200 m. This spacing is what the bands added on
            // reading have to continue.
            band->SetAltitude((oldCode - 24) * 20);
            addContainer(altitudes, band, oldCode);
        }
        // Code 50 means different things in the two numberings: here it is the group to be
        // dropped, while the line layer with old code 58 becomes the new 50. A conversion must
        // therefore tell old codes from new ones.
        MapContainer* dropped = addContainer(map.Get(), new MapLayer, 50);
        auto* area = new MapArea;
        database.AddObject(area);
        dropped->AddChild(area);
        // Kept beyond this scope, since the polygon can be looked up after reopening only by its
        // id.
        droppedAreaID = area->GetObjectID();
        MapContainer* roads = addContainer(map.Get(), new MapLayer, 35); // becomes 41
        addContainer(roads, new MapLineLayer, 58);                       // becomes 50
        ASSERT_TRUE(database.Create(path, kOldVersion, kTestNodeDataSize));
    }

    MapTestDatabase database;
    ASSERT_TRUE(database.Open(path, CPodDatabase::kModeReadWrite));
    ASSERT_EQ(database.GetDataVersion(), kOldVersion);
    auto* map = dynamic_cast<Map*>(database.GetObject(Map::GetStaticClassID(), 1));
    ASSERT_NE(map, nullptr);

    // The old ground group had no such layer, so finding it with its name and move effect shows
    // that reading adds it with its defaults.
    auto* beach = dynamic_cast<MapAreaLayer*>(map->GetLayerByCode(7));
    ASSERT_NE(beach, nullptr);
    EXPECT_EQ(std::string(beach->GetName()), "Beach");
    EXPECT_EQ(beach->GetMoveEffect(1), CPodFloat(0.5));
    EXPECT_NE(map->GetLayerByCode(3), nullptr);
    EXPECT_NE(map->GetLayerByCode(41), nullptr);
    EXPECT_NE(map->GetLayerByCode(50), nullptr);
    // Codes 25 to 35 come from the eleven stored bands; 36 to 40 had to be added.
    for (std::int32_t code = 25; code <= 40; ++code)
        EXPECT_NE(dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(code)), nullptr) << code;
    auto* added = dynamic_cast<MapAltitudeLayer*>(map->GetLayerByCode(36));
    ASSERT_NE(added, nullptr);
    // Band 36 is the first added one and lies eleven steps of 20 m up, at 220 m, so the interval
    // was taken from the old bands.
    EXPECT_EQ(added->GetAltitude(), 11 * 20);

    // The dropped group stays, emptied; its polygon is gone from the database.
    MapContainer* dropped = nullptr;
    for (std::size_t i = 0; i < map->GetChildCount(); ++i) {
        if (map->GetChild(i)->GetLayerCode() == MapContainer::kDroppedGroupCode)
            dropped = dynamic_cast<MapContainer*>(map->GetChild(i));
    }
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetChildCount(), 0U);
    EXPECT_EQ(database.GetObject(MapArea::GetStaticClassID(), droppedAreaID), nullptr);
    EXPECT_EQ(map->GetLayerByCode(0), nullptr);
}
