// The set-up between a host (its server with the set-up manager, its own
// client through the local pair) and joiners over TCP on this machine.
#include "GNMeetingTestSupport.h"

#include "net/GNClientGameSetupManager.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNServerGameSetupManager.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/GNChangeCommandMessage.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Blue offers command 11 at depth 0 with 12 beneath it at depth 1, and Red offers 21 at depth 0.
// In these tests the server gives the host 11 and the joiner 21, while a joiner that asks for 12
// is disconnected.
constexpr std::int32_t kSetupBlue = 11;
constexpr std::int32_t kSetupBlueBrigade = 12;
constexpr std::int32_t kSetupRed = 21;

// Says hello with the magic and versions given.
class SetupHelloClient final : public GNClient
{
public:
    SetupHelloClient(std::uint32_t magic, std::uint32_t version, std::uint32_t oldest)
        : m_magic(magic), m_version(version), m_oldest(oldest)
    {
    }
    // Replaces the base handler without calling it, so the hello built here is the one this class
    // sends. All three values are set before Send because the server judges the joiner by them.
    // Send gets a raw pointer and nothing here deletes the message afterwards.
    void OnConnected() override
    {
        auto* hello = new GNClientHelloMessage(GetPlayerName());
        hello->SetMagic(m_magic);
        hello->SetVersion(m_version);
        hello->SetOldestVersion(m_oldest);
        Send(hello);
    }

private:
    std::uint32_t m_magic;
    std::uint32_t m_version;
    std::uint32_t m_oldest;
};

// The reasons a client was given for its rejection.
class SetupRejections final : public FPObserver
{
public:
    // Stays attached until the destructor calls StopObserving. Declare it after the client it
    // watches, so that it is destroyed first and the client is still alive at that moment.
    explicit SetupRejections(GNClient& client) { client.Attach(this); }
    ~SetupRejections() override { StopObserving(); }
    void Update(std::int32_t code, void* data) override
    {
        // The code is checked before the cast because the data pointer is known to be a string for
        // this notification alone.
        if (code == GNClient::kRejectedNotification)
            reasons.push_back(*static_cast<const std::string*>(data));
    }
    std::vector<std::string> reasons;
};

GNScenarioDetails SetupDetails()
{
    GNScenarioDetails details;
    details.title = "Crossing";
    for (const auto& [name, commands] : std::vector<std::pair<std::string, std::vector<std::int32_t>>>{
             {"Blue", {kSetupBlue, kSetupBlueBrigade}}, {"Red", {kSetupRed}}}) {
        GNSideDescription side;
        side.name = name;
        // Starts again for each side and rises by one per command, so 11 gets depth 0, 12 gets
        // depth 1 and 21 gets depth 0.
        std::int32_t depth = 0;
        for (const std::int32_t id : commands) {
            GNCommandDescription command;
            command.commandID = id;
            command.depth = depth++;
            side.commands.push_back(command);
        }
        details.sides.push_back(side);
    }
    return details;
}

// A host with the set-up manager, its scenario file in its own folder, and
// an empty folder for each joiner.
class GNSetupProtocolTest : public ::testing::Test
{
protected:
    // The members are complete before this body runs, so the host's server and the paths built
    // from the temporary folder can be used here. Every test therefore begins with the set-up
    // manager hooked in and the scenario file on disk, but with nothing offered yet.
    GNSetupProtocolTest()
    {
        auto manager = std::make_unique<GNServerGameSetupManager>(host.server);
        // The plain pointer is taken before the move, which leaves the local unique_ptr empty. The
        // hook manager owns the object from then on.
        setup = manager.get();
        host.server.GetHookManager().AddHook(std::move(manager));
        setup->SetStartHandler([this] { ++starts; });
        fs::create_directories(hostFolder / "Scenarios");
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before a test offers or copies it.
        std::ofstream(hostFile, std::ios::binary) << "a scenario's bytes";
        // Two entries, to match the two sides that SetupDetails describes.
        options.ResetForSides(2);
    }

