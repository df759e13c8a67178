/*
 * Each player asks for a speed or for a time to run until, and Poll, given the game's time, turns
 * those requests into the one pace the game runs at. The tests play both the players and the
 * simulation on one thread, except the one on acknowledgement, where a pause blocks until another
 * thread polls. Observers, the request listener and the sound player are replaced by recorders, so
 * that the tests can compare what was told and how often.
 */
#include "app/GameSpeedManager.h"

#include "foundation/FPAnimation.h"
#include "foundation/FPFactory.h"
#include "foundation/FPObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps each code it is sent in order of arrival, repeats included, so that a test can compare the
// whole sequence.
class SpeedCodes : public FPObserver
{
public:
    SpeedCodes() { SetEnabled(true); }
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// With no requests to take the slowest of, the pace is 0 and not full speed.
TEST(GameSpeedManagerTest, WithoutPlayersTheGameStaysPaused)
{
    GameSpeedManager manager;
    EXPECT_EQ(manager.Poll(FPDateTime(100)), 0);
}

// The pace is the lowest request: 3 and 1 give 1, and one player at 0 stops the game for both.
TEST(GameSpeedManagerTest, TheSlowestPlayerSetsThePace)
{
    GameSpeedManager manager;
    manager.SetLocalPlayer(0);
    manager.AddPlayer(0);
    manager.AddPlayer(1);
    manager.SetPlayerSpeed(0, 3);
    manager.SetPlayerSpeed(1, 1);
    EXPECT_EQ(manager.Poll(FPDateTime(100)), 1);
    manager.SetPlayerSpeed(1, 0);
    EXPECT_EQ(manager.Poll(FPDateTime(100)), 0);
}

// The run-until time overrides the player's speed of 1 with 4 until a poll reaches 110. That poll
// pauses the player and clears the time, so the poll at 111 finds nothing left to report and adds
// no code.
TEST(GameSpeedManagerTest, RunUntilRunsAtFullSpeedThenPausesOnce)
{
    GameSpeedManager manager;
    SpeedCodes codes;
    manager.Attach(&codes);
    manager.AddPlayer(0);
    manager.SetPlayerSpeed(0, 1);
    manager.SetRunUntil(0, FPDateTime(110));
    EXPECT_EQ(manager.Poll(FPDateTime(100)), 4);
    EXPECT_EQ(manager.GetPlayerSpeed(0), 4);
    EXPECT_EQ(manager.Poll(FPDateTime(110)), 0);
    EXPECT_EQ(manager.Poll(FPDateTime(111)), 0);
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{9007, 9006, 9007}));
    EXPECT_FALSE(manager.GetRunUntil(0).IsSet());
    // Locals are destroyed in reverse order, so codes would go before manager; it is detached
    // while both still exist.
    manager.Detach(&codes);
}

// Each player whose time came is told apart, even when both came in one poll.
TEST(GameSpeedManagerTest, TwoRunUntilTimesReachedInOnePollSendOneNoticeEach)
{
    GameSpeedManager manager;
    SpeedCodes codes;
    manager.Attach(&codes);
    manager.AddPlayer(0);
    manager.AddPlayer(1);
    manager.AddPlayer(2);
    // Player 2 has no time set and keeps asking for 4, so the pause at 110 comes from the other
    // two alone.
    manager.SetPlayerSpeed(2, 4);
    manager.SetRunUntil(0, FPDateTime(110));
    manager.SetRunUntil(1, FPDateTime(105));
    EXPECT_EQ(manager.Poll(FPDateTime(100)), 4);
    // No poll falls between 105 and 110, so this one finds both times reached. The list below then
    // holds two 9006 codes between the same pair of 9007 codes, where a single player's time gave
    // one.
    EXPECT_EQ(manager.Poll(FPDateTime(110)), 0);
    EXPECT_EQ(manager.Poll(FPDateTime(111)), 0);
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{9007, 9006, 9006, 9007}));
    EXPECT_FALSE(manager.GetRunUntil(0).IsSet());
    EXPECT_FALSE(manager.GetRunUntil(1).IsSet());
    EXPECT_EQ(manager.GetPlayerSpeed(2), 4);
    manager.Detach(&codes);
}

