// Clients, servers, users and the hooks in front of a handler.
#include "NetTransportTestSupport.h"

#include "net/NetMessageHook.h"
#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// Writes its name to the trace when it sees a message and again when it is destroyed, so a test
// can compare the exact order of both. The trace is held by reference and must outlive the hook,
// since the destructor still writes to it.
class ClientServerTestHook final : public NetMessageHook
{
public:
    ClientServerTestHook(std::vector<std::string>& trace, std::string name, bool handles, bool removesItself = false)
        : m_trace(trace), m_name(std::move(name)), m_handles(handles), m_removesItself(removesItself)
    {
    }
    ~ClientServerTestHook() override { m_trace.push_back(m_name + " destroyed"); }

    bool OnMessage(NetMessage*) override
    {
        m_trace.push_back(m_name);
        // Remove only marks the hook and does not destroy it, so reading m_handles afterwards is
        // still valid. The manager destroys the hook once this call has returned.
        if (m_removesItself)
            Remove();
        return m_handles;
    }

private:
    std::vector<std::string>& m_trace;
    std::string m_name;
    bool m_handles;
    bool m_removesItself;
};

// Stands at the end of the hook chain: "handler" appears in the trace only when no hook has
// handled the message.
class ClientServerTestHandler final : public NetMessageHandler
{
public:
    explicit ClientServerTestHandler(std::vector<std::string>& trace) : m_trace(trace) {}
    bool OnMessage(NetMessage*) override
    {
        m_trace.push_back("handler");
        return true;
    }

private:
    std::vector<std::string>& m_trace;
};

TEST(NetMessageHookTest, AHookThatHandlesAMessageKeepsItFromTheLaterHooksAndTheHandler)
{
    std::vector<std::string> trace;
    {
        // The inner scope ends the handler before the trace, so the entries its hooks write on
        // destruction can be checked afterwards.
        ClientServerTestHandler handler(trace);
        handler.GetHookManager().AddHook(std::make_unique<ClientServerTestHook>(trace, "first", true));
        handler.GetHookManager().AddHook(std::make_unique<ClientServerTestHook>(trace, "second", true));
        CPtr<NetMessage> message(new NetTestTextMessage());
        EXPECT_TRUE(handler.Handle(message.Get()));
        EXPECT_EQ(trace, std::vector<std::string>{"first"});
        // Cleared so that the check after the scope sees only what the destructors write.
        trace.clear();
    }
    // The manager destroys the hooks it still holds.
    EXPECT_EQ(trace, (std::vector<std::string>{"first destroyed", "second destroyed"}));
}

TEST(NetMessageHookTest, AHookThatRemovesItselfWhileHandlingGoesRightAfterAndItsAnswerCounts)
{
    std::vector<std::string> trace;
    ClientServerTestHandler handler(trace);
    handler.GetHookManager().AddHook(std::make_unique<ClientServerTestHook>(trace, "leaving", true, true));
    // This hook answers false, so a message that reaches it goes on to the handler. On the first
    // message it is not reached, because "leaving" has already answered true.
    handler.GetHookManager().AddHook(std::make_unique<ClientServerTestHook>(trace, "staying", false));
    CPtr<NetMessage> message(new NetTestTextMessage());
    EXPECT_TRUE(handler.Handle(message.Get()));
    EXPECT_EQ(trace, (std::vector<std::string>{"leaving", "leaving destroyed"}));
    // Only "staying" is left. The second message then passes it and arrives at the handler, giving
    // the trace "staying", "handler".
    EXPECT_EQ(handler.GetHookManager().GetHookCount(), 1u);
    trace.clear();
    EXPECT_TRUE(handler.Handle(message.Get()));
    EXPECT_EQ(trace, (std::vector<std::string>{"staying", "handler"}));
}

TEST(NetMessageHookTest, AHookMarkedRemovedBetweenMessagesGoesWithoutSeeingTheNext)
{
    std::vector<std::string> trace;
    ClientServerTestHandler handler(trace);
    auto hook = std::make_unique<ClientServerTestHook>(trace, "marked", false);
    // Ownership moves to the manager in AddHook, so a plain pointer is kept for calling Remove. It
    // must not be used after the next Handle, which destroys the hook.
    ClientServerTestHook* marked = hook.get();
    handler.GetHookManager().AddHook(std::move(hook));
    marked->Remove();
    // The marked hook still counts until the next message is handled; only then does the number
    // drop to 0.
    EXPECT_EQ(handler.GetHookManager().GetHookCount(), 1u);
    CPtr<NetMessage> message(new NetTestTextMessage());
    EXPECT_TRUE(handler.Handle(message.Get()));
    EXPECT_EQ(trace, (std::vector<std::string>{"marked destroyed", "handler"}));
    EXPECT_EQ(handler.GetHookManager().GetHookCount(), 0u);
}

