/*
 * Exercises the queue between the thread that receives network messages and the simulation that
 * plays game minutes. Actions and step markers go in through Handle in order of arrival; the
 * simulation waits for a marker and then takes the actions up to it. Speed and password messages
 * skip the queue and go to handlers, and other messages are left to the caller. The tests also
 * cover clearing the queue and knowing whether a minute is under way.
 */
#include "NetTestSupport.h"
#include "NetTransportTestSupport.h"

#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNClientActionManager.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNStepNextMinuteMessage.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Hands the manager a message as the client's dispatch does.
bool ManagerDeliver(GNClientActionManager& manager, NetMessage* message)
{
    // Holds a reference for the length of the call, so a new message the manager does not keep is
    // freed on return. An action the test also holds survives, because the count lives in the
    // object.
    CPtr<NetMessage> held(message);
    return manager.Handle(message);
}

CPtr<GNAction> ManagerAction()
{
    return CPtr<GNAction>(new GNOfferSurrenderAction());
}

// Returns bare pointers for comparing identity. The references in taken end with this function, so
// the caller must hold its own CPtr to each action while it looks at the result. The marker output
// tells whether the taking stopped at a step or at the end of the queue.
std::vector<GNAction*> ManagerTake(GNClientActionManager& manager, bool& marker)
{
    std::vector<CPtr<GNAction>> taken;
    marker = manager.TakeActionsUntilStep(taken);
    std::vector<GNAction*> raw;
    for (const CPtr<GNAction>& action : taken)
        raw.push_back(action.Get());
    return raw;
}

TEST(GNClientActionManagerTest, WithoutAStepMarkerNoMinuteMayStart)
{
    GNClientActionManager manager;
    const CPtr<GNAction> action = ManagerAction();
    ASSERT_TRUE(ManagerDeliver(manager, action.Get()));
    EXPECT_FALSE(manager.HasStepMarker());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager.WaitForStepMarker(20));
    // The wait must use up its time when only an action is queued. The bound of 15 ms under a 20
    // ms wait leaves slack for coarse timers.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(15));
    ASSERT_TRUE(ManagerDeliver(manager, new GNStepNextMinuteMessage()));
    EXPECT_TRUE(manager.HasStepMarker());
    // A wait of 0 ms is a plain poll, and it succeeds because the marker is already there.
    EXPECT_TRUE(manager.WaitForStepMarker(0));
}

TEST(GNClientActionManagerTest, ActionsAfterAStepMarkerWaitForTheNextMinute)
{
    GNClientActionManager manager;
    const CPtr<GNAction> early = ManagerAction();
    const CPtr<GNAction> late = ManagerAction();
    const CPtr<GNAction> later = ManagerAction();
    ManagerDeliver(manager, early.Get());
    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    ManagerDeliver(manager, late.Get());
    ManagerDeliver(manager, later.Get());
    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    bool marker = false;
    // The queue is early, step, late, later, step. The first take returns early and uses up the
    // first step, so the second step is still there for the next minute.
    EXPECT_EQ(ManagerTake(manager, marker), std::vector<GNAction*>{early.Get()});
    EXPECT_TRUE(marker);
    EXPECT_TRUE(manager.HasStepMarker());
    EXPECT_EQ(ManagerTake(manager, marker), (std::vector<GNAction*>{late.Get(), later.Get()}));
    EXPECT_TRUE(marker);
    EXPECT_FALSE(manager.HasStepMarker());
    // Zero also shows that the two markers were removed along with the actions they closed.
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}

