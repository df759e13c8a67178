// The minute lockstep between a host (its server and its own client "Anna",
// user 0) and a joiner "Ben" (user 1) over TCP: what the server lets each
// machine run, relays and refuses once the game has started.
#include "GNMeetingTestSupport.h"

#include "NetTestSupport.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPObserver.h"
#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNClientActionManager.h"
#include "net/GNDesyncTermsMessage.h"
#include "net/GNMasterNetwork.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNStepNextMinuteMessage.h"
#include "foundation/ByteBuffer.h"
#include "net/GNSlaveNetwork.h"
#include "net/GNMinuteChecksumsMessage.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNPasswordHash.h"
#include "net/GNServerActionManager.h"
#include "net/NetClientConnection.h"
#include "net/GNStartingNextMinuteMessage.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr std::uint32_t kLockstepStart = 600;

// The players of the game: the actions and passwords name them in this database.
class LockstepContext final : public NetTestGameContext
{
public:
    explicit LockstepContext(CPodObjectStore& database) : m_database(database) {}
    CPodObjectStore* GetScenarioDatabase() override { return &m_database; }

private:
    CPodObjectStore& m_database;
};

// What one machine's action manager received.
struct LockstepMachine
{
    explicit LockstepMachine(GNClient& client)
    {
        auto hook = std::make_unique<GNClientActionManager>();
        manager = hook.get();
        manager->SetSpeedHandler([this](std::int32_t user, std::int32_t speed) { speeds.emplace_back(user, speed); });
        manager->SetPasswordHandler(
            [this](std::int32_t player, const std::string& hash) { passwords.emplace_back(player, hash); });
        manager->SetSyncLostHandler(
            [this](std::uint32_t minuteEnd, std::int32_t tick) { syncLost.emplace_back(minuteEnd, tick); });
        client.GetHookManager().AddHook(std::move(hook));
    }

    GNClientActionManager* manager = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> speeds;
    std::vector<std::pair<std::int32_t, std::string>> passwords;
    // Where the host said the machines parted: the minute's end and the tick.
    std::vector<std::pair<std::uint32_t, std::int32_t>> syncLost;
};

std::size_t LockstepSteps(GNClientActionManager& manager)
{
    // Every entry the queue holds that is not an action is a step marker.
    std::size_t steps = 0;
    std::vector<CPtr<GNAction>> actions;
    while (manager.HasStepMarker()) {
        manager.TakeActionsUntilStep(actions);
        ++steps;
    }
    return steps;
}

// Terms of units 3 and 7 and the random state, unit 7's as given.
std::vector<GameStateTermHistory::Term> LockstepTerms(std::int32_t unit7)
{
    return {{GameStateTermHistory::kUnitTerm, 3, 10},
            {GameStateTermHistory::kUnitTerm, 7, unit7},
            {GameStateTermHistory::kTaskTerm, 2, 30},
            {GameStateTermHistory::kRandomStateTerm, 0, 5}};
}

class GNLockstepTest : public ::testing::Test
{
protected:
    GNLockstepTest()
    {
        for (int i = 0; i < 2; ++i) {
            auto* side = Add<ScenSide>();
            fixture.scenario->AddSide(side);
            auto* force = Add<ScenRealForce>();
            auto* command = Add<ScenCommand>();
            command->SetSide(side);
            command->SetForce(force);
            fixture.scenario->GetCommands().emplace_back(command);
            auto* player = Add<ScenHumanPlayer>();
            player->SetCommand(command);
            commands.push_back(command);
            players.push_back(player);
        }
        host.server.SetHaltHandler([this](const std::string& text, const std::string& detail) {
            halts.push_back(text);
            haltDetails.push_back(detail);
        });
    }

