// Connections, their reader and writer threads, the TCP/IP transport and the
// local pair: one row per case, each a test of its own.
#include "NetTestSupport.h"
#include "NetTransportTestSupport.h"

#include "net/NetServerAcceptConnectionEvent.h"
#include "net/Win32NetException.h"
#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"
#include "net/Win32TCPIPServerConnection.h"
#include "platform/PlatformSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr std::uint32_t kTransportMarker = NetMessage::kMarker;

// A port on which nothing listens: taken and let go again.
std::uint16_t TransportFreePort()
{
    // Port 0 asks the system to pick a free port. A result of 0 means that listening failed, so
    // callers must check for it before using the port.
    PlatformSocket probe;
    if (!probe.Listen("127.0.0.1", 0, 1))
        return 0;
    return probe.GetLocalPort();
}

// Waits for a peer on the listening socket.
bool TransportAccept(PlatformSocket& listening, PlatformSocket& accepted)
{
    // Polling first bounds the wait to five seconds, so a peer that does not arrive gives false
    // instead of a test that hangs in Accept.
    pollfd entry{listening.GetDescriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 5000) == 1 && listening.Accept(accepted);
}

// Waits until the descriptor can be read (data or the end of the stream).
bool TransportReadable(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    return ::poll(&entry, 1, 5000) == 1;
}

// A client over TCP to a socket of the test's own: the pair and the peer.
struct TransportTcpPair
{
    PlatformSocket listening;
    PlatformSocket peer;
    // Borrowed: Open hands the new connection to the client, and nothing here deletes it.
    Win32TCPIPClientConnection* connection = nullptr;

    bool Open(NetClient& client)
    {
        // Listening comes first because the port is known only afterwards. The backlog lets the
        // system complete the client's connect before Accept is called, so both ends can be opened
        // from this one thread.
        if (!listening.Listen("127.0.0.1", 0, 5))
            return false;
        connection = new Win32TCPIPClientConnection();
        connection->SetAddress("127.0.0.1", listening.GetLocalPort());
        client.Connect(connection);
        return TransportAccept(listening, peer);
    }
};

