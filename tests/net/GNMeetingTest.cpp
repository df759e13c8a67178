// The game client and server: users, their IDs and states, and chat.
#include "GNMeetingTestSupport.h"

#include "net/GNChatMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNMasterNetwork.h"
#include "net/GNSlaveNetwork.h"
#include "net/GNUserUpdateMessage.h"
#include "net/NetFieldLimits.h"
#include "platform/PlatformSocket.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A client that never says hello: it stays a user logging in.
class MeetingSilentClient final : public GNClient
{
public:
    // The empty override takes the place of whatever the base class does on connecting, so the
    // server accepts the connection but its user stays in kLoggingIn.
    // MeetingSendToAllReachesLoggedInUsersOnly relies on that.
    void OnConnected() override {}
};

// Hands the client a message as its connection would.
void MeetingDeliver(GNClient& client, NetMessage* message)
{
    // Takes hold of the raw pointer before the handler runs and keeps it until the handler has
    // returned, so callers can pass a fresh new expression and need no cleanup of their own.
    CPtr<NetMessage> held(message);
    client.OnConnectionMessage(message);
}

// Lets two clients join one after the other and compares the full user list as the host and the
// first joiner see it. Ben comes over TCP and Cleo through the local pair, so the expected IDs 0,
// 1, 2 show one count running across both kinds of connection.
void MeetingUserIdsCountFromTheHost()
{
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    GNClient cleo;
    // The watcher keeps a reference to its client and stops observing in its destructor, so it is
    // declared after the client and thereby destroyed before it. The other tests keep the same
    // order.
    GNTestWatcher benWatcher(ben);
    host.Join(ben, "Ben");
    // Ben must be logged in before Cleo connects. If both were under way at once, the order of
    // arrival would decide who becomes user 1, and the fixed list below could fail.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 2; }));
    cleo.SetPlayerName("Cleo");
    cleo.ConnectLocal(host.server);
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 3 && benWatcher.LoggedIn().size() == 3; }));
    const std::vector<std::string> expected{"0 Anna", "1 Ben", "2 Cleo"};
    EXPECT_EQ(host.watcher.LoggedIn(), expected);
    EXPECT_EQ(benWatcher.LoggedIn(), expected);
    EXPECT_EQ(host.client.GetLocalUserId(), 0);
    EXPECT_EQ(ben.GetLocalUserId(), 1);
    EXPECT_EQ(cleo.GetLocalUserId(), 2);
}

void MeetingChatWithoutAConnection()
{
    NetTestPump pump;
    GNClient alone;
    GNTestWatcher watcher(alone);
    EXPECT_FALSE(alone.SendChat(GNChatMessage::kEveryone, "anyone there?"));
    // An empty chat list means little before messages have had a chance to be handled, so the pump
    // runs for a short while first.
    pump.PumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(watcher.chat.empty());
}

void MeetingOwnLineComesBackFromTheServer()
{
    NetTestPump pump;
    GNTestHost host;
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    ASSERT_TRUE(host.client.SendChat(GNChatMessage::kEveryone, "testing"));
    // Nothing has been pumped since SendChat, so the list must still be empty: the client does not
    // show its own line at once. The line appears only in the pumped wait that follows.
    EXPECT_TRUE(host.watcher.chat.empty());
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.chat.size() == 1; }));
    EXPECT_EQ(host.watcher.chat.front().line, "Anna : testing");
    // Too long to be a typed line: neither sent nor shown.
    EXPECT_FALSE(host.client.SendChat(GNChatMessage::kEveryone, std::string(GNChatMessage::kMaxTextLength + 1, 'z')));
}

void MeetingAServerLineHasNoName()
{
    NetTestPump pump;
    GNTestHost host;
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    // Sent by the server object itself, with kNoSender in place of a user ID. The client then
    // shows the bare text without the "name : " prefix and reports an empty name.
    host.server.SendToAll(new GNChatMessage(GNChatMessage::kNoSender, GNChatMessage::kEveryone, "Welcome"));
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.chat.size() == 1; }));
    EXPECT_EQ(host.watcher.chat.front().line, "Welcome");
    EXPECT_EQ(host.watcher.chat.front().name, "");
}

void MeetingTheServerNamesTheSender()
{
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    host.Join(ben, "Ben");
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 2; }));
    // Ben claims to be the host; the server says who sent it.
    ben.Send(new GNChatMessage(0, GNChatMessage::kEveryone, "I am Anna"));
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.chat.size() == 1; }));
    // The message was built with sender 0, Anna's ID, yet it arrives with 1, the ID of the
    // connection it came in on. The shown name follows that ID, hence "Ben : " before the text.
    EXPECT_EQ(host.watcher.chat.front().sender, 1);
    EXPECT_EQ(host.watcher.chat.front().line, "Ben : I am Anna");
}