    template <class T>
    T* Add()
    {
        T* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // Both logged in, each holding its side, the game started.
    bool Start()
    {
        host.Join(ben, "Ben");
        if (!pump.PumpUntil([&] { return host.server.CountLoggedInUsers() == 2 && ben.GetLocalUserId() == 1; }))
            return false;
        host.FindUser(0)->GetSettings().commandID = commands[0]->GetObjectID();
        host.FindUser(1)->GetSettings().commandID = commands[1]->GetObjectID();
        host.server.StartServerGame(FPDateTime::FromMinutes(kLockstepStart), 1234);
        return pump.PumpUntil([&] { return anna.manager->HasStepMarker() && benMachine.manager->HasStepMarker(); });
    }

    void Report(GNClient& client, std::uint32_t minute, std::int32_t randomState = 5)
    {
        client.Send(new GNStartingNextMinuteMessage(randomState, 40, 9, FPDateTime::FromMinutes(kLockstepStart + minute)));
    }

    // Minute 1 reported with the counts, or the tick checksums, apart; then
    // minute 2 alike, which brings no step any more. Between, what the
    // machines do once the checksums are sent.
    void PlayMinuteOneApart(bool checksums, const std::function<void()>& afterChecksums = {})
    {
        pump.PumpFor(std::chrono::milliseconds(20));
        LockstepSteps(*benMachine.manager);
        Report(host.client, 1);
        Report(ben, 1, checksums ? 5 : 6);
        const FPDateTime minute = FPDateTime::FromMinutes(kLockstepStart + 1);
        host.client.Send(new GNMinuteChecksumsMessage(minute, {10, 20, 30, 40}));
        ben.Send(new GNMinuteChecksumsMessage(minute, {10, 20, 30, checksums ? 41 : 40}));
        if (afterChecksums)
            afterChecksums();
        ASSERT_TRUE(pump.PumpUntil([&] { return !halts.empty(); }));
        // A step the agreeing reports brought before the checksums parted may
        // have come; none comes after the halt.
        pump.PumpFor(std::chrono::milliseconds(20));
        LockstepSteps(*benMachine.manager);
        Report(host.client, 2);
        Report(ben, 2);
        pump.PumpFor(std::chrono::milliseconds(40));
        EXPECT_FALSE(benMachine.manager->HasStepMarker());
        EXPECT_TRUE(ben.IsConnected());
    }

    // Minute 1's tick checksums part; the joiner answers as the case sends,
    // then the host's own machine with its terms: the joiner is closed, and
    // the halt follows.
    void PlayMinuteOneApartThenRefused(const std::function<void(GNClient&)>& send)
    {
        pump.PumpFor(std::chrono::milliseconds(20));
        LockstepSteps(*benMachine.manager);
        Report(host.client, 1);
        Report(ben, 1);
        const FPDateTime minute = FPDateTime::FromMinutes(kLockstepStart + 1);
        host.client.Send(new GNMinuteChecksumsMessage(minute, {10, 20, 30, 40}));
        ben.Send(new GNMinuteChecksumsMessage(minute, {10, 20, 30, 41}));
        ASSERT_TRUE(pump.PumpUntil([&] { return !benMachine.syncLost.empty(); }));
        send(ben);
        ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
        host.client.Send(new GNDesyncTermsMessage(minute, 4, LockstepTerms(20)));
        ASSERT_TRUE(pump.PumpUntil([&] { return !halts.empty(); }));
    }

    GNAction* Surrender(ScenHumanPlayer* player)
    {
        auto* action = new GNOfferSurrenderAction();
        action->SetPlayer(player);
        return action;
    }

    ScenTestScenario fixture;
    LockstepContext context{*fixture.database};
    std::vector<ScenCommand*> commands;
    std::vector<ScenHumanPlayer*> players;
    NetTestGameLog log;
    NetTestPump pump;
    GNTestHost host;
    GNClient ben;
    LockstepMachine anna{host.client};
    LockstepMachine benMachine{ben};
    std::vector<std::string> halts;
    std::vector<std::string> haltDetails;
};

TEST_F(GNLockstepTest, FourStepsFollowTheStartAndThenOneForEachMinuteBothReported)
{
    ASSERT_TRUE(Start());
    pump.PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(LockstepSteps(*anna.manager), 4u);
    EXPECT_EQ(LockstepSteps(*benMachine.manager), 4u);
    Report(host.client, 1);
    pump.PumpFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(benMachine.manager->HasStepMarker());
    Report(ben, 1);
    ASSERT_TRUE(pump.PumpUntil([&] { return benMachine.manager->HasStepMarker(); }));
    pump.PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(LockstepSteps(*anna.manager), 1u);
    EXPECT_EQ(LockstepSteps(*benMachine.manager), 1u);
    EXPECT_TRUE(halts.empty());
}

TEST_F(GNLockstepTest, ReportsThatDifferHaltTheGameAndNoStepFollows)
{
    ASSERT_TRUE(Start());
    PlayMinuteOneApart(false);
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kSyncLostText});
}

