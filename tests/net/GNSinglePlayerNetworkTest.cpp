/*
 * Checks that one local player can run a game through the network interface with nobody else
 * connected. The tests cover the answers the network gives about users, minutes and settings, and
 * the queue that carries actions from the interface to the simulation. An action goes in through
 * SendAction as a copy, comes out through TakeNextAction in the order sent, and takes effect only
 * when its Apply is called. TakeNextAction returns null when nothing is pending, and the last test
 * relies on that to poll from one thread while another sends.
 */
#include "NetTestSupport.h"

#include "foundation/FunctionThread.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNMessageCopy.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNRequestStrikeAction.h"
#include "net/GNSinglePlayerNetwork.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Two actions count as equal when their serialized bytes match, so a copy can be compared with its
// source without an equality operator on each action class.
Bytes ActionBytes(GNAction& action)
{
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, action);
    return BufferBytes(buffer);
}
} // namespace

TEST(GNSinglePlayerNetworkTest, IsTheCurrentNetworkWhileItLives)
{
    EXPECT_EQ(GetCurrentNetwork(), nullptr);
    {
        GNSinglePlayerNetwork network(false);
        EXPECT_EQ(GetCurrentNetwork(), &network);
    }
    EXPECT_EQ(GetCurrentNetwork(), nullptr);
}

TEST(GNSinglePlayerNetworkTest, AnswersForOneLocalPlayerWhoNeverWaits)
{
    GNSinglePlayerNetwork network(true);
    EXPECT_TRUE(network.IsSavedGame());
    EXPECT_FALSE(network.IsMultiplayer());
    EXPECT_EQ(network.GetLocalUserId(), 0);
    // The list starts with 5 in it to show that GetUserIds appends: the result is {5, 0}, not {0}.
    std::vector<std::int32_t> ids = {5};
    network.GetUserIds(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 0}));
    EXPECT_TRUE(network.MayStartMinute());
    network.MinuteDone();
    network.AfterTick();
    EXPECT_TRUE(network.MayStartMinute());
    EXPECT_FALSE(network.IsGameRunning());
    network.SetGameRunning(true);
    EXPECT_TRUE(network.IsGameRunning());
    EXPECT_FALSE(network.IsGamePathPreset());
    network.SetGamePath("Scenarios/Crossing.tvs");
    EXPECT_TRUE(network.IsGamePathPreset());
    EXPECT_EQ(network.GetGamePath(), "Scenarios/Crossing.tvs");
}

TEST(GNSinglePlayerNetworkTest, GivesTheSettingsWithTheirSeed)
{
    GNSinglePlayerNetwork network(false);
    GNGameSettings recorded;
    // Set to 1 so that the 0 read back below shows the network does not hand out this flag as
    // given, while seed and weather come through unchanged.
    recorded.networkGame = 1;
    recorded.randomSeed = 0x0123456;
    recorded.options.weather = 0;
    network.SetGameSettings(recorded);

    GNGameSettings out;
    network.GetGameSettings(out);
    EXPECT_EQ(out.randomSeed, 0x0123456);
    EXPECT_EQ(out.networkGame, 0);
    EXPECT_EQ(out.options.weather, 0);

    GNScenarioOptions options;
    options.weather = 2;
    network.SetScenarioOptions(options);
    GNScenarioOptions back;
    network.GetScenarioOptions(back);
    EXPECT_EQ(back.weather, 2);

    // The mask keeps only the top four bits, so a seed has to lie between 0 and 0x0FFFFFFF.
    EXPECT_EQ(MakeRandomSeed() & ~0x0FFFFFFF, 0);
}

TEST(GNSinglePlayerNetworkTest, SentActionsArriveAsCopiesInOrder)
{
    NetTestGameContext context;
    GNSinglePlayerNetwork network(false);
    EXPECT_FALSE(network.TakeNextAction());

    GNChangeStaffSupportAction staff;
    staff.SetPlayerToLocal();
    staff.SetLevel(1);
    GNRequestStrikeAction strike;
    strike.SetPlayerToLocal();
    strike.SetTarget(FPPoint<std::int32_t>(10, 20));
    // Actions on the sender's stack: the network keeps only its own copies.
    network.SendAction(staff);
    network.SendAction(strike);
    // A count of zero shows that no counted pointer still holds the stack object, which would
    // dangle once this function returns.
    EXPECT_EQ(staff.GetReferenceCount(), 0);
    EXPECT_EQ(network.GetPendingCount(), 2u);

    CPtr<GNAction> first = network.TakeNextAction();
    CPtr<GNAction> second = network.TakeNextAction();
    EXPECT_FALSE(network.TakeNextAction());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), static_cast<GNAction*>(&staff));
    EXPECT_EQ(ActionBytes(*first), ActionBytes(staff));
    EXPECT_EQ(ActionBytes(*second), ActionBytes(strike));
    first->Apply();
    second->Apply();
    EXPECT_EQ(context.effects, (std::vector<std::string>{"staff player3 1", "strike player3 10,20"}));
}

TEST(GNSinglePlayerNetworkTest, LeaveDropsPendingActions)
{
    NetTestGameContext context;
    GNSinglePlayerNetwork network(false);
    GNOfferSurrenderAction offer;
    // The action is never taken, so the null result below can only come from Leave emptying the
    // queue.
    network.SendAction(offer);
    network.Leave();
    EXPECT_FALSE(network.TakeNextAction());
}

TEST(GNSinglePlayerNetworkTest, InterfaceQueuesWhileTheSimulationTakes)
{
    NetTestGameContext context;
    GNSinglePlayerNetwork network(false);
    constexpr int kActions = 200;
    // The lambda uses the network by reference. The thread object is declared after the network
    // and is therefore destroyed before it.
    FunctionThread sender([&](FunctionThread&) {
        for (int i = 0; i < kActions; ++i) {
            GNRequestStrikeAction strike;
            // The loop index travels as the x coordinate, so the receiver can check both order and
            // completeness.
            strike.SetTarget(FPPoint<std::int32_t>(i, 0));
            network.SendAction(strike);
        }
    });
    sender.Start();
    std::vector<std::int32_t> seen;
    while (seen.size() < static_cast<std::size_t>(kActions)) {
        // Null only means the queue is empty at this moment, so the loop yields and tries again
        // until 200 actions have come. The cast holds because the sender queues nothing but
        // strikes.
        if (CPtr<GNAction> action = network.TakeNextAction())
            seen.push_back(static_cast<GNRequestStrikeAction*>(action.Get())->GetTarget().x);
        else
            std::this_thread::yield();
    }
    sender.Terminate();
    for (int i = 0; i < kActions; ++i)
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
}