// A plain speed replaces the whole request, so an earlier time cannot pause the game later on.
TEST(GameSpeedManagerTest, SettingASpeedClearsTheRunUntilTime)
{
    GameSpeedManager manager;
    manager.AddPlayer(0);
    manager.SetRunUntil(0, FPDateTime(500));
    manager.SetPlayerSpeed(0, 2);
    EXPECT_FALSE(manager.GetRunUntil(0).IsSet());
}

TEST(GameSpeedManagerTest, ACommitThatNoLongerMatchesChangesNothing)
{
    GameSpeedManager manager;
    manager.AddPlayer(0);
    manager.SetPlayerSpeed(0, 2);
    // The player asks for 2, so a commit of 3 is out of date and the current speed stays at 0; the
    // commit of 2 matches and is taken.
    manager.CommitSpeed(3);
    EXPECT_EQ(manager.GetCurrentSpeed(), 0);
    manager.CommitSpeed(2);
    EXPECT_EQ(manager.GetCurrentSpeed(), 2);
}

TEST(GameSpeedManagerTest, APauseWaitsForTheSimulationsAcknowledgement)
{
    GameSpeedManager manager;
    manager.AddPlayer(0);
    manager.SetPlayerSpeed(0, 2);
    manager.SetSimulationRunning(true);
    // Brings the game to speed 2 first, so that the pause has a running game to stop.
    manager.Poll(FPDateTime(100));
    std::atomic<bool> acknowledged{false};
    // The polls must come from another thread, because the pausing call below holds this one until
    // it is answered.
    std::thread simulation([&] {
        while (!acknowledged.load()) {
            manager.Poll(FPDateTime(100));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A failed EXPECT goes on to the join; an ASSERT would leave with the thread still joinable,
    // which ends the whole program.
    EXPECT_TRUE(manager.SetPlayerSpeed(0, 0));
    acknowledged = true;
    simulation.join();
    EXPECT_EQ(manager.GetCurrentSpeed(), 0);
}

// Both cases return false, which tells the caller that the pause was not acknowledged. Removing
// all players reports it in the same way.
TEST(GameSpeedManagerTest, APauseNeverHangsWhenNoSimulationAnswers)
{
    struct Case
    {
        const char* name;
        bool simulationRunning;
    } const cases[] = {{"no simulation thread", false}, {"a thread that never polls", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSpeedManager manager;
        // Bounds the wait in the second case, where the simulation counts as running but no thread
        // ever polls.
        manager.SetAcknowledgeLimit(std::chrono::milliseconds(50));
        manager.AddPlayer(0);
        manager.SetPlayerSpeed(0, 2);
        manager.SetSimulationRunning(c.simulationRunning);
        EXPECT_FALSE(manager.SetPlayerSpeed(0, 0));
        EXPECT_FALSE(manager.RemoveAllPlayers());
    }
}

TEST(GameSpeedManagerTest, TheRequestListenerHearsEveryChangedRequestAndNoPoll)
{
    GameSpeedManager manager;
    manager.SetAcknowledgeLimit(std::chrono::milliseconds(10));
    manager.AddPlayer(0);
    int heard = 0;
    // The owner is only an address to remove the listener by, so the manager's own serves here.
    manager.SetRequestListener(&manager, [&heard] { ++heard; });
    manager.SetPlayerSpeed(0, 3);
    EXPECT_EQ(heard, 1);
    manager.SetRunUntil(0, FPDateTime(200));
    EXPECT_EQ(heard, 2);
    // The simulation's own polls and commits are not requests.
    manager.Poll(FPDateTime(100));
    // The run-until time asks for 4, so this commit matches the request and still must not be
    // heard.
    manager.CommitSpeed(4);
    manager.GetEffectiveSpeed();
    EXPECT_EQ(heard, 2);
    // A request for a player the game does not have changes nothing.
    manager.SetPlayerSpeed(7, 1);
    manager.SetRunUntil(7, FPDateTime(300));
    EXPECT_EQ(heard, 2);
    // A pause tells the listener before it waits for the acknowledgement.
    manager.SetPlayerSpeed(0, 0);
    EXPECT_EQ(heard, 3);
    // Counts as a request even though the only player is already paused.
    manager.RemoveAllPlayers();
    EXPECT_EQ(heard, 4);
}

TEST(GameSpeedManagerTest, ASpeedWithARunUntilTimeIsOneRequest)
{
    GameSpeedManager manager;
    manager.AddPlayer(0);
    std::vector<std::pair<std::int32_t, FPDateTime>> heard;
    // What a woken simulation thread would find at each notice.
    manager.SetRequestListener(&manager, [&] { heard.emplace_back(manager.GetPlayerSpeed(0), manager.GetRunUntil(0)); });
    manager.Poll(FPDateTime(100));
    // The speed of 2 gives way to the full speed that the time calls for. Both must be in place
    // before the single notice goes out, since the listener reads them back from the manager
    // during the call.
    manager.SetPlayerSpeed(0, 2, FPDateTime(110));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, GameSpeedManager::kMaxSpeed);
    EXPECT_EQ(heard[0].second, FPDateTime(110));
    EXPECT_EQ(manager.Poll(FPDateTime(105)), GameSpeedManager::kMaxSpeed);
    EXPECT_EQ(manager.Poll(FPDateTime(110)), 0);
    // A speed alone still clears the time.
    manager.SetPlayerSpeed(0, 3, FPDateTime(200));
    manager.SetPlayerSpeed(0, 3);
    EXPECT_FALSE(manager.GetRunUntil(0).IsSet());
}

TEST(GameSpeedManagerTest, OnlyTheListenersOwnerRemovesIt)
{
    GameSpeedManager manager;
    manager.AddPlayer(0);
    int first = 0;
    int second = 0;
    // Two variables of equal value, so the owners can be told apart only by their addresses.
    const int firstOwner = 0;
    const int secondOwner = 0;
    manager.SetRequestListener(&firstOwner, [&first] { ++first; });
    manager.SetRequestListener(&secondOwner, [&second] { ++second; });
    // The second listener has taken the first one's place, so the first owner's late removal must
    // leave it alone: the next request raises second to 1 and first stays at 0.
    manager.RemoveRequestListener(&firstOwner);
    manager.SetPlayerSpeed(0, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    manager.RemoveRequestListener(&secondOwner);
    manager.SetPlayerSpeed(0, 3);
    EXPECT_EQ(second, 1);
}
} // namespace

namespace
{
// The sound player's calls, in order.
class SoundCalls final : public FPAnimation
{
public:
    explicit SoundCalls(std::vector<std::string>& calls) : m_calls(calls) {}
    void Pause() override { m_calls.push_back("pause"); }
    void Resume() override { m_calls.push_back("resume"); }
    void Stop() override { m_calls.push_back("stop"); }

private:
    std::vector<std::string>& m_calls;
};

// The players it makes all write to the test's one list, so the order of calls holds even across
// several players.
class SoundCallsFactory final : public Win32AnimationFactory
{
public:
    explicit SoundCallsFactory(std::vector<std::string>& calls) : m_calls(calls) {}
    std::unique_ptr<FPAnimation> Create() override { return std::make_unique<SoundCalls>(m_calls); }

private:
    std::vector<std::string>& m_calls;
};

TEST(GameSpeedManagerTest, SoundsHoldWhenTheGameStandsStillAndGoOnWhenItRunsAgain)
{
    // Declared ahead of the factory and the manager because the factory and its players keep a
    // reference to it.
    std::vector<std::string> calls;
    SetAnimationFactory(std::make_unique<SoundCallsFactory>(calls));
    ResetFPAnimation();
    {
        GameSpeedManager manager;
        manager.AddPlayer(0);
        manager.AddPlayer(1);
        manager.SetPlayerSpeed(0, 3);
        manager.SetPlayerSpeed(1, 3);
        manager.Poll(FPDateTime(100));
        // Speed changes between running speeds, and a pass at the same
        // speed, tell the player nothing.
        manager.SetPlayerSpeed(1, 2);
        manager.Poll(FPDateTime(101));
        manager.Poll(FPDateTime(102));
        // The game starts at 0, so the first poll, at pace 3, gives the only resume.
        EXPECT_EQ(calls, (std::vector<std::string>{"resume"}));
        manager.SetPlayerSpeed(1, 0);
        manager.Poll(FPDateTime(103));
        // A second poll of a stopped game must not pause the sounds again.
        manager.Poll(FPDateTime(103));
        // The requests are now 3 and 4, so the pace goes from 0 to 3 and the sounds resume once.
        manager.SetPlayerSpeed(1, 4);
        manager.Poll(FPDateTime(103));
        EXPECT_EQ(calls, (std::vector<std::string>{"resume", "pause", "resume"}));
    }
    ResetFPAnimation();
    // The factory refers to calls, which ends with this test, so it is not left in place for later
    // tests.
    SetAnimationFactory(nullptr);
}
} // namespace