// Works without server or pump: each message is handed straight to the client, so its effect can
// be checked on the next line. User 3 goes from logging in to "Old" and then to "New".
void MeetingAKnownUserUpdatedToLoggedInIsReplaced()
{
    GNClient client;
    GNTestWatcher watcher(client);
    MeetingDeliver(client, new GNUserUpdateMessage(3, GNUser::kLoggingIn, ""));
    // The update carried an empty name, so the client lists a user who is still logging in under
    // its own placeholder.
    EXPECT_EQ(client.GetUsers().GetUser(3).GetName(), GNClient::kLoggingInName);
    MeetingDeliver(client, new GNUserUpdateMessage(3, GNUser::kLoggedIn, "Old"));
    MeetingDeliver(client, new GNUserUpdateMessage(3, GNUser::kLoggedIn, "New"));
    // The second kLoggedIn update for ID 3 must overwrite the entry. A count of 2 would mean that
    // the same user had been added again.
    EXPECT_EQ(client.GetUsers().GetCount(), 1u);
    EXPECT_EQ(client.GetUsers().GetUser(3).GetName(), "New");
    EXPECT_EQ(client.GetUsers().GetUser(3).GetState(), GNUser::kLoggedIn);
    // Each of the three deliveries notifies the observers, including the last one, which changes
    // the name but not the state.
    ASSERT_EQ(watcher.updates.size(), 3u);
    EXPECT_EQ(watcher.updates.back().name, "New");
    // A chat from a user still logging in is dropped; from a logged-in one shown.
    MeetingDeliver(client, new GNUserUpdateMessage(4, GNUser::kLoggingIn, ""));
    MeetingDeliver(client, new GNChatMessage(4, GNChatMessage::kEveryone, "early"));
    MeetingDeliver(client, new GNChatMessage(3, GNChatMessage::kEveryone, "hello"));
    // Comparing the whole list covers both chats at once: "early" from user 4 would show up as an
    // extra line before "New : hello".
    EXPECT_EQ(watcher.Lines(), std::vector<std::string>{"New : hello"});
}

// ID 9 was never announced to this client. Its kGone update must neither create an entry nor reach
// the observers; the single log line is the only trace it leaves.
void MeetingAnUnknownUserGoneIsIgnored()
{
    NetTestGameLog log;
    GNClient client;
    GNTestWatcher watcher(client);
    MeetingDeliver(client, new GNUserUpdateMessage(9, GNUser::kGone, "Ghost"));
    EXPECT_EQ(client.GetUsers().GetCount(), 0u);
    EXPECT_TRUE(watcher.updates.empty());
    EXPECT_EQ(log.LinesWith("Received information about an unknown user!").size(), 1u);
}

// Puts four users in front of the server: Anna and Ben logged in, one marked as gone and one still
// logging in. A server-wide message may reach only the first two.
void MeetingSendToAllReachesLoggedInUsersOnly()
{
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    GNClient gone;
    MeetingSilentClient silent;
    GNTestWatcher benWatcher(ben);
    GNTestWatcher goneWatcher(gone);
    GNTestWatcher silentWatcher(silent);
    host.Join(ben, "Ben");
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 2; }));
    gone.SetPlayerName("Gone");
    gone.ConnectLocal(host.server);
    silent.ConnectLocal(host.server);
    // Three is the most that can be reached here, namely Anna, Ben and Gone, because the silent
    // client never logs in. Waiting for four would run into the pump's limit.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 3; }));
    // The third user is gone, the fourth still logging in.
    host.FindUser(2)->SetState(GNUser::kGone);
    // IDs follow the order of connecting: Anna 0, Ben 1, Gone 2 and the silent client 3. The test
    // changes only the server's state for user 2; that client has not left by itself, so a line
    // sent to it could still arrive.
    ASSERT_EQ(host.FindUser(3)->GetState(), GNUser::kLoggingIn);
    host.server.SendToAll(new GNChatMessage(GNChatMessage::kNoSender, GNChatMessage::kEveryone, "to the players"));
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.chat.size() == 1 && benWatcher.chat.size() == 1; }));
    // The two rightful receivers already have the line. The extra time lets a copy wrongly sent to
    // the others arrive before their lists are checked for being empty.
    pump.PumpFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(goneWatcher.chat.empty());
    EXPECT_TRUE(silentWatcher.chat.empty());
    EXPECT_EQ(host.server.CountLoggedInUsers(), 2);
}

