/*
 * Checks the stored byte forms of the game settings, the player settings and the scenario details.
 * Store turns a record into bytes and Load turns bytes back into a record, and the tests compare
 * the results with layouts written out by hand. Other tests alter one field at a time to show that
 * values outside their range make the reader or the writer throw. The rest cover the steps of the
 * orders delay, its place in the player's profile and the packing of version numbers. The tests
 * that touch the profile work on an in-memory store.
 */
#include "NetTestSupport.h"

#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageRoles.h"
#include "net/GNPackVersion.h"
#include "net/GNScenarioDetails.h"
#include "net/NetDataErrorException.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"

#include <gtest/gtest.h>

namespace
{
// Takes the record by non-const reference because SerializeStorable is the same call for writing
// and for reading.
template <class T>
Bytes Store(T& record)
{
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    archive.SerializeStorable(record);
    return BufferBytes(buffer);
}

// Also checks that the record used up its bytes exactly, so a layout that is too long or too short
// fails here even when the fields look right.
template <class T>
T Load(const Bytes& bytes)
{
    ByteBuffer buffer;
    AppendBytes(buffer, bytes);
    GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
    T record;
    archive.SerializeStorable(record);
    EXPECT_FALSE(archive.HasFailed());
    EXPECT_EQ(buffer.GetRemaining(), 0u);
    return record;
}

// A profile of our own for each test, never the player's.
class ProfileScope
{
public:
    // The store is shared by the whole process, so the destructor must take the test's own one out
    // again.
    ProfileScope() { FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>()); }
    ~ProfileScope() { FPSettingsStore::Install(nullptr); }
};

// The stored form of the settings that the layout test builds, 42 bytes in all. After two flag
// bytes come the side count 2 and, for each side, an int32 reinforcement schedule and a supply
// byte. Then follow the weather byte, the orders delay 1024, the seed, the player count 1 and the
// player: name length 3, the name, command 81, skill level 4 and staff support 1.
Bytes SettingsBytes()
{
    return Concat({Bytes{0x01, 0x00}, Le32({2, 1}), Bytes{0x02}, Le32({0}), Bytes{0x00}, Bytes{0x01},
                   Le32({1024, 0x0ABCDEF, 1, 3}), Bytes{'A', 'n', 'n'}, Le32({81}), Bytes{0x04, 0x01}});
}
} // namespace

TEST(GNSetupRecordsTest, DefaultSettingsAre19Bytes)
{
    GNGameSettings settings;
    // Two flag bytes, the side count, weather 3, then delay, seed and player count: 2 + 4 + 1 + 12
    // = 19.
    EXPECT_EQ(Store(settings), Concat({Bytes{0x00, 0x00}, Le32({0}), Bytes{0x03}, Le32({0, 0, 0})}));
    GNPlayerSettings player;
    EXPECT_EQ(Store(player), Concat({Le32({5}), Bytes{'H', 'u', 'm', 'a', 'n'}, Le32({-1}), Bytes{0x02, 0x00}}));
}

TEST(GNSetupRecordsTest, SettingsLayoutPutsSidesBeforeWeatherAndDelay)
{
    GNGameSettings settings;
    settings.networkGame = 1;
    settings.options.sides.resize(2);
    settings.options.sides[0].reinforcementSchedule = 1;
    settings.options.sides[0].supplySchedule = 2;
    settings.options.weather = 1;
    // Raw values count 4096 to 1.0, so 1024 is a delay of 0.25.
    settings.options.ordersDelay = CPodFloat::FromRaw(1024);
    settings.randomSeed = 0x0ABCDEF;
    GNPlayerSettings player;
    player.name = "Ann";
    player.commandID = 81;
    player.skillLevel = 4;
    player.staffSupport = 1;
    settings.players.push_back(player);
    EXPECT_EQ(Store(settings), SettingsBytes());

    GNGameSettings loaded = Load<GNGameSettings>(SettingsBytes());
    // Storing the loaded record again compares every stored field at once.
    EXPECT_EQ(Store(loaded), SettingsBytes());
    EXPECT_EQ(loaded.players.at(0).name, "Ann");
    EXPECT_EQ(loaded.options.ordersDelay.GetRaw(), 1024);
}