TEST(NetClientServerTest, ConnectingLocallyGivesTheServerAUserBeforeTheClientIsConnected)
{
    // Before the pump, which handles what is left as it goes.
    std::vector<std::string> trace;
    NetTestPump pump;
    NetTestServer server(&trace);
    NetTestClient client(&trace);
    // Both sides are told within this call, the server first, so the trace is complete before any
    // pumping. The messages sent below arrive only through the pump.
    client.ConnectLocal(server);
    EXPECT_EQ(trace, (std::vector<std::string>{"server accepted", "client connected"}));
    ASSERT_EQ(server.GetConnections().size(), 1u);
    EXPECT_NE(server.GetConnections().front()->GetUser(), nullptr);
    EXPECT_EQ(server.GetConnections().front()->GetServer(), &server);
    EXPECT_TRUE(client.IsConnected());
    client.Send(new NetTestTextMessage(5, "up"));
    server.GetConnections().front()->Send(new NetTestTextMessage(6, "down"));
    ASSERT_TRUE(pump.PumpUntil([&] { return server.received.size() == 1 && client.received.size() == 1; }));
    // Passed as the very object: the local pair has no bytes.
    EXPECT_EQ(static_cast<NetTestTextMessage&>(*server.received.front()).value, 5);
    // A received message carries the connection it came in on, which is how the server can tell
    // its senders apart.
    EXPECT_EQ(server.received.front()->GetConnection(), server.GetConnections().front());
    EXPECT_EQ(static_cast<NetTestTextMessage&>(*client.received.front()).value, 6);
}

TEST(NetClientServerTest, AClientWithoutHooksClosesItsConnectionOnAnyMessage)
{
    NetTestGameLog log;
    NetTestPump pump;
    NetTestServer server;
    // A plain NetClient, not the test client, so that nothing takes the message and the default
    // answer is what gets tested.
    NetClient client;
    client.ConnectLocal(server);
    server.GetConnections().front()->Send(new NetTestTextMessage(1, "unasked"));
    // Waits for both ends: the client has dropped its connection and the server has noticed one
    // user leaving.
    ASSERT_TRUE(pump.PumpUntil([&] { return !client.IsConnected() && server.leaves == 1; }));
    EXPECT_EQ(log.LinesWith("does not handle a message of class 901").size(), 1u);
}

TEST(NetClientServerTest, AServerThatHandlesNothingDropsTheSendersConnection)
{
    NetTestGameLog log;
    NetTestPump pump;
    // The mirror image of the previous test: a plain NetServer receives a message it has no
    // handling for, and the test client sees its connection end.
    NetServer server;
    NetTestClient client;
    client.ConnectLocal(server);
    client.Send(new NetTestTextMessage(1, "unasked"));
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    EXPECT_TRUE(server.GetConnections().empty());
    EXPECT_EQ(log.LinesWith("does not handle a message of class 901").size(), 1u);
}

TEST(NetClientServerTest, ARefusedUserIsClosedAtOnceAndNeverListed)
{
    // Before the pump, which handles what is left as it goes.
    std::vector<std::string> trace;
    NetTestPump pump;
    NetTestServer server(&trace);
    // Has to be set before ConnectLocal, because the server decides about the user inside that
    // call.
    server.refuseUsers = true;
    NetTestClient client(&trace);
    client.ConnectLocal(server);
    EXPECT_TRUE(server.GetConnections().empty());
    // The server's list is empty straight away, but the client hears of the end only through the
    // pump.
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    EXPECT_EQ(trace.front(), "server refused");
    // A refused user never joined, so the server must not report it as leaving either.
    EXPECT_EQ(server.leaves, 0);
}