// Builds the wire bytes of messages 1 to count, back to back. Message n carries the value n and 3n
// copies of the letter 'a' + n, so message 1 is "bbb" and message 2 is "cccccc"; differing lengths
// and letters expose a wrongly placed message boundary.
std::vector<std::uint8_t> TransportStream(int count)
{
    std::vector<std::uint8_t> stream;
    for (int index = 1; index <= count; ++index) {
        NetTestTextMessage message(index, std::string(static_cast<std::size_t>(index * 3), 'a' + index));
        const std::vector<std::uint8_t> bytes = NetTestWireBytes(message);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    return stream;
}

// Checks that RequestClose lets messages already sent go out first, and that a message sent after
// it is dropped.
void TransportThreeMessagesThenRequestClose()
{
    NetTestPump pump;
    NetTestClient client;
    auto* connection = new NetTestRecordingConnection();
    // The shared record is fetched before the connection is handed over, so its contents can still
    // be read once the client has disconnected.
    const std::shared_ptr<NetTestWriteRecord> record = connection->GetRecord();
    client.SetConnection(connection);
    std::vector<std::uint8_t> expected;
    for (int index = 1; index <= 3; ++index) {
        // The expected bytes come from a separate copy, because the message passed to Send is
        // given away and must not be touched afterwards.
        NetTestTextMessage copy(index, "message " + std::to_string(index));
        const std::vector<std::uint8_t> bytes = NetTestWireBytes(copy);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        connection->Send(new NetTestTextMessage(index, "message " + std::to_string(index)));
    }
    connection->RequestClose();
    connection->Send(new NetTestTextMessage(4, "too late"));
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    EXPECT_EQ(record->GetBytes(), expected);
    // The close came once the writer had written all three.
    EXPECT_EQ(record->bytesAtClose, expected.size());
    EXPECT_EQ(record->closeCount, 1);
}

// Nothing has been sent, so there is no writer to finish the work. RequestClose has to close on
// the calling thread, which is why the state is checked before any pumping.
void TransportRequestCloseWithoutAWriter()
{
    NetTestPump pump;
    NetTestClient client;
    auto* connection = new NetTestRecordingConnection();
    const std::shared_ptr<NetTestWriteRecord> record = connection->GetRecord();
    client.SetConnection(connection);
    connection->RequestClose();
    EXPECT_TRUE(connection->IsDisconnected());
    EXPECT_FALSE(connection->HasWriter());
    EXPECT_EQ(record->closeCount, 1);
    // A second request does nothing.
    connection->RequestClose();
    EXPECT_EQ(record->closeCount, 1);
    EXPECT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
}

void TransportDisconnectWhileTheReaderWaits()
{
    NetTestPump pump;
    NetTestClient client;
    auto* connection = new NetTestRecordingConnection();
    client.SetConnection(connection);
    const std::vector<std::uint8_t> stream = TransportStream(1);
    // Six bytes cover the four-byte class ID and half of the marker, so the reader is left in the
    // middle of a message header.
    connection->BytesReceived(stream.data(), 6);
    ASSERT_TRUE(connection->HasReader());
    // The reader has taken the six bytes and waits for the rest.
    pump.PumpUntil([&] { return connection->GetQueuedReceiveBytes() == 0; });
    // An empty queue shows only that the bytes were taken; the pause gives the reader time to
    // enter its wait for more.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto started = std::chrono::steady_clock::now();
    connection->Disconnect();
    const auto took = std::chrono::steady_clock::now() - started;
    // The stop wakes the reader at once; the margin over a 50 ms wait step
    // and a 10 ms poll is for a busy machine's scheduling.
    EXPECT_LT(took, std::chrono::milliseconds(150));
    EXPECT_FALSE(connection->HasReader());
    EXPECT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
}

void TransportBytesInPieces()
{
    NetTestPump pump;
    const std::vector<std::uint8_t> stream = TransportStream(4);
    // One byte splits every field, two and seven cut at varying places, and the full size delivers
    // four messages in one call. The message boundaries must come from the stream itself, not from
    // how the bytes were delivered.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, stream.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
        NetTestClient client;
        client.SetConnection(new NetTestRecordingConnection());
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The last piece is cut to what is left, so the copy never runs past the end of the
            // stream.
            const std::size_t length = std::min(piece, stream.size() - at);
            client.GetConnection()->BytesReceived(stream.data() + at, static_cast<std::int32_t>(length));
        }
        ASSERT_TRUE(pump.PumpUntil([&] { return client.received.size() == 4; }));
        for (int index = 0; index < 4; ++index) {
            // The unchecked cast holds because the stream contains text messages only. Comparing
            // by index also checks that they arrive in sending order.
            const auto& message = static_cast<const NetTestTextMessage&>(*client.received[index]);
            EXPECT_EQ(message.value, index + 1);
            EXPECT_EQ(message.text, std::string(static_cast<std::size_t>((index + 1) * 3), 'a' + index + 1));
        }
        // Ends this client's connection before the next piece size starts with a fresh client.
        client.Shutdown();
    }
}

void TransportAPeerThatClosesGivesOneDisconnect()
{
    NetTestPump pump;
    NetTestClient client;
    TransportTcpPair pair;
    ASSERT_TRUE(pair.Open(client));
    pair.peer.Close();
    Win32TCPIPSocket& socket = pair.connection->GetSocket();
    // The end of the stream must have arrived before OnReceive is called by hand; otherwise the
    // read could find nothing yet instead of returning 0 bytes.
    ASSERT_TRUE(TransportReadable(socket.GetPlatformSocket().GetDescriptor()));
    // Both a read of 0 bytes and the close notification.
    socket.OnReceive(0);
    socket.OnClose(0);
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects >= 1; }));
    // The first wait ends at the first disconnect, so pumping a little longer gives a wrongly
    // reported second one time to show up before the count is checked.
    pump.PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(client.disconnects, 1);
    EXPECT_FALSE(client.IsConnected());
}