TEST(GNSetupRecordsTest, ScenarioDetailsRoundTrip)
{
    GNScenarioDetails details;
    details.title = "Crossing";
    details.description = "Two bridges.";
    // One minute more than a day of 1440.
    details.length = FPDuration::FromMinutes(1441);
    GNSideDescription& side = details.sides.emplace_back();
    side.name = "Allies";
    side.reinforcementScheduleNames = {"Historical", "Favour Axis"};
    GNCommandDescription& command = side.commands.emplace_back();
    command.name = "1st Bde";
    command.commandID = 12;
    command.color1 = FPColor(0x0000FFu);
    command.available = 1;
    command.depth = 1;

    const Bytes bytes = Store(details);
    GNScenarioDetails loaded = Load<GNScenarioDetails>(bytes);
    // Equal bytes would not reveal a field that both directions leave out, so some values are also
    // read directly below.
    EXPECT_EQ(Store(loaded), bytes);
    ASSERT_EQ(loaded.sides.size(), 1u);
    EXPECT_EQ(loaded.sides[0].reinforcementScheduleNames.at(1), "Favour Axis");
    EXPECT_EQ(loaded.sides[0].commands.at(0).color1.GetValue(), 0x0000FFu);
    EXPECT_EQ(loaded.length.GetMinutes(), 1441u);

    // A command description: name, int32 ID, two colours of 6 bytes, a byte, int32 depth.
    GNCommandDescription alone = command;
    // The colour 0x0000FF is stored as FF FF 00 00 00 00: each of its three 8-bit parts takes two
    // bytes, lowest part first. The second colour was never set and gives six zeros.
    EXPECT_EQ(Store(alone), Concat({Le32({7}), Bytes{'1', 's', 't', ' ', 'B', 'd', 'e'}, Le32({12}),
                                    Bytes{0xFF, 0xFF, 0, 0, 0, 0}, Bytes{0, 0, 0, 0, 0, 0}, Bytes{0x01}, Le32({1})}));
}