// One row of the parameterised suite: a plain function to run and the name under which it is
// reported. A new behaviour needs both a function above and a row in the list below.
struct MeetingCase
{
    // Becomes part of the test's name in GoogleTest, so it must be unique among the rows and made
    // of letters, digits and underscores.
    const char* name;
    void (*run)();
};

class GNMeetingTest : public ::testing::TestWithParam<MeetingCase>
{
};

TEST_P(GNMeetingTest, BehavesAsTheRowSays)
{
    // A failed ASSERT returns only from the row's function, not from this body. Nothing may
    // therefore follow this call that relies on the row having passed.
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GNMeetingTest,
    ::testing::Values(MeetingCase{"TheHostIsUserZeroAJoinerOneASecondJoinerTwo", MeetingUserIdsCountFromTheHost},
                      MeetingCase{"AChatLineWithNoConnectionIsNeitherSentNorShown", MeetingChatWithoutAConnection},
                      MeetingCase{"APlayersOwnLineShowsOnlyWhenTheServerSendsItBack",
                                  MeetingOwnLineComesBackFromTheServer},
                      MeetingCase{"AChatFromTheServerItselfHasNoName", MeetingAServerLineHasNoName},
                      MeetingCase{"TheServerNamesTheSenderWhateverTheMessageSays", MeetingTheServerNamesTheSender},
                      MeetingCase{"ALoggedInUpdateForAKnownIdReplacesTheEntry",
                                  MeetingAKnownUserUpdatedToLoggedInIsReplaced},
                      MeetingCase{"AnUpdateAboutAnUnknownUserIsIgnoredWithALogLine",
                                  MeetingAnUnknownUserGoneIsIgnored},
                      MeetingCase{"SendToAllReachesLoggedInUsersOnly", MeetingSendToAllReachesLoggedInUsersOnly}),
    [](const ::testing::TestParamInfo<MeetingCase>& info) { return std::string(info.param.name); });

TEST(GNClientHelloMessageTest, APlayerNameIsPrintableAndNotOnlySpaces)
{
    EXPECT_TRUE(GNClientHelloMessage::IsValidPlayerName("A-1"));
    EXPECT_TRUE(GNClientHelloMessage::IsValidPlayerName("Jo Ann"));
    EXPECT_FALSE(GNClientHelloMessage::IsValidPlayerName(""));
    EXPECT_FALSE(GNClientHelloMessage::IsValidPlayerName("   "));
    EXPECT_FALSE(GNClientHelloMessage::IsValidPlayerName("tab\there"));
    // The last two bytes are the UTF-8 form of an accented letter. They lie outside printable
    // ASCII, so the name is refused although it is valid text.
    EXPECT_FALSE(GNClientHelloMessage::IsValidPlayerName("caf\xc3\xa9"));
    // One character over the limit; the letters themselves are allowed, so only the length can be
    // the cause of the refusal.
    EXPECT_FALSE(GNClientHelloMessage::IsValidPlayerName(std::string(NetFieldLimits::kMaxNameLength + 1, 'n')));
}

// Two players meet in one process, the host's own client through the local
// pair and the joiner over TCP, with every thread of both running.
TEST(GNMeetingOverTcpTest, TheyListEachOtherChatAndSeeTheOtherLeave)
{
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    GNTestWatcher benWatcher(ben);
    host.Join(ben, "Ben");
    const std::vector<std::string> both{"0 Anna", "1 Ben"};
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn() == both && benWatcher.LoggedIn() == both; }));

    ASSERT_TRUE(ben.SendChat(GNChatMessage::kEveryone, "hello from Ben"));
    ASSERT_TRUE(host.client.SendChat(GNChatMessage::kEveryone, "hi Ben"));
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.chat.size() == 2 && benWatcher.chat.size() == 2; }));
    // Both see both lines, in the order the server relayed them.
    EXPECT_EQ(host.watcher.Lines(), benWatcher.Lines());
    // The two lines travel by different routes, Ben's over TCP and Anna's through the local pair,
    // so either may reach the server first. Sorting a copy makes the content check independent of
    // that order, which was compared between both clients above.
    std::vector<std::string> lines = host.watcher.Lines();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Anna : hi Ben", "Ben : hello from Ben"}));

    ben.Leave();
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn() == std::vector<std::string>{"0 Anna"}; }));
    EXPECT_EQ(host.watcher.updates.back().state, GNUser::kGone);
    EXPECT_EQ(host.watcher.updates.back().name, "Ben");
    // Ben ended the connection with his own Leave call, and that raises no disconnect notification
    // for his observers.
    EXPECT_TRUE(benWatcher.disconnects.empty());
}