    // Connects a joiner that looks for scenarios in the given folder, and returns true once it has
    // a user ID. The ID counts as given when it is 0 or more; false means the pump gave up first.
    // Put files in the folder before the call if the joiner should have them at the first offer.
    bool JoinAs(GNClient& joiner, const std::string& name, const fs::path& folder)
    {
        // Before it connects: the offer may follow the acceptance at once.
        GNClientGameSetupManager::Folders folders;
        folders.scenarios = folder;
        folders.savedGames = folder / "Saved Games";
        folders.downloads = folder / "Downloads";
        joiner.GetHookManager().AddHook(std::make_unique<GNClientGameSetupManager>(joiner, folders));
        host.Join(joiner, name);
        return pump.PumpUntil([&] { return joiner.GetLocalUserId() >= 0; });
    }

    // Offers the same scenario each time it is called. The host's own client is told the path
    // first, so that it knows its file when the offer arrives. A second call raises the serial by
    // one, which makes the clients answer afresh.
    void Offer()
    {
        if (GNClientGameSetupManager* own = host.client.GetSetupManager())
            own->SetHostPath(hostFile);
        setup->SetScenario(hostFile, hostFolder, false, SetupDetails(), options, {}, FPDateTime::FromMinutes(600));
    }

    // Collects the reasons and drops CanStart's return value. The tests compare the whole list, so
    // the order of the reasons matters as well as their text.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> problems;
        setup->CanStart(problems);
        return problems;
    }

    // Uses the found user without a null check, so the user must be logged in when this is called.
    // The host's own client is user 0 and the first joiner is user 1.
    std::int32_t CommandOf(std::int32_t userId) const { return host.FindUser(userId)->GetSettings().commandID; }

    NetTestGameLog log;
    NetTestPump pump;
    TempFolder temp;
    // This path and the two after it are computed from earlier members, so they must stay below
    // temp and in this order.
    fs::path hostFolder = temp.Path() / "host";
    fs::path hostFile = hostFolder / "Scenarios" / "Crossing.tvs";
    fs::path benFolder = temp.Path() / "ben";
    GNTestHost host;
    // Not owned: the object belongs to the server's hook manager.
    GNServerGameSetupManager* setup = nullptr;
    GNScenarioOptions options;
    // Raised by the default start handler. A test that sets a handler of its own no longer counts
    // here.
    int starts = 0;
};

// Runs five hellos one after the other against a single host at version 5.1.31. What decides is
// whether the two ranges meet: 5.1.40 that still supports 5.1.31 gets in, while 5.1.40 that goes
// back no further than 5.1.32 does not.
TEST_F(GNSetupProtocolTest, AJoinerOfACompatibleVersionIsAcceptedAndAnyOtherIsToldWhy)
{
    const std::uint32_t ours = kGNNetworkVersion;
    struct Case
    {
        const char* name;
        std::uint32_t magic;
        std::uint32_t version;
        std::uint32_t oldest;
        std::string reason;
    };
    const Case cases[] = {
        {"the same version", GNClientHelloMessage::kMagic, ours, ours, ""},
        {"a newer one that can play with ours", GNClientHelloMessage::kMagic, PackVersion(5, 1, 40), ours, ""},
        {"an older one", GNClientHelloMessage::kMagic, PackVersion(5, 1, 30), PackVersion(5, 1, 30),
         "Your version of the game (5.1.30) is incompatible with the version running on the host (5.1.31)."},
        {"a newer one that cannot", GNClientHelloMessage::kMagic, PackVersion(5, 1, 40), PackVersion(5, 1, 32),
         "Your version of the game (5.1.40) is incompatible with the version running on the host (5.1.31)."},
        {"another game", 0x12345678u, ours, ours, GNServerGameSetupManager::kNotSameGameText},
    };
    // The host's own client must be in first, since the loop takes one logged-in user as its
    // starting point.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupHelloClient joiner(c.magic, c.version, c.oldest);
        SetupRejections rejections(joiner);
        host.Join(joiner, "Ben");
        // An empty reason marks a hello that should be accepted.
        if (c.reason.empty()) {
            ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 2; }));
            joiner.Leave();
            // The place must be free again before the next case. Otherwise the next joiner would
            // be a third machine and would be turned away for that instead of for its version.
            ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
        } else {
            // Waits for the reason and for the disconnection, since the user count below is meant
            // for the state after both.
            ASSERT_TRUE(pump.PumpUntil([&] { return !rejections.reasons.empty() && !joiner.IsConnected(); }));
            EXPECT_EQ(rejections.reasons, std::vector<std::string>{c.reason});
            EXPECT_EQ(host.server.CountLoggedInUsers(), 1);
            // The log gathers lines over all cases, but each reason differs (5.1.30, 5.1.40,
            // another game), so one match means one line for this joiner.
            EXPECT_EQ(log.LinesWith(c.reason).size(), 1u);
        }
    }
}