// Each case starts from the default layout and changes what its name says, so that the named field
// is the cause of the refusal.
TEST(GNSetupRecordsTest, OutOfRangeFieldsAreRefused)
{
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
    };
    const Bytes defaultHead = {0x00, 0x00};
    const Case cases[] = {
        // A weather byte of 0xFF would load as 255, outside the four weather kinds.
        {"weather 255", [&] { return Concat({defaultHead, Le32({0}), Bytes{0xFF}, Le32({0, 0, 0})}); }},
        {"negative orders delay", [&] { return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({-1, 0, 0})}); }},
        {"network flag 2", [&] { return Concat({Bytes{0x02, 0x00}, Le32({0}), Bytes{0x03}, Le32({0, 0, 0})}); }},
        {"supply schedule 3",
         [&] { return Concat({defaultHead, Le32({1, 0}), Bytes{0x03, 0x03}, Le32({0, 0, 0})}); }},
        {"reinforcement index 5",
         [&] { return Concat({defaultHead, Le32({1, 5}), Bytes{0x00, 0x03}, Le32({0, 0, 0})}); }},
        {"17 sides", [&] { return Concat({defaultHead, Le32({17})}); }},
        {"16 sides without their bytes", [&] { return Concat({defaultHead, Le32({16}), Bytes{0x00}}); }},
        {"negative side count", [&] { return Concat({defaultHead, Le32({-1})}); }},
        {"9 players", [&] { return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 9})}); }},
        {"skill level 5",
         [&] {
             // The four numbers are delay 0, seed 0, one player and a name length of 1. After the
             // name come command -1, the skill byte 5 and the staff byte 0.
             return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 1, 1}), Bytes{'x'}, Le32({-1}),
                            Bytes{0x05, 0x00}});
         }},
        {"staff support 2",
         [&] {
             // Skill level 2 is the default and allowed, which leaves the staff byte as the one at
             // fault.
             return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 1, 1}), Bytes{'x'}, Le32({-1}),
                            Bytes{0x02, 0x02}});
         }},
        {"command -2",
         [&] {
             // -1 is the default and means no command; -2 is the first value below it.
             return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 1, 1}), Bytes{'x'}, Le32({-2}),
                            Bytes{0x02, 0x00}});
         }},
        {"name of 257 bytes",
         [&] {
             // All 257 bytes of the name are present, so the refusal comes from the length and not
             // from running out of data.
             return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 1, 257}), Bytes(257, 'n'),
                            Le32({-1}), Bytes{0x02, 0x00}});
         }},
        {"truncated player", [&] { return Concat({defaultHead, Le32({0}), Bytes{0x03}, Le32({0, 0, 1, 4})}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuffer buffer;
        AppendBytes(buffer, c.bytes());
        GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
        GNGameSettings settings;
        EXPECT_THROW(archive.SerializeStorable(settings), NetDataErrorException);
    }
}

// Nine players are refused on the way out as well as on the way in, so such a record never becomes
// a message.
TEST(GNSetupRecordsTest, WriterRefusesWhatAReaderWould)
{
    GNGameSettings settings;
    settings.players.resize(9);
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    EXPECT_THROW(archive.SerializeStorable(settings), NetDataErrorException);
}

// The levels lie 0.25 apart. The ties 0.125, 0.375 and 0.875 go down to levels 0, 1 and 3, while
// 1.5 and -1.0 are held at the ends, 4 and 0.
TEST(GNSetupRecordsTest, OrdersDelayLevelIsTheNearestWithTiesToTheLower)
{
    struct Case {
        double value;
        std::int32_t level;
    };
    const Case cases[] = {{0.0, 0}, {0.1, 0}, {0.125, 0}, {0.3, 1}, {0.375, 1}, {0.5, 2},
                          {0.7, 3}, {0.875, 3}, {1.0, 4}, {1.5, 4}, {-1.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GNScenarioOptions::OrdersDelayLevel(CPodFloat(c.value)), c.level);
    }
    EXPECT_EQ(GNScenarioOptions::OrdersDelayName(1), "Partial");
    EXPECT_EQ(GNScenarioOptions::OrdersDelayName(4), "Painfully Realistic");
    EXPECT_EQ(GNScenarioOptions::OrdersDelayValue(3).GetRaw(), 3072);
}

TEST(GNSetupRecordsTest, StoredOrdersDelayIsAPercentageInTheProfile)
{
    ProfileScope profile;
    struct Case {
        const char* name;
        std::optional<std::int32_t> stored;
        std::int32_t expectedRaw;
    };
    const Case cases[] = {
        {"no key", std::nullopt, 0},
        {"-1", -1, 0},
        {"25", 25, 1024},
        {"150 lies above the highest level", 150, 6144},
        {"a value no game could use", 100000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case keeps one case's key from being seen by the next.
        FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
        if (c.stored)
            FPSettingsStore::Get().PutInt("Scenario Settings", "Orders Delay", *c.stored);
        GNScenarioOptions options;
        // Set away from the default so that the reset to 3 can be seen.
        options.weather = 1;
        options.ResetForSides(2);
        EXPECT_EQ(options.sides.size(), 2u);
        EXPECT_EQ(options.weather, 3);
        // A percentage p becomes p * 4096 / 100, so 25 gives 1024 and 150 gives 6144, which is
        // kept although it is above the top level. -1 and 100000 fall back to 0.
        EXPECT_EQ(options.ordersDelay.GetRaw(), c.expectedRaw);
    }

    GNScenarioOptions chosen;
    chosen.ordersDelay = CPodFloat::FromRaw(3072);
    StoreOrdersDelay(chosen);
    // 3072 * 100 / 4096 = 75, written over the 100000 left by the last case.
    EXPECT_EQ(FPSettingsStore::Get().GetInt("Scenario Settings", "Orders Delay"), 75);
}

TEST(GNSetupRecordsTest, PackVersion)
{
    // One byte each for 5 and 1, then 16 bits for 31, which is 0x1F.
    EXPECT_EQ(PackVersion(5, 1, 31), 0x0501001Fu);
    EXPECT_EQ(kGNNetworkVersion, kGNOldestNetworkVersion);
}