TEST(GNMeetingOverTcpTest, AJoinerLearnsThatTheHostHasGoneAndThatItDidNotLeave)
{
    NetTestPump pump;
    // Held by pointer so that the whole host, with server, listener and own client, can be
    // destroyed in the middle of the test while Ben lives on.
    auto host = std::make_unique<GNTestHost>();
    GNClient ben;
    GNTestWatcher benWatcher(ben);
    host->Join(ben, "Ben");
    ASSERT_TRUE(pump.PumpUntil([&] { return benWatcher.LoggedIn().size() == 2; }));
    host.reset();
    ASSERT_TRUE(pump.PumpUntil([&] { return !benWatcher.disconnects.empty(); }));
    // Exactly one notification, carrying false: the connection ended without Ben having left.
    // Leaving by choice gives no notification at all, as the test before this one checks.
    EXPECT_EQ(benWatcher.disconnects, std::vector<bool>{false});
    EXPECT_FALSE(ben.IsConnected());
}

} // namespace

namespace
{
TEST(GNMultiPlayerNetworkTest, AHostThatCannotListenSaysWhyAndLeavesNothingBehind)
{
    NetTestPump pump;
    PlatformSocket taken;
    // Port 0 lets the system pick a free port. The socket keeps it for the whole test, so the host
    // below is certain to find it in use.
    ASSERT_TRUE(taken.Listen("", 0, 1));
    GNMasterNetwork host(taken.GetLocalPort());
    std::string error;
    EXPECT_FALSE(host.Host("Anna", error));
    EXPECT_EQ(error, "Could not start server: TCP/IP Error: Address already in use.");
    EXPECT_TRUE(host.GetListeners().empty());
    EXPECT_FALSE(host.IsConnected());
    // Host also sets up a client of its own when it succeeds, so the failed start is checked for
    // connections left alive as well as for listeners.
    EXPECT_EQ(NetConnection::CountLiveConnections(), 0u);
}

TEST(GNMultiPlayerNetworkTest, TheHostIsUserZeroOfItsOwnServerAndStopsListeningWhenTold)
{
    NetTestPump pump;
    GNMasterNetwork host(0, "127.0.0.1");
    std::string error;
    ASSERT_TRUE(host.Host("Anna", error)) << error;
    EXPECT_EQ(GetCurrentNetwork(), &host);
    EXPECT_TRUE(host.IsMultiplayer());
    EXPECT_FALSE(host.IsSlave());
    ASSERT_TRUE(pump.PumpUntil([&] { return host.GetLocalUserId() == 0; }));
    // The vector starts with a 7 that is no user's ID. Getting {7, 0} back shows that GetUserIds
    // appends to the caller's list and does not clear it.
    std::vector<std::int32_t> ids{7};
    host.GetUserIds(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{7, 0}));
    // No minute runs on this network yet.
    EXPECT_FALSE(host.MayStartMinute());
    // The port must be read before StopListening, after which the network reports 0. The late
    // connection attempt below needs the old number.
    const std::int32_t port = host.GetListeningPort();
    EXPECT_GT(port, 0);
    host.StopListening();
    EXPECT_EQ(host.GetListeningPort(), 0);
    PlatformSocket late;
    EXPECT_FALSE(late.Connect("127.0.0.1", static_cast<std::uint16_t>(port), 2000));
}

TEST(GNMultiPlayerNetworkTest, AJoinerIsUserOneAndAJoinerWithNobodyToMeetIsTold)
{
    NetTestPump pump;
    {
        // The test expects no listener on port 1 of this machine, so the attempt is refused. The
        // inner block destroys this failed network before the real host and joiner are built.
        GNSlaveNetwork nobody("127.0.0.1", 1);
        std::string error;
        EXPECT_FALSE(nobody.Join("Ben", error));
        EXPECT_EQ(error, "TCP/IP Error: Connection refused.");
        EXPECT_FALSE(nobody.IsConnected());
    }
    GNTestHost host;
    GNSlaveNetwork ben("127.0.0.1", host.GetPort());
    std::string error;
    ASSERT_TRUE(ben.Join("Ben", error)) << error;
    EXPECT_TRUE(ben.IsSlave());
    // Join returning true does not yet mean that the user list is there: the ID and the entries
    // for both users arrive while the pump runs.
    ASSERT_TRUE(pump.PumpUntil([&] { return ben.GetLocalUserId() == 1 && ben.GetUsers().GetCount() == 2; }));
    std::vector<std::int32_t> ids;
    ben.GetUserIds(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1}));
    ben.Leave();
    EXPECT_TRUE(ben.HasLeft());
    EXPECT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
}
} // namespace