// Closes the client half, then sends from both halves. Neither message may arrive, and each side
// must learn of the end once.
void TransportClosingOneHalfOfALocalPair()
{
    NetTestPump pump;
    std::vector<std::string> trace;
    NetTestServer server(&trace);
    NetTestClient client(&trace);
    client.ConnectLocal(server);
    NetClientConnection* clientHalf = client.GetConnection();
    NetServerConnection* serverHalf = server.GetConnections().front();
    // Server and client write to the same trace, which makes their relative order visible.
    // Clearing it drops whatever connecting logged, so the comparison below covers the close
    // alone.
    trace.clear();
    clientHalf->CloseNow();
    clientHalf->Send(new NetTestTextMessage(1, "after the close"));
    serverHalf->Send(new NetTestTextMessage(2, "after the close"));
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1 && server.leaves == 1; }));
    EXPECT_EQ(trace, (std::vector<std::string>{"server saw a user leave", "client disconnected"}));
    EXPECT_TRUE(client.received.empty());
    EXPECT_TRUE(server.received.empty());
}

void TransportARefusedConnection()
{
    NetTestPump pump;
    const std::uint16_t port = TransportFreePort();
    ASSERT_NE(port, 0);
    NetTestClient client;
    auto* connection = new Win32TCPIPClientConnection();
    connection->SetAddress("127.0.0.1", port);
    try {
        client.Connect(connection);
        // Reached only if Connect did not throw; without it, a connection that unexpectedly
        // succeeded would skip the text check unnoticed.
        ADD_FAILURE() << "connected to a port nobody listens on";
    } catch (const Win32NetException& error) {
        EXPECT_STREQ(error.what(), "TCP/IP Error: Connection refused.");
    }
    EXPECT_FALSE(client.IsConnected());
    // Connect was given the raw pointer, so after the exception nobody here can free it; the count
    // shows that it was destroyed. Comparing with zero also requires that earlier tests left no
    // connection alive.
    EXPECT_EQ(NetConnection::CountLiveConnections(), 0u);
}

void TransportListeningOnAPortInUse()
{
    NetTestPump pump;
    PlatformSocket taken;
    // This socket stays open until the function returns, which keeps the port occupied while the
    // listener tries it.
    ASSERT_TRUE(taken.Listen("", 0, 1));
    NetTestServer server;
    auto listener = std::make_unique<Win32TCPIPListener>();
    listener->SetPort(taken.GetLocalPort());
    try {
        server.AddListener(std::move(listener));
        ADD_FAILURE() << "listened on a port in use";
    } catch (const Win32NetException& error) {
        EXPECT_STREQ(error.what(), "TCP/IP Error: Address already in use.");
    }
    // A listener that could not start must not remain registered with the server.
    EXPECT_TRUE(server.GetListeners().empty());
}

struct TransportCase
{
    // Becomes the last part of the test's name, so it must be unique among the rows and use only
    // letters, digits and underscores.
    const char* name;
    // The functions return void because the ASSERT macros leave the current function with a plain
    // return. A failed ASSERT therefore ends the row's function, not the whole program.
    void (*run)();
};

class NetTransportTest : public ::testing::TestWithParam<TransportCase>
{
};

TEST_P(NetTransportTest, BehavesAsTheRowSays)
{
    GetParam().run();
}

// The generator at the end names tests after their rows, such as
// Rows/NetTransportTest.BehavesAsTheRowSays/ARefusedConnectionSaysSo, so a single row can be
// selected with a filter.
INSTANTIATE_TEST_SUITE_P(
    Rows, NetTransportTest,
    ::testing::Values(TransportCase{"ThreeMessagesThenRequestCloseWriteAllThreeFirst", TransportThreeMessagesThenRequestClose},
                      TransportCase{"RequestCloseWithoutSendingClosesAtOnce", TransportRequestCloseWithoutAWriter},
                      TransportCase{"DisconnectWhileTheReaderWaitsReturnsWithinAWaitStep",
                                    TransportDisconnectWhileTheReaderWaits},
                      TransportCase{"BytesInOneTwoSevenOrAllPiecesGiveTheSameMessages", TransportBytesInPieces},
                      TransportCase{"APeerThatClosesGivesExactlyOneDisconnect",
                                    TransportAPeerThatClosesGivesOneDisconnect},
                      TransportCase{"ClosingOneHalfOfALocalPairEndsBothThePeerFirst",
                                    TransportClosingOneHalfOfALocalPair},
                      TransportCase{"ARefusedConnectionSaysSo", TransportARefusedConnection},
                      TransportCase{"ListeningOnAPortInUseSaysSo", TransportListeningOnAPortInUse}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return std::string(info.param.name); });

