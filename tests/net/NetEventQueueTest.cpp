// The queue of network events, its targets and the order events are handled in.
#include "NetTransportTestSupport.h"

#include "net/NetClientMessageReceivedEvent.h"
#include "net/NetConnectionTimeToDieEvent.h"
#include "net/NetEvent.h"
#include "platform/HeadlessMessageLoop.h"
#include "platform/PlatformLoopClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Notes its own handling; may post another event while it is handled.
class EventQueueTestEvent final : public NetEvent
{
public:
    EventQueueTestEvent(std::vector<std::string>& trace, std::string name, std::string posts = {})
        : m_trace(trace), m_name(std::move(name)), m_posts(std::move(posts))
    {
    }
    // The event owns itself from here: self deletes it when the method returns, so an event has to
    // be made with new or make_unique and must not be touched by the caller afterwards. A
    // follow-up event is posted from inside the handling, while the queue is still being worked
    // through.
    void Dispatch() override
    {
        std::unique_ptr<EventQueueTestEvent> self(this);
        m_trace.push_back(m_name);
        handledOn = std::this_thread::get_id();
        if (!m_posts.empty())
            PostNetEvent(std::make_unique<EventQueueTestEvent>(m_trace, m_posts));
    }

    // Static because the event is gone by the time a test can look. It holds the thread of the
    // event handled last and has no lock, so a test reads it after joining the thread that wrote
    // it.
    static inline std::thread::id handledOn{};

private:
    std::vector<std::string>& m_trace;
    std::string m_name;
    std::string m_posts;
};

TEST(NetEventQueueTest, WithNoTargetAnEventIsHandledOnThePostingThreadBeforePostReturns)
{
    // The test needs an empty target stack. A target left behind by another test would turn the
    // direct handling checked here into queuing.
    ASSERT_FALSE(GetNetEventTarget().valid);
    std::vector<std::string> trace;
    std::thread::id poster;
    // A thread of its own makes the check mean something: on the test's thread, handling by the
    // poster and handling by the test would give the same id.
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "handled"));
        // Written once the post has returned, so "handled" standing before it in the trace shows
        // that the event ran inside the call.
        trace.push_back("posted");
    });
    thread.join();
    EXPECT_EQ(trace, (std::vector<std::string>{"handled", "posted"}));
    EXPECT_EQ(EventQueueTestEvent::handledOn, poster);
}

TEST(NetEventQueueTest, AnEventPostedWhileOneIsHandledComesAfterThoseAlreadyQueuedInTheSameCall)
{
    // Before the pump, which handles what is left as it goes.
    std::vector<std::string> trace;
    NetTestPump pump;
    // When "first" is handled, "second" is already waiting, so the event that "first" posts goes
    // behind it. One dispatch call still handles all three, which leaves the queue empty.
    PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "first", "posted by first"));
    PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "second"));
    // With a target set, posting just queues the event. Handling waits for the dispatch below.
    EXPECT_TRUE(trace.empty());
    DispatchNetEvents();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "posted by first"}));
    EXPECT_EQ(CountQueuedNetEvents(), 0u);
}

TEST(NetEventQueueTest, AfterPushSetAndPopEventsWakeThePreviousTargetAgain)
{
    std::vector<std::string> trace;
    NetTestPump main;
    {
        // The inner pump becomes the top target for the length of this block and hands the place
        // back to main when it is destroyed.
        NetTestPump setup(kNetEventSetupWindowMessage);
        PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "for the set-up window"));
        EXPECT_EQ(setup.GetWakes(), 1);
        EXPECT_EQ(setup.GetLastMessage(), kNetEventSetupWindowMessage);
        // The event has to be handled before the block ends. If it stayed queued, the next post
        // would find a waiting event and might not cause the wake that is counted below.
        setup.PumpUntil([&] { return !trace.empty(); });
    }
    // Read after the inner pump is gone, so that the comparison covers just the post on the next
    // line.
    const int before = main.GetWakes();
    PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "for the main window"));
    EXPECT_EQ(main.GetWakes(), before + 1);
    EXPECT_EQ(main.GetLastMessage(), kNetEventMainWindowMessage);
    main.PumpUntil([&] { return trace.size() == 2; });
}