TEST_F(GNLockstepTest, TickChecksumsThatDifferTellBothMachinesWhereAndTheHaltNamesTheFirstObjectThatDiffers)
{
    ASSERT_TRUE(Start());
    const FPDateTime minute = FPDateTime::FromMinutes(kLockstepStart + 1);
    PlayMinuteOneApart(true, [&] {
        ASSERT_TRUE(pump.PumpUntil([&] { return !anna.syncLost.empty() && !benMachine.syncLost.empty(); }));
        EXPECT_TRUE(halts.empty()) << "the halt waits for the terms";
        host.client.Send(new GNDesyncTermsMessage(minute, 4, LockstepTerms(20)));
        ben.Send(new GNDesyncTermsMessage(minute, 4, LockstepTerms(21)));
    });
    const std::vector<std::pair<std::uint32_t, std::int32_t>> where{{kLockstepStart + 1, 4}};
    EXPECT_EQ(anna.syncLost, where);
    EXPECT_EQ(benMachine.syncLost, where);
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kSyncLostText});
    ASSERT_EQ(haltDetails.size(), 1u);
    EXPECT_EQ(haltDetails[0], "first difference at " + minute.GetDateTimeText() + ", tick 4: unit (ID 7)");
}

// How the joiner answers where the machines parted, when the halt can name
// no object: it never answers, it no longer kept that tick, its terms are
// the host's.
struct LockstepSilentTermsCase
{
    const char* what;
    bool answers;
    std::vector<GameStateTermHistory::Term> terms;
};

class GNLockstepSilentTermsTest : public GNLockstepTest, public ::testing::WithParamInterface<LockstepSilentTermsCase>
{
};

TEST_P(GNLockstepSilentTermsTest, TheHaltNamesTheTickAlone)
{
    host.server.SetTermsTimeLimit(200);
    ASSERT_TRUE(Start());
    const FPDateTime minute = FPDateTime::FromMinutes(kLockstepStart + 1);
    PlayMinuteOneApart(true, [&] {
        ASSERT_TRUE(pump.PumpUntil([&] { return !benMachine.syncLost.empty(); }));
        host.client.Send(new GNDesyncTermsMessage(minute, 4, LockstepTerms(20)));
        if (GetParam().answers)
            ben.Send(new GNDesyncTermsMessage(minute, 4, GetParam().terms));
    });
    EXPECT_EQ(haltDetails, std::vector<std::string>{"first difference at " + minute.GetDateTimeText() + ", tick 4"});
}

INSTANTIATE_TEST_SUITE_P(Cases, GNLockstepSilentTermsTest,
                         ::testing::Values(LockstepSilentTermsCase{"never", false, {}},
                                           LockstepSilentTermsCase{"notKept", true, {}},
                                           LockstepSilentTermsCase{"alike", true, LockstepTerms(20)}),
                         [](const auto& info) { return std::string(info.param.what); });

// Terms that break the exchange: of another tick or minute, out of order, twice.
struct LockstepBadTermsCase
{
    const char* what;
    std::function<void(GNClient&, FPDateTime)> send;
};

class GNLockstepBadTermsTest : public GNLockstepTest, public ::testing::WithParamInterface<LockstepBadTermsCase>
{
};