// Tests the two refusals apart from each other: Cleo comes when both places are taken, Dora when a
// place is free but the set-up is locked.
TEST_F(GNSetupProtocolTest, AThirdMachineAndAnyMachineOnceLockedAreRejected)
{
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    GNClient cleo;
    SetupRejections cleoRejections(cleo);
    host.Join(cleo, "Cleo");
    ASSERT_TRUE(pump.PumpUntil([&] { return !cleoRejections.reasons.empty(); }));
    EXPECT_EQ(cleoRejections.reasons, std::vector<std::string>{GNServerGameSetupManager::kTooManyPlayersText});

    ben.Leave();
    // With Ben gone the number of players can't be the cause, so the lock alone explains Dora's
    // rejection.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.server.CountLoggedInUsers() == 1; }));
    setup->SetLock(true);
    GNClient dora;
    SetupRejections doraRejections(dora);
    host.Join(dora, "Dora");
    ASSERT_TRUE(pump.PumpUntil([&] { return !doraRejections.reasons.empty(); }));
    EXPECT_EQ(doraRejections.reasons, std::vector<std::string>{GNServerGameSetupManager::kLockedText});
    EXPECT_EQ(host.server.CountLoggedInUsers(), 1);
}

// Follows the list of problems as it shrinks: no scenario and no opponent, then no opponent, then
// an opponent without the file, then nothing. The start is requested at the third stage and must
// happen by itself at the last.
TEST_F(GNSetupProtocolTest, CanStartNamesEachProblemUntilTheStartWaitingForTheFileHappens)
{
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    EXPECT_EQ(Problems(), (std::vector<std::string>{GNServerGameSetupManager::kNoScenarioText,
                                                    GNServerGameSetupManager::kWaitingText}));
    Offer();
    // State 2 is what a client that has the file reports. Ben, who lacks it, reports 1 further
    // down.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.FindUser(0)->GetAcknowledgeState() == 2; }));
    EXPECT_EQ(CommandOf(0), kSetupBlue);
    EXPECT_EQ(Problems(), std::vector<std::string>{GNServerGameSetupManager::kWaitingText});

    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    // Waits for the serial instead of a state, so that the answer read below is known to belong to
    // the current offer.
    ASSERT_TRUE(pump.PumpUntil([&] { return host.FindUser(1)->GetAcknowledgedSerial() == setup->GetSerial(); }));
    EXPECT_EQ(CommandOf(1), kSetupRed);
    EXPECT_EQ(host.FindUser(1)->GetAcknowledgeState(), 1);
    EXPECT_EQ(Problems(), std::vector<std::string>{"Ben doesn't have this scenario."});

    // The host starts; the joiner still lacks the file, so the start waits.
    setup->SetLock(true);
    // The request stays pending while Ben lacks the file. It is not repeated later, so the start
    // seen below comes from this call.
    setup->RequestStart();
    pump.PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(starts, 0);

    fs::create_directories(benFolder / "Elsewhere");
    // The copy lies in a folder that is neither the joiner's own scenario folder nor its download
    // folder, which shows that subfolders are searched too. The new offer below makes Ben look
    // again.
    fs::copy_file(hostFile, benFolder / "Elsewhere" / "Crossing.tvs");
    const std::int32_t firstSerial = setup->GetSerial();
    Offer();
    ASSERT_TRUE(pump.PumpUntil([&] { return starts == 1; }));
    EXPECT_EQ(setup->GetSerial(), firstSerial + 1);
    EXPECT_TRUE(Problems().empty());
    EXPECT_EQ(ben.GetSetupManager()->GetLocalPath(), benFolder / "Elsewhere" / "Crossing.tvs");
    // A late acknowledgement of the older offer starts nothing again.
    EXPECT_EQ(starts, 1);
}