// A window whose wake holds the posting thread until released, and a trace
// that more than one thread writes.
class EventQueueHoldingWindow final : public NetEventTargetWindow
{
public:
    // Runs on the posting thread, inside PostNetEvent. It reports that it has been entered, then
    // waits for Release. The wait gives up the lock, which lets Note and Release in, and its
    // ten-second limit keeps a failing test from hanging.
    void PostNetEventMessage(std::uint32_t) override
    {
        std::unique_lock lock(m_lock);
        m_inside = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
        trace.push_back("wake left");
    }
    bool WaitUntilInside()
    {
        std::unique_lock lock(m_lock);
        // Gives false when no thread has entered the wake within ten seconds. The flag is tested
        // before waiting, so a poster that was quicker than the caller is not missed.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_inside; });
    }
    void Note(const std::string& what)
    {
        const std::lock_guard lock(m_lock);
        trace.push_back(what);
    }
    void Release()
    {
        // The trace entry and the flag change under one hold of the lock. The held thread needs
        // that lock to go on, so "wake left" cannot get in front of "released".
        const std::lock_guard lock(m_lock);
        trace.push_back("released");
        m_released = true;
        m_changed.notify_all();
    }

    // Public and read without the lock, which is sound once the threads that write it have been
    // joined.
    std::vector<std::string> trace;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_inside = false;
    bool m_released = false;
};

TEST(NetEventQueueTest, AWindowLeavesTheTopOnlyOnceNoThreadIsStillWakingIt)
{
    // Its owner destroys a window as soon as it has left the top: a poster
    // still inside it would be inside a destroyed object.
    DispatchNetEvents();
    std::vector<std::string> handled;
    EventQueueHoldingWindow window;
    PushNetEventTarget();
    SetNetEventTarget(&window, kNetEventMainWindowMessage);
    std::thread poster([&] { PostNetEvent(std::make_unique<EventQueueTestEvent>(handled, "event")); });
    // The popper may start only when the poster is known to be inside the window. Otherwise the
    // pop could come first and the test would prove nothing.
    ASSERT_TRUE(window.WaitUntilInside());
    // Notes "left the top" straight after the pop returns, so its place in the trace shows whether
    // the pop waited for the poster.
    std::thread popper([&] {
        PopNetEventTarget();
        window.Note("left the top");
    });
    // Time for a pop that does not wait to be seen doing so.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window.Release();
    poster.join();
    popper.join();
    // A pop that did not wait would put "left the top" first, since the poster was held for the 50
    // milliseconds before the release.
    EXPECT_EQ(window.trace, (std::vector<std::string>{"released", "wake left", "left the top"}));
    // The window is gone from the stack but its event is still queued. Dispatching here shows that
    // popping a target loses no event, and empties the queue while the vector that the event
    // refers to still exists.
    DispatchNetEvents();
    EXPECT_EQ(handled, std::vector<std::string>{"event"});
}

TEST(NetEventQueueTest, ManyEventsPostedBeforeADispatchWakeTheTargetOnce)
{
    // Before the pump, which handles what is left as it goes.
    std::vector<std::string> trace;
    NetTestPump pump;
    const int before = pump.GetWakes();
    for (int index = 0; index < 100; ++index)
        PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "event"));
    // The first of the 100 posts wakes the target, and the other 99 find a wake already on its
    // way. The dispatch ends that state, so the post after it raises the count to before + 2.
    EXPECT_EQ(pump.GetWakes(), before + 1);
    DispatchNetEvents();
    EXPECT_EQ(trace.size(), 100u);
    PostNetEvent(std::make_unique<EventQueueTestEvent>(trace, "after the dispatch"));
    EXPECT_EQ(pump.GetWakes(), before + 2);
}