// Faults of a stream, each found on the thread that meets it and closing that
// connection with one line in the game log.
struct StreamFaultCase
{
    const char* name;
    // The bytes the peer sends.
    std::vector<std::uint8_t> (*bytes)();
    // The most bytes one message may take on this connection.
    std::int64_t budget;
    // What the game log's line says.
    const char* reason;
};

// The announced length of 70000 is over the limit of 65536, and the whole text follows, so the
// refusal cannot be put down to missing bytes.
std::vector<std::uint8_t> StreamLongText()
{
    std::vector<std::uint8_t> bytes = Le32({NetTestTextMessage::kClassID, kTransportMarker, 7, 70000});
    bytes.resize(bytes.size() + 70000, 'x');
    return bytes;
}

// No class is registered under 99. The marker is right, so the class ID is the only thing to
// object to.
std::vector<std::uint8_t> StreamUnregistered()
{
    return Le32({99, kTransportMarker});
}

// The class ID is known here, but the class is abstract, so the message must be refused when it is
// to be created rather than when it is looked up.
std::vector<std::uint8_t> StreamAbstract()
{
    return Le32({NetTestAbstractMessage::kClassID, kTransportMarker});
}

// The class is one that can be received, which leaves the marker as the only difference from a
// proper header.
std::vector<std::uint8_t> StreamWrongMarker()
{
    return Le32({NetTestTextMessage::kClassID, 0x12345678});
}

// A well-formed message whose 100 bytes of text alone exceed the 64 bytes its row allows.
std::vector<std::uint8_t> StreamOverBudget()
{
    NetTestTextMessage message(1, std::string(100, 'b'));
    return NetTestWireBytes(message);
}

// One byte more than the cap, delivered in a single call, so the limit is passed even if the queue
// was empty beforehand.
std::vector<std::uint8_t> StreamFlood()
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(NetConnection::kMaxQueuedReceiveBytes) + 1, 0);
}

class NetStreamFaultTest : public ::testing::TestWithParam<StreamFaultCase>
{
};

TEST_P(NetStreamFaultTest, IsReportedAsAStreamErrorAndClosesTheConnection)
{
    const StreamFaultCase& row = GetParam();
    NetTestGameLog log;
    NetTestPump pump;
    NetTestClient client;
    // The receivable classes and the row's budget are set before the connection exists, so they
    // are in place when its first bytes arrive.
    client.SetReceivableClasses(NetTestTransportClasses(row.budget), &NetTestTransportRegistry());
    client.SetConnection(new NetTestRecordingConnection());
    const std::vector<std::uint8_t> bytes = row.bytes();
    client.GetConnection()->BytesReceived(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // The outcome is found on another thread, so the error list and the log are read only after
    // the disconnect has been pumped.
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    // Comparing the whole list checks the count as well as the code: one error, with code 2.
    EXPECT_EQ(client.errors, std::vector<std::int32_t>{2});
    const std::vector<std::string> lines = log.LinesWith("the test peer");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find(row.reason), std::string::npos) << lines.front();
}

// The wrong marker and the exceeded budget expect the same text, so the log line alone does not
// tell those two rows apart.
INSTANTIATE_TEST_SUITE_P(
    Rows, NetStreamFaultTest,
    ::testing::Values(
        StreamFaultCase{"ATextOver65536Bytes", StreamLongText, NetReceivableClasses::kDefaultMaxMessageBytes,
                        "a text longer than 65536 bytes"},
        StreamFaultCase{"AnUnregisteredClass", StreamUnregistered, NetReceivableClasses::kDefaultMaxMessageBytes,
                        "An unknown network message was received:   Message ID 99"},
        StreamFaultCase{"AnAbstractClass", StreamAbstract, NetReceivableClasses::kDefaultMaxMessageBytes,
                        "cannot be created:   Message ID 902"},
        StreamFaultCase{"AWrongMarker", StreamWrongMarker, NetReceivableClasses::kDefaultMaxMessageBytes,
                        "Invalid network data"},
        StreamFaultCase{"AMessageOverTheBudget", StreamOverBudget, 64, "Invalid network data"},
        StreamFaultCase{"MoreUnreadBytesThanTheCap", StreamFlood, NetReceivableClasses::kDefaultMaxMessageBytes,
                        "bytes that could not yet be read"}),
    [](const ::testing::TestParamInfo<StreamFaultCase>& info) { return std::string(info.param.name); });