TEST_P(GNLockstepBadTermsTest, CloseTheirSenderAndTheHaltStillComes)
{
    ASSERT_TRUE(Start());
    const FPDateTime minute = FPDateTime::FromMinutes(kLockstepStart + 1);
    PlayMinuteOneApartThenRefused([&](GNClient& client) { GetParam().send(client, minute); });
    ASSERT_EQ(halts, std::vector<std::string>{GNServer::kSyncLostText});
    EXPECT_EQ(haltDetails[0], "first difference at " + minute.GetDateTimeText() + ", tick 4");
    EXPECT_EQ(log.LinesWith("checksum terms").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GNLockstepBadTermsTest,
    ::testing::Values(
        LockstepBadTermsCase{"anotherTick",
                             [](GNClient& c, FPDateTime m) { c.Send(new GNDesyncTermsMessage(m, 3, LockstepTerms(21))); }},
        LockstepBadTermsCase{"anotherMinute",
                             [](GNClient& c, FPDateTime m) {
                                 c.Send(new GNDesyncTermsMessage(FPDateTime::FromMinutes(m.GetMinutes() + 1), 4,
                                                                 LockstepTerms(21)));
                             }},
        LockstepBadTermsCase{"outOfOrder",
                             [](GNClient& c, FPDateTime m) {
                                 std::vector<GameStateTermHistory::Term> terms = LockstepTerms(21);
                                 std::swap(terms[0], terms[1]);
                                 c.Send(new GNDesyncTermsMessage(m, 4, terms));
                             }},
        LockstepBadTermsCase{"twice",
                             [](GNClient& c, FPDateTime m) {
                                 c.Send(new GNDesyncTermsMessage(m, 4, {}));
                                 c.Send(new GNDesyncTermsMessage(m, 4, LockstepTerms(21)));
                             }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(GNLockstepTest, TermsWhenNoMachinesPartedCloseTheirSender)
{
    ASSERT_TRUE(Start());
    ben.Send(new GNDesyncTermsMessage(FPDateTime::FromMinutes(kLockstepStart + 1), 1, LockstepTerms(1)));
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("checksum terms though no machines parted").size(), 1u);
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kOpponentLostText});
}

TEST_F(GNLockstepTest, AnActionReachesBothMachinesOnlyWhenItsSenderActsForItself)
{
    ASSERT_TRUE(Start());
    CPtr<GNAction> own(Surrender(players[1]));
    ben.Send(own.Get());
    ASSERT_TRUE(pump.PumpUntil([&] { return anna.manager->GetQueuedCount() == 5 && benMachine.manager->GetQueuedCount() == 5; }));
    // The fifth entry is the action, after the four steps.
    for (GNClientActionManager* manager : {anna.manager, benMachine.manager}) {
        std::vector<CPtr<GNAction>> taken;
        for (int step = 0; step < 4; ++step)
            ASSERT_TRUE(manager->TakeActionsUntilStep(taken));
        EXPECT_TRUE(taken.empty());
        EXPECT_FALSE(manager->TakeActionsUntilStep(taken));
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(static_cast<GNPlayerAction&>(*taken[0]).GetPlayer(), players[1]);
    }
    CPtr<GNAction> forged(Surrender(players[0]));
    ben.Send(forged.Get());
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("acts for a player other than its own").size(), 1u);
    EXPECT_EQ(anna.manager->GetQueuedCount(), 0u);
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kOpponentLostText});
}

TEST_F(GNLockstepTest, ASpeedChangeReachesTheOtherMachineOnlyAndOnlyForItsSender)
{
    ASSERT_TRUE(Start());
    ben.Send(new GNChangeGameSpeedMessage(1, 2));
    host.client.Send(new GNChangeGameSpeedMessage(0, 0));
    ASSERT_TRUE(pump.PumpUntil([&] { return !anna.speeds.empty() && !benMachine.speeds.empty(); }));
    pump.PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(anna.speeds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}}));
    EXPECT_EQ(benMachine.speeds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
    ben.Send(new GNChangeGameSpeedMessage(0, 4));
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("asked for the speed of user 0").size(), 1u);
    EXPECT_EQ(anna.speeds.size(), 1u);
}

TEST_F(GNLockstepTest, ANewPasswordReachesBothMachinesButNotForAnotherPlayer)
{
    ASSERT_TRUE(Start());
    const std::string hash = GNPasswordHash::Make("Arnhem44", 1000);
    ben.Send(new GNNewPasswordMessage(players[1]->GetObjectID(), hash));
    ASSERT_TRUE(pump.PumpUntil([&] { return !anna.passwords.empty() && !benMachine.passwords.empty(); }));
    const std::vector<std::pair<std::int32_t, std::string>> expected{{players[1]->GetObjectID(), hash}};
    EXPECT_EQ(anna.passwords, expected);
    EXPECT_EQ(benMachine.passwords, expected);
    ben.Send(new GNNewPasswordMessage(players[0]->GetObjectID(), hash));
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("its password was refused").size(), 1u);
    EXPECT_EQ(anna.passwords.size(), 1u);
}

// The joiner's game may open before the host's. What the joiner sends
// meanwhile names players the host cannot look up yet: it waits, and is
// checked in the order it came once the host's game is open.
TEST_F(GNLockstepTest, WhatTheJoinerSendsBeforeTheHostsGameOpensIsCheckedInOrderOnceItIs)
{
    ASSERT_TRUE(Start());
    GNGameContext::SetCurrent(nullptr);
    const std::string hash = GNPasswordHash::Make("Arnhem44", 1000);
    CPtr<GNAction> own(Surrender(players[1]));
    ben.Send(own.Get());
    ben.Send(new GNNewPasswordMessage(players[1]->GetObjectID(), hash));
    CPtr<GNAction> forged(Surrender(players[0]));
    ben.Send(forged.Get());
    pump.PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(ben.IsConnected());
    EXPECT_EQ(anna.manager->GetQueuedCount(), 4u);
    EXPECT_TRUE(anna.passwords.empty());
    // The host's game opens; its first report is the next message the host takes.
    GNGameContext::SetCurrent(&context);
    Report(host.client, 1);
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("acts for a player other than its own").size(), 1u);
    ASSERT_TRUE(pump.PumpUntil([&] { return !anna.passwords.empty(); }));
    EXPECT_EQ(anna.passwords, (std::vector<std::pair<std::int32_t, std::string>>{{players[1]->GetObjectID(), hash}}));
    std::vector<CPtr<GNAction>> taken;
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(anna.manager->TakeActionsUntilStep(taken));
    EXPECT_FALSE(anna.manager->TakeActionsUntilStep(taken));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(static_cast<GNPlayerAction&>(*taken[0]).GetPlayer(), players[1]);
}

