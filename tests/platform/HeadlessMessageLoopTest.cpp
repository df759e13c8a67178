/*
 * Drives a message loop by queueing messages before Run and letting handlers post more, stop
 * timers or end loops from inside a dispatch. A recording client turns the calls it gets into text
 * lines, and most expectations compare the whole list, so the order of the dispatch, idle and
 * after steps is checked too. Run returns once a quit message is taken, so each test has to
 * arrange for one, either beforehand or from a handler. Second threads appear where a waiting loop
 * must be woken and where the loop's own thread must be told from another.
 */
#include "platform/HeadlessMessageLoop.h"
#include "platform/PlatformLoopClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the loop calls, as one line per call.
class RecordingClient : public PlatformLoopClient {
public:
    std::vector<std::string> calls;
    std::map<uint32_t, std::function<void(const PlatformMessage&)>> handlers;
    // How many OnIdle calls one idle round should take. Both 0 and 1 stop after the first call,
    // since the answer is given by that call itself.
    int32_t idleCallsWanted = 0;
    uint32_t consumedMessage = 0;

    bool PreTranslateMessage(const PlatformMessage& message) override
    {
        // Zero stands for consuming nothing, so a message numbered 0 is never swallowed by
        // default.
        return message.message == consumedMessage && consumedMessage != 0;
    }
    void DispatchThreadMessage(const PlatformMessage& message) override
    {
        // Recorded before the handler runs, so lines from a nested loop follow the message that
        // started it. Numbers appear in decimal: 0x8100 becomes 33024.
        calls.push_back("message " + std::to_string(message.message) + " " + std::to_string(message.wParam));
        auto found = handlers.find(message.message);
        if (found != handlers.end()) {
            found->second(message);
        }
    }
    bool OnIdle(int32_t idleCount) override
    {
        calls.push_back("idle " + std::to_string(idleCount));
        // With 3 wanted, counts 0 and 1 return true and count 2 returns false, which makes three
        // calls.
        return idleCount + 1 < idleCallsWanted;
    }
    void AfterMessage() override { calls.push_back("after"); }
};

constexpr uint32_t kFirst = 0x8100;
constexpr uint32_t kSecond = 0x8101;
constexpr uint32_t kQuitNow = 0x8102;

TEST(HeadlessMessageLoopTest, PumpsPostedMessagesInOrderThenIdlesAndQuits)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    client.idleCallsWanted = 2;
    client.handlers[kQuitNow] = [&](const PlatformMessage& message) {
        // The 7 in wParam becomes the result of Run. The after step of this message still runs
        // before the loop ends.
        loop.PostQuitMessage(static_cast<int>(message.wParam));
    };
    loop.PostThreadMessage({kFirst, 1, 0});
    loop.PostThreadMessage({kSecond, 2, 0});
    loop.PostThreadMessage({kQuitNow, 7, 0});
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(loop.Run(client), 7);
    EXPECT_FALSE(loop.IsRunning());
    // Messages wait from the start, so the loop pumps before it idles.
    const std::vector<std::string> expected{
        "message 33024 1", "after", "message 33025 2", "after", "message 33026 7", "after"};
    EXPECT_EQ(client.calls, expected);
}

// Posts a message each time the idle step runs out of work, twice.
class IdlePoster : public RecordingClient {
public:
    explicit IdlePoster(HeadlessMessageLoop& loop) : loop_(loop) {}
    bool OnIdle(int32_t idleCount) override
    {
        bool more = RecordingClient::OnIdle(idleCount);
        // Posting waits for the last idle call of the round. The message then arrives just when
        // the loop has no work left and would otherwise wait for good.
        if (!more) {
            loop_.PostThreadMessage({kFirst, 0, 0});
        }
        return more;
    }

private:
    HeadlessMessageLoop& loop_;
};

TEST(HeadlessMessageLoopTest, IdlesWhileOnIdleAsksForMoreAndAgainAfterEachMessage)
{
    HeadlessMessageLoop loop;
    IdlePoster client(loop);
    client.idleCallsWanted = 3;
    int rounds = 0;
    client.handlers[kFirst] = [&](const PlatformMessage&) {
        // The first message starts a new idle round that counts from 0 again; the second ends the
        // loop before a third round.
        if (++rounds == 2) {
            loop.PostQuitMessage(0);
        }
    };
    EXPECT_EQ(loop.Run(client), 0);
    const std::vector<std::string> expected{"idle 0", "idle 1", "idle 2", "message 33024 0", "after",
                                            "idle 0", "idle 1", "idle 2", "message 33024 0", "after"};
    EXPECT_EQ(client.calls, expected);
}

TEST(HeadlessMessageLoopTest, PreTranslateMayConsumeAMessage)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    // A consumed message leaves no message line, but its after step still runs, so the expected
    // list opens with a bare after.
    client.consumedMessage = kFirst;
    loop.PostThreadMessage({kFirst, 1, 0});
    loop.PostThreadMessage({kSecond, 2, 0});
    loop.PostQuitMessage(0);
    loop.Run(client);
    const std::vector<std::string> expected{"after", "message 33025 2", "after"};
    EXPECT_EQ(client.calls, expected);
}