TEST(NetClientServerTest, AConnectionTheServerHasRemovedNoLongerReachesIt)
{
    NetTestPump pump;
    NetTestServer server;
    NetTestClient client;
    client.ConnectLocal(server);
    // Fetched before the removal, since the server's list no longer leads to the connection
    // afterwards. RemoveConnection detaches it without destroying it at once, so GetServer can
    // still be asked and gives null.
    NetServerConnection* connection = server.GetConnections().front();
    server.RemoveConnection(connection);
    EXPECT_EQ(connection->GetServer(), nullptr);
    // The client still has its end open. Both this message and the close that follows must pass
    // the former server by, leaving received empty and leaves at 0.
    client.Send(new NetTestTextMessage(1, "to nobody"));
    client.GetConnection()->CloseNow();
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    pump.Finish();
    EXPECT_TRUE(server.received.empty());
    EXPECT_EQ(server.leaves, 0);
}

TEST(NetClientServerTest, AClientSendingOnAnotherThreadWhileItsConnectionEndsNeverTouchesTheGoneConnection)
{
    // The simulation sends on its own thread while the interface thread
    // handles the end of the connection, whose event then destroys it.
    NetTestPump pump;
    NetTestServer server;
    NetTestClient client;
    client.ConnectLocal(server);
    // Shared between the two threads, hence atomic: stop tells the sender to finish, and sent lets
    // this thread see how far it has come.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        // The upper limit ends the thread even if stop is never set. With 50 microseconds of sleep
        // per round, 100000 rounds last at least 5 seconds.
        for (int index = 0; !stop.load() && index < 100000; ++index) {
            client.Send(new NetTestTextMessage(index, "order"));
            sent.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Closing starts only after a message has arrived, so the connection is known to be in use by
    // the sender when it ends.
    ASSERT_TRUE(pump.PumpUntil([&] { return sent.load() > 0 && !server.received.empty(); }));
    client.GetConnection()->CloseNow();
    // The result is kept and checked after the join. Leaving the function here would destroy a
    // std::thread that is still joinable, which terminates the program.
    const bool ended = pump.PumpUntil([&] { return client.disconnects == 1; });
    // A few more sends after the connection has gone: they go nowhere.
    const int sentAtTheEnd = sent.load();
    // More than 20 further sends must complete after the disconnect, which shows that Send returns
    // normally with no connection left and does not block.
    const bool sentAfter = pump.PumpUntil([&] { return sent.load() > sentAtTheEnd + 20; });
    stop.store(true);
    // The thread uses client, stop and sent by reference, so it has to end before any of them goes
    // out of scope.
    sender.join();
    pump.Finish();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sentAfter);
    EXPECT_FALSE(client.IsConnected());
    // The count covers the connections of both ends, so zero shows that neither side has left one
    // behind.
    EXPECT_TRUE(pump.PumpUntil([] { return NetConnection::CountLiveConnections() == 0; }));
}

TEST(NetClientServerTest, AServerThatGoesClosesItsConnectionsOnceWhatIsQueuedHasBeenSent)
{
    NetTestPump pump;
    // Held by a unique_ptr so that the server can be destroyed in the middle of the test while the
    // client lives on.
    auto server = std::make_unique<NetTestServer>();
    auto listener = std::make_unique<Win32TCPIPListener>();
    // Port 0 lets the system choose a free port, so the test cannot collide with one already in
    // use. The actual number is read from GetBoundPort below.
    listener->SetPort(0);
    listener->SetAddress("127.0.0.1");
    // The server takes ownership of the listener, so a plain pointer is kept to ask for the port.
    // It is valid only until the server is reset.
    Win32TCPIPListener* listening = listener.get();
    server->AddListener(std::move(listener));
    NetTestClient client;
    auto* connection = new Win32TCPIPClientConnection();
    connection->SetAddress("127.0.0.1", listening->GetBoundPort());
    client.Connect(connection);
    // Over TCP the server accepts through the pump, unlike the local pair, so its connection has
    // to be waited for before anything can be sent on it.
    ASSERT_TRUE(pump.PumpUntil([&] { return server->GetConnections().size() == 1; }));
    for (int index = 0; index < 3; ++index)
        server->GetConnections().front()->Send(new NetTestTextMessage(index, std::string(5000, 'q')));
    // Destroyed straight after three messages of 5000 characters each, with no pumping in between,
    // so the connection has to finish sending without its server.
    server.reset();
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    // All three must have arrived by the time the client sees the disconnect; a close that
    // discarded the queue would leave fewer.
    EXPECT_EQ(client.received.size(), 3u);
    EXPECT_TRUE(pump.PumpUntil([] { return NetConnection::CountLiveConnections() == 0; }));
}
} // namespace