TEST(NetEventQueueTest, DestroyingAConnectionDropsItsQueuedMessageAndTimeToDieEventsUnhandled)
{
    NetTestPump pump;
    NetTestClient client;
    auto connection = std::make_unique<NetTestRecordingConnection>();
    // Shared with the connection so that the number of closes can still be read after the
    // connection has been destroyed.
    const std::shared_ptr<NetTestWriteRecord> record = connection->GetRecord();
    client.SetConnection(connection.get());
    PostNetEvent(std::make_unique<NetClientMessageReceivedEvent>(*connection, new NetTestTextMessage(1, "queued")));
    PostNetEvent(std::make_unique<NetConnectionTimeToDieEvent>(*connection));
    ASSERT_EQ(CountQueuedNetEvents(), 2u);
    client.OnDisconnected();
    connection.reset();
    // Checked before the dispatch: the count must fall from 2 to 0 through the destruction alone,
    // as both events were made with a reference to the connection and would otherwise be handled
    // with a dangling one.
    EXPECT_EQ(CountQueuedNetEvents(), 0u);
    DispatchNetEvents();
    EXPECT_TRUE(client.received.empty());
    EXPECT_EQ(record->closeCount, 0);
}

TEST(NetEventQueueTest, AMessageForADetachedHandlerIsDroppedAndTheDisconnectStillDestroysTheConnection)
{
    NetTestPump pump;
    NetTestClient client;
    // A plain pointer, because handling the disconnect destroys the connection. A smart pointer
    // here would delete it a second time.
    auto* connection = new NetTestRecordingConnection();
    client.SetConnection(connection);
    // Taken while the connection is alive, so its destruction shows as before - 1.
    const std::size_t before = NetConnection::CountLiveConnections();
    connection->MessageReceived(new NetTestTextMessage(1, "for nobody"));
    // Detaches the client between the queuing of the message and its handling. This direct call is
    // not counted in client.disconnects, which is expected to be 0 at the end.
    client.OnDisconnected();
    connection->Disconnect();
    DispatchNetEvents();
    EXPECT_TRUE(client.received.empty());
    EXPECT_EQ(client.disconnects, 0);
    EXPECT_EQ(NetConnection::CountLiveConnections(), before - 1);
}

TEST(NetEventQueueTest, EveryMessageDecodedBeforeAConnectionEndedIsHandledBeforeItsDisconnect)
{
    // Before the pump, which handles what is left as it goes.
    std::vector<std::string> trace;
    NetTestPump pump;
    NetTestClient client(&trace);
    auto* connection = new NetTestRecordingConnection();
    client.SetConnection(connection);
    std::vector<std::uint8_t> stream;
    for (int index = 0; index < 5; ++index) {
        NetTestTextMessage message(index, "in order");
        const std::vector<std::uint8_t> bytes = NetTestWireBytes(message);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // All five messages arrive in one piece. They are decoded away from this thread, which is why
    // the test polls the queue, for at most ten seconds, instead of dispatching at once.
    connection->BytesReceived(stream.data(), static_cast<std::int32_t>(stream.size()));
    // Every message decoded and queued, none handled, before the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CountQueuedNetEvents() < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(CountQueuedNetEvents(), 5u);
    // The connection ends with five messages still waiting. The disconnect has to line up behind
    // them, which the trace shows as five receipts followed by one disconnect.
    connection->Disconnect();
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    EXPECT_EQ(trace, (std::vector<std::string>{"client received", "client received", "client received",
                                               "client received", "client received", "client disconnected"}));
}
} // namespace