// Waiting is bounded: a joiner that floods the host before its game is
// open is refused.
TEST_F(GNLockstepTest, AJoinerSendingMoreThanMayWaitForTheHostsGameIsRefused)
{
    ASSERT_TRUE(Start());
    GNGameContext::SetCurrent(nullptr);
    // Sent in batches that ben's own queue for the host can hold, so that
    // on a busy machine it is the host that refuses, not ben's writer.
    constexpr std::size_t kBatch = 512;
    static_assert(kBatch < NetConnection::kMaxQueuedMessages);
    for (std::size_t i = 0; i <= GNServerActionManager::kMaxWaiting; ++i) {
        if (i % kBatch == 0) {
            ASSERT_TRUE(pump.PumpUntil([&] {
                const NetClientConnection* connection = ben.GetConnection();
                return connection == nullptr || connection->GetQueuedSendCount() == 0;
            }));
        }
        CPtr<GNAction> own(Surrender(players[1]));
        ben.Send(own.Get());
    }
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }, std::chrono::seconds(10)));
    EXPECT_EQ(log.LinesWith("actions before the host's game was open").size(), 1u);
    GNGameContext::SetCurrent(&context);
    EXPECT_EQ(anna.manager->GetQueuedCount(), 4u);
}

TEST_F(GNLockstepTest, AMinuteReportOutOfTurnClosesItsSender)
{
    ASSERT_TRUE(Start());
    Report(ben, 2);
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
    EXPECT_EQ(log.LinesWith("where minute 601 was expected").size(), 1u);
}

// The two game networks of a game, host and joiner, run minutes as the
// simulation thread would: ask at tick 0, tick, finish the minute.
class GNLockstepNetworkTest : public GNLockstepTest
{
protected:
    // Runs one minute on the network when it may start one: true then.
    bool PlayMinute(GNMultiPlayerNetwork& network, std::uint32_t& minute)
    {
        if (!network.MayStartMinute())
            return false;
        ++minute;
        network.SetMinuteStateSource([minute] {
            return GNMultiPlayerNetwork::MinuteState{3, 40, 9, FPDateTime::FromMinutes(kLockstepStart + minute)};
        });
        for (int tick = 0; tick < 3; ++tick)
            network.AfterTick();
        network.MinuteDone();
        return true;
    }
};

