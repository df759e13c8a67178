// A peer that sends anything but the protocol, played against a host with one
// good joiner: that peer's connection alone is closed, with one line in the
// game log naming its address and why, and the joiner stays and chats on.
#include "GNMeetingTestSupport.h"

#include "NetTestSupport.h"
#include "net/GNChatMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNMessageRoles.h"
#include "net/NetSocketWatcher.h"
#include "platform/PlatformSocket.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
constexpr std::uint32_t kBadInputMarker = NetMessage::kMarker;
// Short, so a test need not wait long for the hello that never comes.
constexpr std::uint32_t kBadInputHelloLimit = 300;

// The host, its own client and a joiner, all logged in.
class BadInputMeeting
{
public:
    BadInputMeeting() : host(kBadInputHelloLimit) {}

    bool Start()
    {
        host.Join(ben, "Ben");
        const std::vector<std::string> both{"0 Anna", "1 Ben"};
        if (!pump.PumpUntil([&] { return host.watcher.LoggedIn() == both && benWatcher.LoggedIn() == both; }))
            return false;
        connections = NetConnection::CountLiveConnections();
        watched = NetSocketWatcher::Get().CountWatched();
        return true;
    }

    // The two still chat both ways, and nothing is left of the bad peers.
    void ExpectTheMeetingGoesOn(const std::string& text)
    {
        const std::vector<std::string> both{"0 Anna", "1 Ben"};
        EXPECT_EQ(host.watcher.LoggedIn(), both);
        EXPECT_EQ(benWatcher.LoggedIn(), both);
        const std::size_t hostLines = host.watcher.chat.size();
        const std::size_t benLines = benWatcher.chat.size();
        ASSERT_TRUE(ben.SendChat(GNChatMessage::kEveryone, text));
        ASSERT_TRUE(host.client.SendChat(GNChatMessage::kEveryone, "and " + text));
        ASSERT_TRUE(pump.PumpUntil([&] {
            return host.watcher.chat.size() == hostLines + 2 && benWatcher.chat.size() == benLines + 2;
        }));
        for (const GNTestWatcher* watcher : {&host.watcher, &benWatcher}) {
            std::vector<std::string> lines = watcher->Lines();
            std::vector<std::string> last(lines.end() - 2, lines.end());
            std::sort(last.begin(), last.end());
            EXPECT_EQ(last, (std::vector<std::string>{"Anna : and " + text, "Ben : " + text}));
        }
        EXPECT_TRUE(pump.PumpUntil([&] { return NetConnection::CountLiveConnections() == connections; }));
        EXPECT_EQ(NetSocketWatcher::Get().CountWatched(), watched);
    }

    NetTestGameLog log;
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    GNTestWatcher benWatcher{ben};
    std::size_t connections = 0;
    std::size_t watched = 0;
};

// A peer of the test's own: a plain socket that says what the row says.
struct BadInputPeer
{
    PlatformSocket socket;
    std::string name;

    bool Connect(std::int32_t port)
    {
        if (!socket.Connect("127.0.0.1", static_cast<std::uint16_t>(port), 5000))
            return false;
        name = "127.0.0.1:" + std::to_string(socket.GetLocalPort());
        return true;
    }

    // Sends what it can; the host may close before the end.
    void Send(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const std::int64_t result = socket.Send(bytes.data() + sent, bytes.size() - sent);
            if (result > 0) {
                sent += static_cast<std::size_t>(result);
                continue;
            }
            if (result < 0 && PlatformSocket::GetLastError() != EAGAIN)
                return;
            if (!socket.WaitWritable(1000))
                return;
        }
    }

    // True once the host has closed the stream.
    bool IsClosedByTheHost()
    {
        pollfd entry{socket.GetDescriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 0) != 1)
            return false;
        std::uint8_t buffer[4096];
        for (;;) {
            const std::int64_t result = socket.Receive(buffer, sizeof buffer);
            if (result == 0)
                return true;
            if (result < 0)
                return PlatformSocket::GetLastError() != EAGAIN;
        }
    }
};

struct BadInputCase
{
    const char* name;
    std::vector<std::uint8_t> (*bytes)();
    // What the game log's line says.
    const char* reason;
    // The most bytes one message may take at the host; 0 keeps the game's.
    std::int64_t budget = 0;
};

std::vector<std::uint8_t> BadInputChatWithLength(std::uint32_t length, std::size_t textBytes)
{
    std::vector<std::uint8_t> bytes = Le32({GNChatMessage::kClassID, kBadInputMarker, 0, -2, length});
    bytes.resize(bytes.size() + textBytes, 't');
    return bytes;
}

std::vector<std::uint8_t> BadInputHello(const std::string& name)
{
    GNClientHelloMessage hello(name);
    return NetTestWireBytes(hello);
}