// The message carries the offer's serial and a user ID but no command. The server works out the
// exchange: Ben goes from 21 to 11 and the host from 11 to 21.
TEST_F(GNSetupProtocolTest, TakingTheOtherUsersSideSwapsTheTwoCommands)
{
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    Offer();
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    // The swap needs a known starting point, so Ben must hold Red before he asks.
    ASSERT_TRUE(pump.PumpUntil([&] { return CommandOf(1) == kSetupRed; }));
    ben.Send(new GNChangeCommandMessage(setup->GetSerial(), 1));
    ASSERT_TRUE(pump.PumpUntil([&] { return CommandOf(1) == kSetupBlue; }));
    EXPECT_EQ(CommandOf(0), kSetupRed);
    // Both clients learn both sides.
    ASSERT_TRUE(pump.PumpUntil([&] {
        // Either client may not have heard of the other user yet, so a null result means keep
        // pumping.
        const GNUser* benSeen = host.client.GetUsers().FindUser(1);
        const GNUser* annaSeen = ben.GetUsers().FindUser(0);
        return benSeen != nullptr && annaSeen != nullptr && benSeen->GetSettings().commandID == kSetupBlue &&
               annaSeen->GetSettings().commandID == kSetupRed;
    }));
    // A change for another user, or of an older offer, is ignored.
    ben.Send(new GNChangeCommandMessage(setup->GetSerial(), 0));
    ben.Send(new GNChangeCommandMessage(setup->GetSerial() - 1, 1));
    // That nothing happens can't be waited for, so the pump runs for a fixed time before the
    // commands are compared.
    pump.PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(CommandOf(1), kSetupBlue);
    EXPECT_EQ(CommandOf(0), kSetupRed);
}

TEST_F(GNSetupProtocolTest, AJoinerChoosingACommandTheScenarioDoesNotOfferIsClosed)
{
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    Offer();
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    // A subordinate command is not a side a player takes.
    ben.Send(new GNUpdatePlayerMessage(setup->GetSerial(), 1, kSetupBlueBrigade, 0, 2));
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    // One line in the log shows that the server closed the connection for this reason and not for
    // another.
    EXPECT_EQ(log.LinesWith("which the scenario does not offer").size(), 1u);
    EXPECT_EQ(host.server.CountLoggedInUsers(), 1);
    EXPECT_EQ(CommandOf(0), kSetupBlue);
}