TEST(HeadlessMessageLoopTest, AMessageFromAnotherThreadWakesAWaitingLoop)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    client.handlers[kFirst] = [&](const PlatformMessage&) { loop.PostQuitMessage(3); };
    std::thread poster([&] {
        // Holds the post back until Run has begun. The loop may be idling or already waiting when
        // the message arrives, and either way Run must return 3.
        while (!loop.IsRunning()) {
            std::this_thread::yield();
        }
        loop.PostThreadMessage({kFirst, 0, 0});
    });
    EXPECT_EQ(loop.Run(client), 3);
    // The thread holds a reference to the loop, so it must finish before the loop is destroyed.
    // Destroying a std::thread that was not joined would also end the program.
    poster.join();
}

TEST(HeadlessMessageLoopTest, WakesAreCoalescedWhileOneWaits)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    // Nothing is taken out between these two calls, so they leave a single message, the 32769 at
    // the head of the expected list.
    loop.PostWake();
    loop.PostWake();
    loop.PostThreadMessage({kFirst, 0, 0});
    client.handlers[kFirst] = [&](const PlatformMessage&) {
        // Taken out already: this one is queued anew.
        loop.PostWake();
        // Quit is posted after the new wake and does not overtake it, so the wake is still pumped.
        loop.PostQuitMessage(0);
    };
    loop.Run(client);
    const std::vector<std::string> expected{
        "message 32769 0", "after", "message 33024 0", "after", "message 32769 0", "after"};
    EXPECT_EQ(client.calls, expected);
}

TEST(HeadlessMessageLoopTest, ATimerFiresUntilKilled)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    std::map<uintptr_t, int> fired;
    client.handlers[kPlatformTimerMessage] = [&](const PlatformMessage& message) {
        ++fired[message.wParam];
        // The third firing of timer 5 stops it and starts timer 6, whose first firing quits. If 5
        // went on after KillTimer, its count could pass 3 before the loop ends.
        if (message.wParam == 5 && fired[5] == 3) {
            loop.KillTimer(5);
            loop.SetTimer(6, 1);
        } else if (message.wParam == 6) {
            loop.PostQuitMessage(0);
        }
    };
    loop.SetTimer(5, 1);
    // Setting an id that is already in use must not leave a second timer that a single KillTimer
    // would miss.
    loop.SetTimer(5, 1);
    loop.Run(client);
    EXPECT_EQ(fired[5], 3);
    EXPECT_EQ(fired[6], 1);
}

TEST(HeadlessMessageLoopTest, AModalLoopDispatchesButNeverIdlesNorRunsTheAfterStep)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    client.idleCallsWanted = 1;
    int modalResult = 0;
    client.handlers[kFirst] = [&](const PlatformMessage&) {
        // Queued before the nested loop starts, so it is the nested loop that dispatches it.
        // RunModalLoop returns only once that handler has called EndModalLoop.
        loop.PostThreadMessage({kSecond, 0, 0});
        modalResult = loop.RunModalLoop();
        // The outer dispatch is still under way here, so this line comes before the after step of
        // kFirst. kSecond, dispatched by the modal loop, gets no after line.
        client.calls.push_back("modal ended");
        loop.PostQuitMessage(0);
    };
    client.handlers[kSecond] = [&](const PlatformMessage&) {
        loop.PostThreadMessage({kPlatformWakeMessage, 0, 0});
        loop.EndModalLoop(42);
    };
    loop.PostThreadMessage({kFirst, 0, 0});
    loop.Run(client);
    EXPECT_EQ(modalResult, 42);
    // The modal loop ends before it takes the wake message; the top level
    // pumps it afterwards.
    const std::vector<std::string> expected{"message 33024 0", "message 33025 0", "modal ended", "after",
                                            "message 32769 0", "after"};
    EXPECT_EQ(client.calls, expected);
}

TEST(HeadlessMessageLoopTest, TheQuitMessageEndsAModalLoopAndThenTheTopLevel)
{
    HeadlessMessageLoop loop;
    RecordingClient client;
    int modalResult = 0;
    client.handlers[kFirst] = [&](const PlatformMessage&) {
        // Quit is already pending when the modal loop starts. It ends that loop with -1 but must
        // not be used up there, because the top level still has to return 9.
        loop.PostQuitMessage(9);
        modalResult = loop.RunModalLoop();
    };
    loop.PostThreadMessage({kFirst, 0, 0});
    EXPECT_EQ(loop.Run(client), 9);
    EXPECT_EQ(modalResult, -1);
}

TEST(HeadlessMessageLoopTest, TheUserInterfaceLoopIsReachedThroughTheProcessWideHooks)
{
    RecordingClient client;
    {
        HeadlessMessageLoop loop;
        SetUserInterfaceLoop(&loop);
        EXPECT_FALSE(IsUserInterfaceLoopRunning());
        client.handlers[kFirst] = [&](const PlatformMessage&) {
            EXPECT_TRUE(IsUserInterfaceLoopRunning());
            EXPECT_TRUE(IsUserInterfaceLoopThread());
            // Starts as true so that the false checked below can only come from the other thread.
            // The join makes that write visible before it is read.
            bool elsewhere = true;
            std::thread other([&] { elsewhere = IsUserInterfaceLoopThread(); });
            other.join();
            EXPECT_FALSE(elsewhere);
            loop.PostQuitMessage(0);
        };
        // Posting works before Run has started; the message waits in the queue until then.
        EXPECT_TRUE(PostToUserInterfaceLoop({kFirst, 0, 0}));
        loop.Run(client);
        EXPECT_FALSE(IsUserInterfaceLoopRunning());
    }
    // A destroyed loop withdraws itself.
    EXPECT_FALSE(PostToUserInterfaceLoop({kFirst, 0, 0}));
    EXPECT_FALSE(WakeUserInterfaceLoop());
}

} // namespace