TEST(GNClientActionManagerTest, TakingAfterAClearStopsAtTheEndOfTheQueue)
{
    GNClientActionManager manager;
    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    manager.Clear();
    const CPtr<GNAction> action = ManagerAction();
    ManagerDeliver(manager, action.Get());
    // Starts as true so that the check for false proves the call wrote it.
    bool marker = true;
    // The marker went with Clear, so the action is taken without one, and the queue is empty
    // afterwards.
    EXPECT_EQ(ManagerTake(manager, marker), std::vector<GNAction*>{action.Get()});
    EXPECT_FALSE(marker);
    EXPECT_EQ(ManagerTake(manager, marker), std::vector<GNAction*>{});
    EXPECT_FALSE(manager.HasStepMarker());
}

TEST(GNClientActionManagerTest, AClearSaysWhetherAMinuteBegunOnAStepIsStillRunning)
{
    // A halting game may stop at a minute's start only when no minute runs,
    // also one just begun whose first tick nobody has seen yet.
    GNClientActionManager manager;
    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    // The call does two things: it empties the queue and reports whether a minute is running. A
    // marker that was only queued does not count as one.
    EXPECT_FALSE(manager.ClearAndIsMinuteRunning());
    // The step was cleared before the simulation saw it: no minute begins.
    EXPECT_FALSE(manager.WaitForStepMarker(0));
    EXPECT_FALSE(manager.ClearAndIsMinuteRunning());

    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    // The successful wait is what begins the minute, even before any action is taken. Had the
    // manager noted the start later, a clear in between would wrongly report that nothing runs.
    ASSERT_TRUE(manager.WaitForStepMarker(0));
    EXPECT_TRUE(manager.ClearAndIsMinuteRunning());
    // Still running at a second look, until the simulation ends the minute.
    EXPECT_TRUE(manager.ClearAndIsMinuteRunning());
    manager.EndMinute();
    EXPECT_FALSE(manager.ClearAndIsMinuteRunning());
    // EndMinute does not bring back a step; a new minute needs a new marker.
    EXPECT_FALSE(manager.WaitForStepMarker(0));
}

TEST(GNClientActionManagerTest, AStepMarkerWakesTheWaitingSimulationAtOnce)
{
    GNClientActionManager manager;
    // Both results are written by the simulation thread and read only after join, so they need no
    // lock.
    std::chrono::steady_clock::duration waited{};
    bool got = false;
    std::thread simulation([&] {
        const auto started = std::chrono::steady_clock::now();
        got = manager.WaitForStepMarker(5000);
        waited = std::chrono::steady_clock::now() - started;
    });
    // Gives the thread time to enter its wait, so that the marker has to wake it. If it is late it
    // finds the marker queued, and the test passes as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ManagerDeliver(manager, new GNStepNextMinuteMessage());
    simulation.join();
    EXPECT_TRUE(got);
    // Far below the 5 second timeout, so a wait that merely ran out cannot pass, while a slow
    // machine still can.
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(GNClientActionManagerTest, SpeedAndPasswordGoToTheirHandlersAndOtherMessagesPassOn)
{
    GNClientActionManager manager;
    std::vector<std::pair<std::int32_t, std::int32_t>> speeds;
    std::vector<std::pair<std::int32_t, std::string>> passwords;
    // The handlers hold references to the local vectors, which are declared after the manager; no
    // message may be delivered once the test's scope ends.
    manager.SetSpeedHandler([&](std::int32_t user, std::int32_t speed) { speeds.emplace_back(user, speed); });
    manager.SetPasswordHandler(
        [&](std::int32_t player, const std::string& hash) { passwords.emplace_back(player, hash); });
    EXPECT_TRUE(ManagerDeliver(manager, new GNChangeGameSpeedMessage(1, 3)));
    EXPECT_TRUE(ManagerDeliver(manager, new GNNewPasswordMessage(12, "")));
    // False tells the dispatch that the message was not consumed and that others may handle it.
    EXPECT_FALSE(ManagerDeliver(manager, new NetTestTextMessage(1, "not mine")));
    EXPECT_EQ(speeds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 3}}));
    EXPECT_EQ(passwords, (std::vector<std::pair<std::int32_t, std::string>>{{12, ""}}));
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}
} // namespace