namespace
{
// A window of the loop's thread: a network event's wake-up is a thread
// message of the loop.
class EventQueueLoopWindow final : public NetEventTargetWindow
{
public:
    explicit EventQueueLoopWindow(PlatformMessageLoop& loop) : m_loop(loop) {}
    // Passes the message number on unchanged. That number is how the client tells a wake of the
    // set-up window from one of the main window, as both windows post to the same loop.
    void PostNetEventMessage(std::uint32_t message) override { m_loop.PostThreadMessage(PlatformMessage{message, 0, 0}); }

private:
    PlatformMessageLoop& m_loop;
};

// Runs a set-up dialog's modal loop, whose event window takes message 515,
// and notes where the network's events are handled.
class EventQueueLoopClient final : public PlatformLoopClient
{
public:
    static constexpr std::uint32_t kOpenDialog = 0x8201;

    explicit EventQueueLoopClient(HeadlessMessageLoop& loop) : m_loop(loop), m_main(loop), m_setup(loop) {}

    bool PreTranslateMessage(const PlatformMessage&) override { return false; }
    // A wake of the main window matches neither branch and does nothing here. Its events are
    // handled in OnIdle, while those of the set-up window are handled on their own message.
    void DispatchThreadMessage(const PlatformMessage& message) override
    {
        if (message.message == kNetEventSetupWindowMessage) {
            DispatchNetEvents();
        } else if (message.message == kOpenDialog) {
            // As the dialog's event window does while it exists.
            PushNetEventTarget();
            SetNetEventTarget(&m_setup, kNetEventSetupWindowMessage);
            // Posted from another thread and joined before the modal loop starts, so both the
            // event and its wake are waiting when the loop begins to run.
            std::thread([this] { PostNetEvent(std::make_unique<EventQueueLoopEvent>(*this, "in the dialog")); })
                .join();
            modalResult = m_loop.RunModalLoop();
            // Popped before the next post, so that "after the dialog" wakes the main window and is
            // left for OnIdle.
            PopNetEventTarget();
            std::thread([this] { PostNetEvent(std::make_unique<EventQueueLoopEvent>(*this, "after the dialog")); })
                .join();
        }
    }
    bool OnIdle(std::int32_t) override
    {
        DispatchNetEvents();
        return false;
    }
    void AfterMessage() override {}

    void Start()
    {
        PushNetEventTarget();
        SetNetEventTarget(&m_main, kNetEventMainWindowMessage);
        // Posted before Run, so the loop finds the request to open the dialog as soon as it
        // starts. Run returns after the second event has posted the quit message.
        m_loop.PostThreadMessage(PlatformMessage{kOpenDialog, 0, 0});
        m_loop.Run(*this);
        PopNetEventTarget();
    }

    // Handled where it says; ends the dialog or the loop.
    class EventQueueLoopEvent final : public NetEvent
    {
    public:
        EventQueueLoopEvent(EventQueueLoopClient& client, std::string name) : m_client(client), m_name(std::move(name))
        {
        }
        void Dispatch() override
        {
            std::unique_ptr<EventQueueLoopEvent> self(this);
            m_client.handled.push_back(m_name);
            // The name decides which loop ends: "in the dialog" ends the modal loop with 7, which
            // becomes modalResult, and "after the dialog" quits the outer loop.
            if (m_name == "in the dialog")
                m_client.m_loop.EndModalLoop(7);
            else
                m_client.m_loop.PostQuitMessage(0);
        }

    private:
        EventQueueLoopClient& m_client;
        std::string m_name;
    };

    std::vector<std::string> handled;
    // Starts at a value no event passes on, so a modal loop that did not run cannot be taken for
    // one that ended with 7.
    int modalResult = -1;

private:
    HeadlessMessageLoop& m_loop;
    EventQueueLoopWindow m_main;
    EventQueueLoopWindow m_setup;
};

TEST(NetEventQueueTest, TheSetupWindowHandlesEventsInsideItsModalLoopAndTheMainWindowAtIdleAfterIt)
{
    HeadlessMessageLoop loop;
    EventQueueLoopClient client(loop);
    client.Start();
    // The modal loop never idles: only message 515 could end it.
    EXPECT_EQ(client.modalResult, 7);
    EXPECT_EQ(client.handled, (std::vector<std::string>{"in the dialog", "after the dialog"}));
}
} // namespace