// Sends the same kind of message twice, once before the lock and once after it. The first takes
// effect and the second leaves both the command and the skill level as they were.
TEST_F(GNSetupProtocolTest, ALockedSetupKeepsTheSidesAndSettingsAUserAsksFor)
{
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    Offer();
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    ASSERT_TRUE(pump.PumpUntil([&] { return CommandOf(1) == kSetupRed; }));
    ben.Send(new GNUpdatePlayerMessage(setup->GetSerial(), 1, GNPlayerSettings::kNoCommand, 1, 4));
    ASSERT_TRUE(pump.PumpUntil([&] { return CommandOf(1) == GNPlayerSettings::kNoCommand; }));
    EXPECT_EQ(host.FindUser(1)->GetSettings().skillLevel, 4);
    // Having no command is not itself a problem for the start; the missing file is the one reason
    // left.
    EXPECT_EQ(Problems(), (std::vector<std::string>{"Ben doesn't have this scenario."}));
    setup->SetLock(true);
    // Asks for a free command and a different skill level, so that either one getting past the
    // lock would show.
    ben.Send(new GNUpdatePlayerMessage(setup->GetSerial(), 1, kSetupRed, 0, 0));
    pump.PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(CommandOf(1), GNPlayerSettings::kNoCommand);
    EXPECT_EQ(host.FindUser(1)->GetSettings().skillLevel, 4);
}
TEST_F(GNSetupProtocolTest, OnceStartedNoUserChangesSides)
{
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    fs::create_directories(benFolder);
    // Ben has the file before he joins, so no second offer is needed for the start to go through.
    fs::copy_file(hostFile, benFolder / "Crossing.tvs");
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    Offer();
    setup->SetLock(true);
    setup->RequestStart();
    ASSERT_TRUE(pump.PumpUntil([&] { return starts == 1; }));
    ASSERT_TRUE(setup->IsStarted());
    // The lock is lifted so that it can't be what refuses the messages below; the started state
    // has to do it.
    setup->SetLock(false);
    ben.Send(new GNChangeCommandMessage(setup->GetSerial(), 1));
    ben.Send(new GNUpdatePlayerMessage(setup->GetSerial(), 1, GNPlayerSettings::kNoCommand, 1, 0));
    pump.PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(CommandOf(1), kSetupRed);
    EXPECT_EQ(CommandOf(0), kSetupBlue);
    // The late requests are ignored without closing the connection, unlike a request for a command
    // the scenario does not offer.
    EXPECT_TRUE(ben.IsConnected());
}
TEST_F(GNSetupProtocolTest, TheStartReachesEachClientWithTheSeedItsFileAndItsOwnPlayerFirst)
{
    // Replaces the counting handler, so the test waits on the clients' own start handlers instead
    // of on starts.
    setup->SetStartHandler([this] { host.server.StartServerGame(FPDateTime::FromMinutes(600), 4321); });
    ASSERT_TRUE(pump.PumpUntil([&] { return host.watcher.LoggedIn().size() == 1; }));
    fs::create_directories(benFolder / "Scenarios");
    fs::copy_file(hostFile, benFolder / "Scenarios" / "Crossing.tvs");
    GNClient ben;
    ASSERT_TRUE(JoinAs(ben, "Ben", benFolder));
    std::vector<fs::path> started;
    host.client.GetSetupManager()->SetStartHandler([&](const fs::path& path) {
        started.push_back(path);
        return true;
    });
    ben.GetSetupManager()->SetStartHandler([&](const fs::path& path) {
        started.push_back(path);
        return true;
    });
    Offer();
    setup->SetLock(true);
    setup->RequestStart();
    ASSERT_TRUE(pump.PumpUntil([&] { return started.size() == 2; }));
    // The clients may report in either order. Sorted by path, Ben's file comes before the host's
    // because the folder name ben sorts before host.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<fs::path>{benFolder / "Scenarios" / "Crossing.tvs", hostFile}));
    for (GNClient* client : {&host.client, &ben}) {
        const GNGameSettings& settings = client->GetGameSettings();
        EXPECT_EQ(settings.randomSeed, 4321);
        ASSERT_EQ(settings.players.size(), 2u);
        // Each client sees itself at index 0, so the same two players arrive in a different order
        // on each machine, while the seed is the same on both.
        EXPECT_EQ(settings.players[0].name, client == &ben ? "Ben" : "Anna");
        EXPECT_EQ(settings.players[0].commandID, client == &ben ? kSetupRed : kSetupBlue);
    }
    EXPECT_TRUE(host.server.IsServerGameRunning());
}
} // namespace