const BadInputCase kBadInputCases[] = {
    {"AWrongMarker", [] { return Le32({GNChatMessage::kClassID, 0x12345678}); }, "Invalid network data"},
    {"AnUnregisteredClass", [] { return Le32({99, kBadInputMarker}); },
     "An unknown network message was received:   Message ID 99"},
    {"AnAbstractClass", [] { return Le32({1, kBadInputMarker}); }, "network message was received:   Message ID 1"},
    {"AStepMessageFromAJoiner", [] { return Le32({50, kBadInputMarker}); }, "Message ID 50"},
    {"AMessageOnlyTheHostSends", [] { return Le32({11, kBadInputMarker, 5}); },
     "An unexpected network message was received:   Message ID 11"},
    {"ATextLengthOfTwoToTheThirtyFirst", [] { return BadInputChatWithLength(0x80000000u, 0); },
     "Invalid network data"},
    {"ATextOf70000Bytes", [] { return BadInputChatWithLength(70000, 70000); }, "Invalid network data"},
    {"AMessageOverTheBudget", [] { return BadInputHello(std::string(100, 'n')); }, "Invalid network data", 64},
    {"AHelloThatNeverCompletes", [] { return Le32({GNClientHelloMessage::kClassID, kBadInputMarker, 0x4B584E31}); },
     "did not say hello within 300 ms"},
    {"AHelloWithANameNobodyCanType", [] { return BadInputHello("\x07"); },
     "its player name is not one a player can type"},
};

class GNServerBadInputTest : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P(GNServerBadInputTest, ClosesThatPeerAloneWithOneLogLineAndTheJoinerChatsOn)
{
    const BadInputCase& row = GetParam();
    BadInputMeeting meeting;
    ASSERT_TRUE(meeting.Start());
    if (row.budget > 0) {
        NetReceivableClasses classes(std::initializer_list<std::int32_t>{}, row.budget);
        for (std::int32_t id : GNMessageRoles::Server(false).GetIDs())
            classes.Add(id);
        meeting.host.server.SetReceivableClasses(classes);
    }
    BadInputPeer peer;
    ASSERT_TRUE(peer.Connect(meeting.host.GetPort()));
    peer.Send(row.bytes());
    ASSERT_TRUE(meeting.pump.PumpUntil([&] { return peer.IsClosedByTheHost(); }));
    ASSERT_TRUE(meeting.pump.PumpUntil([&] { return !meeting.log.LinesWith(peer.name).empty(); }));
    meeting.ExpectTheMeetingGoesOn("still here");
    const std::vector<std::string> lines = meeting.log.LinesWith(peer.name);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_TRUE(lines.front().ends_with(row.reason)) << lines.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, GNServerBadInputTest, ::testing::ValuesIn(kBadInputCases),
                         [](const ::testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

TEST(GNServerBadInputTest, TwoHundredPeersThatNeverSpeakAreAllClosedAndTheJoinerChatsOn)
{
    constexpr int kPeers = 200;
    BadInputMeeting meeting;
    ASSERT_TRUE(meeting.Start());
    std::vector<BadInputPeer> peers(kPeers);
    std::atomic<int> connected{0};
    std::atomic<bool> failed{false};
    // Connected from another thread while this one accepts.
    // Connected from another thread while this one accepts, a little apart:
    // the system queues only a few peers the host has not yet taken, and
    // makes the others try again a second later.
    std::thread opener([&] {
        for (BadInputPeer& peer : peers) {
            if (!peer.Connect(meeting.host.GetPort()))
                failed.store(true);
            ++connected;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // The most peers that waited for their hello at once.
    std::size_t mostPending = 0;
    const auto countPending = [&] {
        std::size_t pending = 0;
        for (NetServerConnection* connection : meeting.host.server.GetConnections())
            pending += GNServer::GetUser(connection)->GetState() == GNUser::kLoggingIn ? 1 : 0;
        mostPending = std::max(mostPending, pending);
    };
    meeting.pump.PumpUntil(
        [&] {
            countPending();
            return connected.load() == kPeers;
        },
        std::chrono::milliseconds(60000));
    opener.join();
    ASSERT_FALSE(failed.load());
    ASSERT_TRUE(meeting.pump.PumpUntil(
        [&] {
            countPending();
            return std::all_of(peers.begin(), peers.end(), [](BadInputPeer& peer) { return peer.IsClosedByTheHost(); });
        },
        std::chrono::milliseconds(20000)));
    EXPECT_LE(mostPending, GNServer::kMaxPendingUsers);
    int refusedAtOnce = 0;
    int timedOut = 0;
    for (const BadInputPeer& peer : peers) {
        const std::vector<std::string> lines = meeting.log.LinesWith(peer.name);
        ASSERT_EQ(lines.size(), 1u) << peer.name;
        refusedAtOnce += lines.front().find("still to say hello") != std::string::npos ? 1 : 0;
        timedOut += lines.front().find("did not say hello") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusedAtOnce + timedOut, kPeers);
    EXPECT_GT(refusedAtOnce, 0);
    EXPECT_GE(timedOut, static_cast<int>(GNServer::kMaxPendingUsers));
    meeting.ExpectTheMeetingGoesOn("through the crowd");
}
} // namespace