TEST_F(GNLockstepNetworkTest, BothMachinesApplyAnActionAtTheSameMinuteBoundaryAndRunNoFurtherThanAllowed)
{
    GNMasterNetwork master(0, "127.0.0.1");
    std::string error;
    ASSERT_TRUE(master.Host("Anna", error)) << error;
    GNSlaveNetwork slave("127.0.0.1", master.GetListeningPort());
    ASSERT_TRUE(slave.Join("Ben", error)) << error;
    ASSERT_TRUE(pump.PumpUntil([&] { return master.CountLoggedInUsers() == 2 && slave.GetLocalUserId() == 1; }));
    std::vector<std::pair<std::int32_t, std::int32_t>> masterSpeeds;
    master.StartActionManager([&](std::int32_t user, std::int32_t speed) { masterSpeeds.emplace_back(user, speed); },
                              {});
    slave.StartActionManager({}, {});
    std::int32_t tickSum = 100;
    for (GNMultiPlayerNetwork* network : {static_cast<GNMultiPlayerNetwork*>(&master), static_cast<GNMultiPlayerNetwork*>(&slave)})
        network->SetTickChecksumSource([&tickSum] { return ++tickSum % 3; });
    GNServer& server = master;
    std::vector<std::string> stops;
    server.SetHaltHandler([&](const std::string& text, const std::string&) { stops.push_back(text); });
    GNServerUser* anna = GNServer::GetUser(server.FindConnection(0));
    GNServerUser* benUser = GNServer::GetUser(server.FindConnection(1));
    anna->GetSettings().commandID = commands[0]->GetObjectID();
    benUser->GetSettings().commandID = commands[1]->GetObjectID();
    server.StartServerGame(FPDateTime::FromMinutes(kLockstepStart), 99);
    ASSERT_TRUE(pump.PumpUntil([&] {
        return master.GetActionManager()->HasStepMarker() && slave.GetActionManager()->HasStepMarker();
    }));
    pump.PumpFor(std::chrono::milliseconds(20));

    // The host's machine runs ahead: four minutes, then it must wait.
    std::uint32_t masterMinute = 0;
    std::uint32_t slaveMinute = 0;
    for (int minute = 0; minute < 4; ++minute)
        ASSERT_TRUE(PlayMinute(master, masterMinute));
    EXPECT_FALSE(PlayMinute(master, masterMinute));
    EXPECT_EQ(master.GetPendingCount(), 0u);

    // The joiner orders after its first minute, whose report has brought the
    // fifth step: the order follows that step, so both machines apply it at
    // the end of their sixth minute, and neither sooner.
    ASSERT_TRUE(PlayMinute(slave, slaveMinute));
    CPtr<GNAction> order(Surrender(players[1]));
    slave.SendAction(*order);
    slave.SetSpeed(1);
    for (int minute = 1; minute < 4; ++minute)
        ASSERT_TRUE(PlayMinute(slave, slaveMinute));
    EXPECT_EQ(slave.GetPendingCount(), 0u);
    // Steps 5 to 8, the order between the first two.
    ASSERT_TRUE(pump.PumpUntil([&] {
        return master.GetActionManager()->GetQueuedCount() == 5 && slave.GetActionManager()->GetQueuedCount() == 5;
    }));
    EXPECT_EQ(masterSpeeds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
    for (GNMultiPlayerNetwork* network : {static_cast<GNMultiPlayerNetwork*>(&master), static_cast<GNMultiPlayerNetwork*>(&slave)}) {
        std::uint32_t& minute = network == &master ? masterMinute : slaveMinute;
        ASSERT_TRUE(PlayMinute(*network, minute));
        EXPECT_EQ(network->GetPendingCount(), 0u);
        ASSERT_TRUE(PlayMinute(*network, minute));
        ASSERT_EQ(network->GetPendingCount(), 1u);
        CPtr<GNAction> taken = network->TakeNextAction();
        EXPECT_EQ(static_cast<GNPlayerAction&>(*taken).GetPlayer(), players[1]);
    }
    ASSERT_TRUE(pump.PumpUntil([&] { return server.GetMinuteSync().GetConfirmedMinutes() == 6; }));
    EXPECT_TRUE(stops.empty());

    // The joiner's machine gone: the host stops at once.
    slave.Leave();
    ASSERT_TRUE(pump.PumpUntil([&] { return !stops.empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(stops, std::vector<std::string>{GNServer::kOpponentLostText});
}

// The host ahead of the joiner ends its game at an action (a surrender
// accepted) and leaves: the joiner, its connection gone, still plays every
// step it was given, each once, and applies the action at the same minute
// as the host did; then it plays no further.
TEST_F(GNLockstepNetworkTest, AJoinerWhoseHostLeftPlaysTheStepsItWasGivenOnceWithTheirActions)
{
    auto hosting = std::make_unique<GNMasterNetwork>(0, "127.0.0.1");
    GNMasterNetwork& master = *hosting;
    std::string error;
    ASSERT_TRUE(master.Host("Anna", error)) << error;
    GNSlaveNetwork slave("127.0.0.1", master.GetListeningPort());
    ASSERT_TRUE(slave.Join("Ben", error)) << error;
    ASSERT_TRUE(pump.PumpUntil([&] { return master.CountLoggedInUsers() == 2 && slave.GetLocalUserId() == 1; }));
    master.StartActionManager({}, {});
    slave.StartActionManager({}, {});
    GNServer& server = master;
    GNServer::GetUser(server.FindConnection(0))->GetSettings().commandID = commands[0]->GetObjectID();
    GNServer::GetUser(server.FindConnection(1))->GetSettings().commandID = commands[1]->GetObjectID();
    server.StartServerGame(FPDateTime::FromMinutes(kLockstepStart), 99);
    ASSERT_TRUE(pump.PumpUntil([&] {
        return master.GetActionManager()->HasStepMarker() && slave.GetActionManager()->HasStepMarker();
    }));
    pump.PumpFor(std::chrono::milliseconds(20));

    // The host plays the four minutes it may and acts; the joiner's first
    // minute brings the fifth step, which follows the action.
    std::uint32_t masterMinute = 0;
    for (int minute = 0; minute < 4; ++minute)
        ASSERT_TRUE(PlayMinute(master, masterMinute));
    CPtr<GNAction> action(Surrender(players[0]));
    master.SendAction(*action);
    ASSERT_TRUE(pump.PumpUntil([&] { return slave.GetActionManager()->GetQueuedCount() == 5; }));
    std::uint32_t slaveMinute = 0;
    ASSERT_TRUE(PlayMinute(slave, slaveMinute));
    // Steps 2 to 4, the action, step 5.
    ASSERT_TRUE(pump.PumpUntil([&] { return slave.GetActionManager()->GetQueuedCount() == 5; }));
    ASSERT_TRUE(PlayMinute(master, masterMinute));
    ASSERT_EQ(master.GetPendingCount(), 1u) << "the host applies the action at the end of its fifth minute";

    // The host's program ends its game and its network goes.
    master.Leave();
    hosting.reset();
    ASSERT_TRUE(pump.PumpUntil([&] { return !slave.IsConnected(); }, std::chrono::seconds(5)));
    std::vector<std::size_t> pendingAfterEachMinute;
    for (int tries = 0; tries < 8 && PlayMinute(slave, slaveMinute); ++tries)
        pendingAfterEachMinute.push_back(slave.GetPendingCount());
    EXPECT_EQ(pendingAfterEachMinute, (std::vector<std::size_t>{0, 0, 0, 1}));
    EXPECT_EQ(slaveMinute, masterMinute);
    EXPECT_FALSE(slave.GetActionManager()->HasMinuteToPlay());
    CPtr<GNAction> taken = slave.TakeNextAction();
    ASSERT_NE(taken.Get(), nullptr);
    EXPECT_EQ(static_cast<GNPlayerAction&>(*taken).GetPlayer(), players[0]);
}

// The host relays its own first orders as soon as the game starts; the
// joiner's connection reads them while its game is still loading the
// scenario, with no game to find the acting player in. The machine that
// plays them then acts for that player, as the host does, at the same step;
// a player this game does not have still acts for nobody.
TEST_F(GNLockstepNetworkTest, AnActionReadBeforeTheJoinersGameOpenedActsForItsPlayerOnceTheGameRuns)
{
    GNSlaveNetwork slave("127.0.0.1", 0);
    slave.StartActionManager({}, {});
    const std::int32_t missing = players[1]->GetObjectID() + 100;
    CPtr<GNAction> early;
    CPtr<GNAction> stranger;
    {
        CPtr<GNAction> sent(Surrender(players[0]));
        CPtr<GNAction> unknown(Surrender(players[1]));
        ByteBuffer bytes;
        WriteMessageToBuffer(bytes, *unknown);
        // The player's object ID is the last field of the action.
        const std::int32_t id = missing;
        std::memcpy(bytes.GetData() + bytes.GetLength() - sizeof id, &id, sizeof id);
        GNGameContext::SetCurrent(nullptr);
        early = CPtr<GNAction>(dynamic_cast<GNAction*>(CopyMessage(*sent, GNMessageRoles::Actions()).Get()));
        stranger = CPtr<GNAction>(dynamic_cast<GNAction*>(ReadMessageFromBuffer(bytes, GNMessageRoles::Actions()).Get()));
        ASSERT_NE(stranger.Get(), nullptr);
        ASSERT_EQ(static_cast<GNPlayerAction&>(*early).GetPlayer(), nullptr);
    }
    GNClientActionManager& manager = *slave.GetActionManager();
    manager.Handle(early.Get());
    manager.Handle(stranger.Get());
    CPtr<NetMessage> step(new GNStepNextMinuteMessage());
    manager.Handle(step.Get());
    // The game opens and plays its first minute.
    GNGameContext::SetCurrent(&context);
    std::uint32_t minute = 0;
    ASSERT_TRUE(PlayMinute(slave, minute));
    ASSERT_EQ(slave.GetPendingCount(), 2u);
    CPtr<GNAction> taken = slave.TakeNextAction();
    EXPECT_EQ(static_cast<GNPlayerAction&>(*taken).GetPlayer(), players[0]);
    taken = slave.TakeNextAction();
    EXPECT_EQ(static_cast<GNPlayerAction&>(*taken).GetPlayer(), nullptr);
}
} // namespace

namespace
{
// A short limit, so that the tests wait fractions of a second.
constexpr std::uint32_t kLockstepSilenceLimit = 300;
} // namespace

TEST_F(GNLockstepTest, AJoinerThatFallsSilentWithoutClosingIsClosedSoonAfterTheLimitAndTheGameHalts)
{
    // Ben's client is no game network: once the game runs it sends nothing,
    // though its socket stays open and it reads.
    host.server.SetSilenceLimit(kLockstepSilenceLimit);
    // The silence counts from Ben's last bytes, which the start itself
    // brings: the halt comes at least the limit after the start began, and
    // soon after it ended.
    const auto starting = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump.PumpUntil([&] { return !halts.empty(); }, std::chrono::seconds(5)));
    const auto halted = std::chrono::steady_clock::now();
    EXPECT_GE(halted - starting, std::chrono::milliseconds(kLockstepSilenceLimit));
    EXPECT_LT(halted - started, std::chrono::milliseconds(3 * kLockstepSilenceLimit));
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kOpponentLostText});
    EXPECT_EQ(log.LinesWith("nothing came from it for").size(), 1u);
    ASSERT_TRUE(pump.PumpUntil([&] { return !ben.IsConnected(); }));
}