// A plain TEST does not use the parameterized fixture of the same name. The rows are registered
// under Rows/NetStreamFaultTest, so the two suites stay separate.
TEST(NetStreamFaultTest, APeerThatDoesNotReadIsClosedOnceItsQueueIsFull)
{
    NetTestGameLog log;
    NetTestPump pump;
    NetTestClient client;
    auto* connection = new NetTestRecordingConnection();
    client.SetConnection(connection);
    // Holding comes before the first Send, so that the messages pile up instead of being written.
    connection->Hold();
    // The two extra messages leave room for one the writer may already have taken. With a cap of
    // N, N + 2 sends less that one still leave N + 1 messages for N places.
    for (std::size_t index = 0; index < NetConnection::kMaxQueuedMessages + 2; ++index)
        connection->Send(new NetTestTextMessage(1, "unread"));
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects == 1; }));
    EXPECT_EQ(client.errors, std::vector<std::int32_t>{2});
    EXPECT_EQ(log.LinesWith("does not read what is sent to it").size(), 1u);
}

TEST(NetStreamFaultTest, AResetFromThePeerGivesOneDisconnect)
{
    NetTestPump pump;
    NetTestClient client;
    TransportTcpPair pair;
    ASSERT_TRUE(pair.Open(client));
    // Lingering switched on with a timeout of zero makes close reset the TCP connection instead of
    // ending it in the normal way. It has to be set before Close to have an effect.
    const linger abort{1, 0};
    ASSERT_EQ(::setsockopt(pair.peer.GetDescriptor(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    pair.peer.Close();
    ASSERT_TRUE(pump.PumpUntil([&] { return client.disconnects >= 1; }));
    pump.PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(client.disconnects, 1);
}

// A peer that vanishes without a close (a cable pulled, a machine gone) is
// found by the keep-alive probes and the limit on unacknowledged data, both
// within 30 seconds, on both ends of a connection.
TEST(NetStreamFaultTest, BothEndsFindAVanishedPeerWithinThirtySeconds)
{
    NetTestPump pump;
    NetTestServer server;
    auto listener = std::make_unique<Win32TCPIPListener>();
    listener->SetPort(0);
    listener->SetAddress("127.0.0.1");
    // Kept because the unique_ptr is moved into the server next; the server owns the listener, and
    // this pointer is only used to ask for the port.
    Win32TCPIPListener* listening = listener.get();
    server.AddListener(std::move(listener));
    NetTestClient client;
    auto* connection = new Win32TCPIPClientConnection();
    // The listener was given port 0, so the real port is known only after AddListener has started
    // it.
    connection->SetAddress("127.0.0.1", listening->GetBoundPort());
    client.Connect(connection);
    // The client's Connect can return before the server has processed the new peer, so the
    // accepted end has to be waited for.
    ASSERT_TRUE(pump.PumpUntil([&] { return server.GetConnections().size() == 1; }));
    auto* accepted = dynamic_cast<Win32TCPIPServerConnection*>(server.GetConnections().front());
    ASSERT_NE(accepted, nullptr);
    // Reads the socket options back instead of simulating a lost peer, which would take up to half
    // a minute. The client's and the server's sockets are configured separately, so both are
    // checked.
    for (const int descriptor : {connection->GetSocket().GetPlatformSocket().GetDescriptor(),
                                 accepted->GetSocket().GetPlatformSocket().GetDescriptor()}) {
        int keepAlive = 0, idle = 0, interval = 0, probes = 0;
        unsigned int userTimeout = 0;
        socklen_t length = sizeof(int);
        ASSERT_EQ(::getsockopt(descriptor, SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &length), 0);
        ASSERT_EQ(::getsockopt(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length), 0);
        ASSERT_EQ(::getsockopt(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &length), 0);
        ASSERT_EQ(::getsockopt(descriptor, IPPROTO_TCP, TCP_KEEPCNT, &probes, &length), 0);
        // getsockopt both reads and writes the length, so it is set afresh for the option with a
        // different type.
        length = sizeof userTimeout;
        ASSERT_EQ(::getsockopt(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, &length), 0);
        EXPECT_EQ(keepAlive, 1);
        EXPECT_GT(probes, 0);
        // The idle time and interval are in seconds. Silence is noticed after the idle time plus
        // one interval for each unanswered probe: 15 + 5 * 3 = 30 would just pass.
        EXPECT_LE(idle + interval * probes, 30);
        // This option is in milliseconds, so 30000 is the same half minute. Zero would mean the
        // system's default, hence the lower bound.
        EXPECT_GT(userTimeout, 0u);
        EXPECT_LE(userTimeout, 30000u);
    }
}

TEST(NetStreamFaultTest, AnAcceptedPeerStillQueuedWhenItsServerGoesGoesWithIt)
{
    NetTestPump pump;
    // Measured as a baseline, so the later checks depend only on the connection created here.
    const std::size_t before = NetConnection::CountLiveConnections();
    auto server = std::make_unique<NetTestServer>();
    // The event owns the accepted connection but only refers to the server. The pump is not run,
    // so the event stays queued.
    PostNetEvent(std::make_unique<NetServerAcceptConnectionEvent>(*server,
                                                                  std::make_unique<Win32TCPIPServerConnection>()));
    ASSERT_EQ(CountQueuedNetEvents(), 1u);
    ASSERT_EQ(NetConnection::CountLiveConnections(), before + 1);
    // Destroying the server must also remove its queued event, whose reference would otherwise
    // outlive the server. Removing the event destroys the connection it owns, which brings the
    // live count back to the baseline.
    server.reset();
    EXPECT_EQ(CountQueuedNetEvents(), 0u);
    EXPECT_EQ(NetConnection::CountLiveConnections(), before);
}

struct ErrorTextCase
{
    std::int32_t code;
    // The text without the "TCP/IP Error: " prefix, which the test adds.
    const char* text;
    bool unexpected;
};

class Win32NetExceptionTest : public ::testing::TestWithParam<ErrorTextCase>
{
};

TEST_P(Win32NetExceptionTest, GivesTheErrorsTextAndAsksToReportTheUnexpected)
{
    const Win32NetException error(GetParam().code);
    std::string expected = std::string("TCP/IP Error: ") + GetParam().text;
    // Unexpected codes get the request to report appended. Thus 10061 ends after "Connection
    // refused.", while 10035 has the extra paragraph after its text.
    if (GetParam().unexpected)
        expected += "\n\nThis error should never occur, please report to Veltrane Studio!";
    EXPECT_EQ(error.what(), expected);
    EXPECT_EQ(error.IsUnexpected(), GetParam().unexpected);
    EXPECT_EQ(error.GetErrorCode(), GetParam().code);
}

// No name generator is given, so these rows are numbered from 0 in the test names. The last row
// checks that a code without a text of its own falls back to the general one.
INSTANTIATE_TEST_SUITE_P(Codes, Win32NetExceptionTest,
                         ::testing::Values(ErrorTextCase{10061, "Connection refused.", false},
                                           ErrorTextCase{10035, "Resource temporarily unavailable.", true},
                                           ErrorTextCase{10048, "Address already in use.", false},
                                           ErrorTextCase{8, "Insufficient memory available.", false},
                                           ErrorTextCase{11001, "Host not found.", false},
                                           ErrorTextCase{11004, "Valid name, no data record of requested type.", true},
                                           ErrorTextCase{12345, "Unknown network error", true}));

TEST(Win32NetExceptionTest, TakesTheSocketErrorOfTheFailedCall)
{
    // The default constructor picks up the last socket error, so it must be set directly before.
    // The platform's ECONNRESET has to come out as the Winsock number 10054, not as the native
    // value.
    PlatformSocket::SetLastError(ECONNRESET);
    EXPECT_EQ(Win32NetException().GetErrorCode(), 10054);
    PlatformSocket::SetLastError(PlatformSocket::kErrorHostNotFound);
    EXPECT_STREQ(Win32NetException().what(), "TCP/IP Error: Host not found.");
}
} // namespace