TEST_F(GNLockstepNetworkTest, APausedGameStaysConnectedAndAJoinerWhoseHostFallsSilentLosesIt)
{
    GNSlaveNetwork slave("127.0.0.1", host.GetPort());
    slave.SetSilenceLimit(kLockstepSilenceLimit);
    std::vector<bool> disconnects;
    struct DisconnectWatch final : FPObserver
    {
        std::vector<bool>& seen;
        explicit DisconnectWatch(std::vector<bool>& s) : seen(s) {}
        void Update(std::int32_t code, void* data) override
        {
            if (code == GNClient::kDisconnectedNotification)
                seen.push_back(*static_cast<bool*>(data));
        }
    } watch(disconnects);
    slave.Attach(&watch);
    std::string error;
    ASSERT_TRUE(slave.Join("Ben", error)) << error;
    ASSERT_TRUE(pump.PumpUntil([&] { return host.server.CountLoggedInUsers() == 2 && slave.GetLocalUserId() == 1; }));
    host.FindUser(0)->GetSettings().commandID = commands[0]->GetObjectID();
    host.FindUser(1)->GetSettings().commandID = commands[1]->GetObjectID();
    host.server.SetSilenceLimit(kLockstepSilenceLimit);
    slave.StartActionManager({}, {});
    host.server.StartServerGame(FPDateTime::FromMinutes(kLockstepStart), 1234);
    // Nobody plays (a paused game): each side's keep-alives hold it together
    // for many limits.
    pump.PumpFor(std::chrono::milliseconds(5 * kLockstepSilenceLimit));
    EXPECT_TRUE(slave.IsConnected());
    EXPECT_TRUE(halts.empty());
    EXPECT_TRUE(disconnects.empty());
    // The host falls silent, its socket open: it sends nothing more, not
    // even keep-alives.
    host.server.SetSilenceLimit(0);
    ASSERT_TRUE(pump.PumpUntil([&] { return !disconnects.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(disconnects, std::vector<bool>{false}) << "lost, not left";
    EXPECT_FALSE(slave.IsConnected());
    EXPECT_EQ(log.LinesWith("nothing came from it for").size(), 1u);
    slave.Detach(&watch);
}

TEST_F(GNLockstepTest, TheHostsGameplayOptionsReachBothMachinesBeforeTheStart)
{
    host.server.SetGameplayFlags(1);
    // Nothing is told before the game starts.
    pump.PumpFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(host.client.GetGameplayFlags().has_value());
    ASSERT_TRUE(Start());
    EXPECT_EQ(host.client.GetGameplayFlags(), std::optional<std::uint8_t>(1));
    EXPECT_EQ(ben.GetGameplayFlags(), std::optional<std::uint8_t>(1));
}

TEST_F(GNLockstepTest, ReportsThatDifferWithoutTickChecksumsHaltTheGameOnceTheWaitEnds)
{
    host.server.SetTermsTimeLimit(200);
    ASSERT_TRUE(Start());
    Report(host.client, 1);
    Report(ben, 1, 6);
    ASSERT_TRUE(pump.PumpUntil([&] { return !halts.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(halts, std::vector<std::string>{GNServer::kSyncLostText});
    EXPECT_EQ(haltDetails, std::vector<std::string>{"the reports of minute " + std::to_string(kLockstepStart + 1) +
                                                    " differ"});
}
