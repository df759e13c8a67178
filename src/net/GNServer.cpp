/*
 * Runs the host's side of a network game, from login to the halt. A connection gets a user and a
 * hello timer when it joins, and its hello turns the user from logging in to logged in, the state
 * that nearly all other handling asks for. StartServerGame then fixes the players, widens the set
 * of receivable messages and sends the first steps; each accepted minute report may release more.
 * Differing reports or tick checksums stop the steps at once, while the halt handler is told only
 * after further evidence has come or a timer has run out. Timer callbacks and message handlers
 * share the halt flags and the terms exchange.
 */
#include "net/GNServer.h"

#include "net/GNChatMessage.h"
#include "net/GNClientAcceptedMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNDesyncTermsMessage.h"
#include "net/GNGameplayOptionsMessage.h"
#include "net/GNKeepAliveMessage.h"
#include "net/GNMessageRoles.h"
#include "net/GNMinuteChecksumsMessage.h"
#include "net/GNServerActionManager.h"
#include "net/GNServerUser.h"
#include "net/GNStartGameMessage.h"
#include "net/GNStartingNextMinuteMessage.h"
#include "net/GNStepNextMinuteMessage.h"
#include "net/GNSynchronisationLostMessage.h"
#include "net/GNUserUpdateMessage.h"
#include "net/NetServerConnection.h"
#include "net/NetServerLocalConnection.h"
#include "net/NetSocketWatcher.h"
#include "pod/CPtr.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

GNServer::NoSuchUserException::NoSuchUserException(std::int32_t id)
    : std::out_of_range("no connection of user " + std::to_string(id))
{
}

// Gives the silence watch its three callbacks: which connections to watch, how to make a
// keep-alive, and what to do with a silent peer. The list is built anew at each call, so users who
// log in or leave are taken into account. The receivable classes start as those for no running
// game; StartServerGame widens them.
GNServer::GNServer()
    : m_silenceWatch(
          [this] {
              // The users' remote connections: the host's own client is in this process.
              std::vector<NetConnection*> watched;
              for (NetServerConnection* connection : GetConnections()) {
                  const GNServerUser* user = GetUser(connection);
                  if (user != nullptr && user->GetState() == GNUser::kLoggedIn &&
                      dynamic_cast<NetServerLocalConnection*>(connection) == nullptr)
                      watched.push_back(connection);
              }
              return watched;
          },
          [] { return new GNKeepAliveMessage(); },
          [](NetConnection& connection, std::int64_t silent) {
              connection.LogClosing(NetSilenceWatch::DescribeSilence(silent));
              connection.CloseNow();
          })
{
    SetReceivableClasses(GNMessageRoles::Server(false));
}

// The timer callbacks capture this server, so each timer still set must be cancelled before the
// members go.
GNServer::~GNServer()
{
    for (const auto& [connection, timer] : m_helloTimers)
        NetSocketWatcher::Get().CancelTimer(timer);
    m_helloTimers.clear();
    if (m_exchange.timerSet)
        NetSocketWatcher::Get().CancelTimer(m_exchange.timer);
    if (m_reportsPartedTimerSet)
        NetSocketWatcher::Get().CancelTimer(m_reportsPartedTimer);
}

// The cast relies on CreateUser, which makes every user a GNServerUser. A null connection gives
// null, so callers need only one check.
GNServerUser* GNServer::GetUser(const NetServerConnection* connection)
{
    return connection != nullptr ? static_cast<GNServerUser*>(connection->GetUser()) : nullptr;
}

// Picks the handler by class ID, which is what makes each static_cast valid. True means the
// message was dealt with here, even when the handler refused it or ignored it; other classes go to
// the base server.
bool GNServer::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (GetClassID(*message)) {
    case GNClientHelloMessage::kClassID:
        AcceptHello(*static_cast<GNClientHelloMessage*>(message));
        return true;
    case GNChatMessage::kClassID:
        OnChat(*static_cast<GNChatMessage*>(message));
        return true;
    case GNStartingNextMinuteMessage::kClassID:
        OnMinuteReport(*static_cast<GNStartingNextMinuteMessage*>(message));
        return true;
    case GNMinuteChecksumsMessage::kClassID:
        OnMinuteChecksums(*static_cast<GNMinuteChecksumsMessage*>(message));
        return true;
    case GNDesyncTermsMessage::kClassID:
        OnDesyncTerms(*static_cast<GNDesyncTermsMessage*>(message));
        return true;
    case GNKeepAliveMessage::kClassID:
        // Its bytes are all it says.
        return true;
    default:
        return NetServer::OnMessage(message);
    }
}

bool GNServer::OnUserJoined(NetServerConnection* connection)
{
    if (connection == nullptr)
        return false;
    // With the limit of 8, a peer that arrives while 8 users are still logging in is closed before
    // the base class takes it on, so it gets no hello timer and no announcement.
    if (CountPendingUsers() >= kMaxPendingUsers) {
        connection->LogClosing(std::to_string(kMaxPendingUsers) + " other peers are still to say hello");
        connection->CloseNow();
        return false;
    }
    if (!NetServer::OnUserJoined(connection))
        return false;
    // The callback holds a bare connection pointer. OnUserLeft therefore cancels the timer, and
    // OnHelloTimeUp looks the connection up before using it.
    m_helloTimers[connection] =
        NetSocketWatcher::Get().StartTimer(m_helloTimeLimit, [this, connection] { OnHelloTimeUp(connection); });
    BroadcastUserUpdate(connection);
    return true;
}

void GNServer::OnUserLeft(NetServerConnection* connection)
{
    CancelHelloTimer(connection);
    bool player = false;
    if (GNServerUser* user = GetUser(connection)) {
        // Must be read before the state becomes kGone, or a leaving player would never halt the
        // game.
        player = user->GetState() == GNUser::kLoggedIn;
        user->SetState(GNUser::kGone);
        // Sent after the state change, so SendToAll passes over the leaver, and before the base
        // class handles the leaving, while the user's ID and name are still at hand.
        BroadcastUserUpdate(connection);
    }
    NetServer::OnUserLeft(connection);
    // A machine of the game gone: the other cannot play on alone.
    if (player && m_gameRunning) {
        // Parted machines are the reason, whoever leaves afterwards.
        if (m_exchange.active)
            FinishTermsExchange();
        else if (!m_reportsParted.empty())
            Halt(kSyncLostText, m_reportsParted);
        else
            Halt(kOpponentLostText);
    }
}

std::unique_ptr<NetUser> GNServer::CreateUser()
{
    auto user = std::make_unique<GNServerUser>();
    // The counter only grows, so the ID of a user who left is not given out again by this server.
    user->SetId(m_nextUserId++);
    return user;
}

void GNServer::SendToAll(NetMessage* message)
{
    // Callers pass a new message and keep no pointer to it, so this holder keeps it for the whole
    // loop, also when no user is logged in.
    CPtr<NetMessage> held(message);
    for (NetServerConnection* connection : GetConnections()) {
        const GNServerUser* user = GetUser(connection);
        // Users still logging in or gone hear nothing.
        if (user != nullptr && user->GetState() == GNUser::kLoggedIn)
            connection->Send(message);
    }
}

void GNServer::ReplyTo(NetMessage* received, NetMessage* message)
{
    CPtr<NetMessage> held(message);
    if (received != nullptr && received->GetConnection() != nullptr)
        received->GetConnection()->Send(message);
}

std::int32_t GNServer::CountLoggedInUsers() const
{
    return static_cast<std::int32_t>(
        std::count_if(GetConnections().begin(), GetConnections().end(), [](const NetServerConnection* connection) {
            const GNServerUser* user = GetUser(connection);
            return user != nullptr && user->GetState() == GNUser::kLoggedIn;
        }));
}

// Never returns null: an unknown ID ends in the exception, so the result needs no check.
NetServerConnection* GNServer::FindConnection(std::int32_t userId) const
{
    for (NetServerConnection* connection : GetConnections()) {
        const GNServerUser* user = GetUser(connection);
        if (user != nullptr && user->GetId() == userId)
            return connection;
    }
    throw NoSuchUserException(userId);
}

void GNServer::BroadcastUserUpdate(NetServerConnection* connection)
{
    const GNServerUser* user = GetUser(connection);
    if (user == nullptr)
        return;
    SendToAll(new GNUserUpdateMessage(user->GetId(), user->GetState(), user->GetName()));
}

bool GNServer::AcceptHello(GNClientHelloMessage& hello)
{
    auto* connection = static_cast<NetServerConnection*>(hello.GetConnection());
    GNServerUser* user = GetUser(connection);
    // A user says hello once.
    if (user == nullptr || user->GetState() != GNUser::kLoggingIn)
        return false;
    if (!GNClientHelloMessage::IsValidPlayerName(hello.GetPlayerName())) {
        connection->LogClosing("its player name is not one a player can type");
        DropConnection(connection);
        return false;
    }
    // Only a valid hello stops the clock. The state is set before the broadcast so that the new
    // user is among those who hear it, and the acceptance goes out first so that the client is
    // sent its own ID before any user updates.
    CancelHelloTimer(connection);
    user->SetName(hello.GetPlayerName());
    user->SetState(GNUser::kLoggedIn);
    ReplyTo(&hello, new GNClientAcceptedMessage(user->GetId()));
    BroadcastUserUpdate(connection);
    // Covers every connection with a user, also those still logging in and the newcomer itself.
    // With three such connections the newcomer is sent four updates: one from the broadcast above
    // and three from here.
    for (NetServerConnection* other : GetConnections()) {
        if (const GNServerUser* known = GetUser(other))
            connection->Send(new GNUserUpdateMessage(known->GetId(), known->GetState(), known->GetName()));
    }
    return true;
}

void GNServer::OnChat(GNChatMessage& chat)
{
    const GNServerUser* user = GetUser(static_cast<NetServerConnection*>(chat.GetConnection()));
    // The sender is the connection's user, whatever the message says.
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
        return;
    // A new message is built rather than the received one passed on, so the sender's ID is the
    // server's own and the chat goes to everyone.
    SendToAll(new GNChatMessage(user->GetId(), GNChatMessage::kEveryone, chat.GetText()));
}

void GNServer::OnHelloTimeUp(NetServerConnection* connection)
{
    // The timer has fired, so its entry goes first; a later CancelHelloTimer then finds nothing to
    // cancel.
    m_helloTimers.erase(connection);
    // Until the search finds it, the pointer is only compared and not followed, as the connection
    // may be gone.
    const auto& connections = GetConnections();
    if (std::find(connections.begin(), connections.end(), connection) == connections.end())
        return;
    const GNServerUser* user = GetUser(connection);
    if (user == nullptr || user->GetState() != GNUser::kLoggingIn)
        return;
    // A peer whose bytes were already found faulty is closed, and logged,
    // for that fault when its report comes through: not twice.
    if (connection->HasStreamFault())
        return;
    connection->LogClosing("it did not say hello within " + std::to_string(m_helloTimeLimit) + " ms");
    connection->CloseNow();
}

void GNServer::CancelHelloTimer(NetServerConnection* connection)
{
    auto found = m_helloTimers.find(connection);
    if (found == m_helloTimers.end())
        return;
    NetSocketWatcher::Get().CancelTimer(found->second);
    m_helloTimers.erase(found);
}

std::size_t GNServer::CountPendingUsers() const
{
    return static_cast<std::size_t>(
        std::count_if(GetConnections().begin(), GetConnections().end(), [](const NetServerConnection* connection) {
            const GNServerUser* user = GetUser(connection);
            return user != nullptr && user->GetState() == GNUser::kLoggingIn;
        }));
}

void GNServer::StartServerGame(FPDateTime startTime, std::int32_t seed)
{
    // The players are those logged in at this moment. A user who logs in later is not in the list,
    // though SendToAll reaches that user too.
    std::vector<std::int32_t> players;
    for (NetServerConnection* connection : GetConnections()) {
        const GNServerUser* user = GetUser(connection);
        if (user != nullptr && user->GetState() == GNUser::kLoggedIn)
            players.push_back(user->GetId());
    }
    m_minuteSync.Init(players, startTime);
    m_players = players;
    m_gameRunning = true;
    // Clears what an earlier game's halt left behind. Without this StepWhileAllowed would send
    // nothing and Halt would not tell its handler again.
    m_halted = false;
    m_haltTold = false;
    m_reportsParted.clear();
    if (m_reportsPartedTimerSet) {
        NetSocketWatcher::Get().CancelTimer(m_reportsPartedTimer);
        m_reportsPartedTimerSet = false;
    }
    // From now on the users may send what a running game carries.
    SetReceivableClasses(GNMessageRoles::Server(true));
    // Connections already open are switched one by one, in addition to the server's own setting
    // above.
    for (NetServerConnection* connection : GetConnections())
        connection->SetReceivableClasses(GNMessageRoles::Server(true));
    // Before the start: a machine's game takes them when it starts.
    if (m_gameplayFlags)
        SendToAll(new GNGameplayOptionsMessage(*m_gameplayFlags));
    SendToAll(new GNStartGameMessage(seed));
    GetHookManager().AddHook(std::make_unique<GNServerActionManager>(*this));
    StepWhileAllowed();
    m_silenceWatch.Start(m_silenceLimit);
}

void GNServer::SetSilenceLimit(std::uint32_t milliseconds)
{
    m_silenceLimit = milliseconds;
    // Before a game the limit is only stored; StartServerGame starts the watch with it.
    if (m_gameRunning)
        m_silenceWatch.Start(m_silenceLimit);
}

void GNServer::StepWhileAllowed()
{
    // MayStep is asked again before each message, so several steps can go out in one call. A halt
    // ends the loop even if the window has room.
    while (!m_halted && m_minuteSync.MayStep())
        SendToAll(new GNStepNextMinuteMessage());
}

// A null connection is ignored, so the handlers can pass on whatever their message holds.
void GNServer::RefusePeer(NetServerConnection* connection, const std::string& reason)
{
    if (connection == nullptr)
        return;
    connection->LogClosing(reason);
    DropConnection(connection);
}

bool GNServer::CheckAction(const GNAction& action, const GNServerUser& user, std::string& reason) const
{
    // With no check set every action passes, and reason is left untouched.
    return !m_actionCheck || m_actionCheck(action, user, reason);
}

void GNServer::Halt(const std::string& text, const std::string& detail)
{
    // Can be called more than once: steps stop and the waiting timer is cancelled each time, but
    // only the first call's text and detail reach the handler. If the opponent leaves after a lost
    // synchronisation was told, the second text is dropped.
    m_halted = true;
    if (m_reportsPartedTimerSet) {
        NetSocketWatcher::Get().CancelTimer(m_reportsPartedTimer);
        m_reportsPartedTimerSet = false;
    }
    if (m_haltTold)
        return;
    // Set before the handler runs, so a call of Halt from inside the handler does not tell it
    // again.
    m_haltTold = true;
    if (m_haltHandler)
        m_haltHandler(text, detail);
}

void GNServer::OnMinuteReport(GNStartingNextMinuteMessage& report)
{
    auto* connection = static_cast<NetServerConnection*>(report.GetConnection());
    const GNServerUser* user = GetUser(connection);
    if (!m_gameRunning || user == nullptr || user->GetState() != GNUser::kLoggedIn) {
        RefusePeer(connection, "it sent a minute report outside a running game");
        return;
    }
    // Reports may still be on their way when the game halts, so they are dropped without refusing
    // the sender.
    if (m_halted)
        return;
    std::string reason;
    switch (m_minuteSync.AddReport(user->GetId(), report, reason)) {
    case GNMinuteSync::Outcome::Accepted:
        StepWhileAllowed();
        break;
    case GNMinuteSync::Outcome::Desync:
        // No step follows; the minute's tick checksums, sent next, say
        // where the machines parted.
        m_halted = true;
        // A non-empty m_reportsParted marks that reports differed. OnMinuteChecksums and
        // OnUserLeft read it to choose the halt's detail.
        if (m_reportsParted.empty()) {
            m_reportsParted = reason;
            m_reportsPartedTime = report.GetTime();
            // A machine that never sends them leaves the halt to the clock.
            m_reportsPartedTimer = NetSocketWatcher::Get().StartTimer(m_termsTimeLimit, [this] {
                // Cleared first because the timer has fired, so Halt does not try to cancel it. An
                // active terms exchange has its own timer and makes the halt itself.
                m_reportsPartedTimerSet = false;
                if (!m_exchange.active)
                    Halt(kSyncLostText, m_reportsParted);
            });
            m_reportsPartedTimerSet = true;
        }
        break;
    case GNMinuteSync::Outcome::Refused:
        RefusePeer(connection, reason);
        break;
    }
}

void GNServer::OnMinuteChecksums(GNMinuteChecksumsMessage& checksums)
{
    auto* connection = static_cast<NetServerConnection*>(checksums.GetConnection());
    const GNServerUser* user = GetUser(connection);
    if (!m_gameRunning || user == nullptr || user->GetState() != GNUser::kLoggedIn) {
        RefusePeer(connection, "it sent tick checksums outside a running game");
        return;
    }
    // Tests m_haltTold and not m_halted: differing reports have already set m_halted, and the
    // checksums that follow are just what is awaited then.
    if (m_haltTold || m_exchange.active)
        return;
    std::string reason;
    std::int32_t tick = 0;
    switch (m_minuteSync.AddChecksums(user->GetId(), checksums.GetTime(), checksums.GetChecksums(), tick, reason)) {
    case GNMinuteSync::Outcome::Accepted:
        // Reports that differ with every tick alike: nothing more to learn.
        if (!m_reportsParted.empty() && m_minuteSync.HasEveryonesChecksums(m_reportsPartedTime))
            Halt(kSyncLostText, m_reportsParted);
        break;
    case GNMinuteSync::Outcome::Desync:
        if (m_desyncHandler)
            m_desyncHandler(checksums.GetTime(), tick);
        // From here the exchange brings about the halt, so this case does not call Halt itself.
        BeginTermsExchange(checksums.GetTime(), tick, reason);
        break;
    case GNMinuteSync::Outcome::Refused:
        RefusePeer(connection, reason);
        break;
    }
}

// A unit term with object ID 7 gives "unit (ID 7)". A kind other than unit, task or side is named
// as the random state, without its ID.
std::string GNServer::DescribeTerm(const GameStateTermHistory::Term& term)
{
    switch (term.kind) {
    case GameStateTermHistory::kUnitTerm:
        return "unit (ID " + std::to_string(term.objectID) + ")";
    case GameStateTermHistory::kTaskTerm:
        return "task (ID " + std::to_string(term.objectID) + ")";
    case GameStateTermHistory::kSideTerm:
        return "side (ID " + std::to_string(term.objectID) + ")";
    default:
        return "the random state";
    }
}

void GNServer::BeginTermsExchange(FPDateTime time, std::int32_t tick, const std::string& reason)
{
    m_halted = true;
    // A fresh exchange drops the terms and the timer mark of an earlier one.
    m_exchange = TermsExchange{};
    m_exchange.active = true;
    m_exchange.time = time;
    m_exchange.tick = tick;
    m_exchange.reason = reason;
    // After every step sent: a machine that hears it has every step it will get.
    SendToAll(new GNSynchronisationLostMessage(time, tick));
    m_exchange.timer = NetSocketWatcher::Get().StartTimer(m_termsTimeLimit, [this] {
        // The timer has fired, so the mark is cleared before FinishTermsExchange, which would
        // otherwise cancel it.
        m_exchange.timerSet = false;
        FinishTermsExchange();
    });
    m_exchange.timerSet = true;
}

void GNServer::OnDesyncTerms(GNDesyncTermsMessage& message)
{
    auto* connection = static_cast<NetServerConnection*>(message.GetConnection());
    const GNServerUser* user = GetUser(connection);
    // Besides being logged in, the sender must be one of the players, because the number of stored
    // terms is compared with the number of players below.
    if (!m_gameRunning || user == nullptr || user->GetState() != GNUser::kLoggedIn ||
        std::find(m_players.begin(), m_players.end(), user->GetId()) == m_players.end()) {
        RefusePeer(connection, "it sent checksum terms outside a running game");
        return;
    }
    if (!m_exchange.active) {
        // Terms that come after the wait ended are late, not wrong.
        if (!m_haltTold)
            RefusePeer(connection, "it sent checksum terms though no machines parted");
        return;
    }
    if (message.GetTime() != m_exchange.time || message.GetTick() != m_exchange.tick) {
        RefusePeer(connection, "it sent checksum terms of another tick than the one the machines parted at");
        return;
    }
    if (m_exchange.terms.contains(user->GetId())) {
        RefusePeer(connection, "it sent its checksum terms twice");
        return;
    }
    // Checked before storing, so FinishTermsExchange compares only lists that passed this test.
    if (!GameStateTermHistory::IsInOrder(message.GetTerms())) {
        RefusePeer(connection, "its checksum terms are not in order");
        return;
    }
    m_exchange.terms[user->GetId()] = message.GetTerms();
    // An empty list counts as an answer too. With two players the first answer makes the size 1
    // and the wait goes on; the second makes it 2 and ends it.
    if (m_exchange.terms.size() >= m_players.size())
        FinishTermsExchange();
}

void GNServer::FinishTermsExchange()
{
    // The last answer, the timer and a leaving player can each lead here. Whichever comes first
    // clears the active mark, and the others then do nothing.
    if (!m_exchange.active)
        return;
    m_exchange.active = false;
    if (m_exchange.timerSet) {
        NetSocketWatcher::Get().CancelTimer(m_exchange.timer);
        m_exchange.timerSet = false;
    }
    std::string detail = m_exchange.reason;
    // Two machines' terms, neither empty (a machine that no longer kept
    // that tick sends none): the first object whose terms differ.
    if (m_exchange.terms.size() == 2) {
        // The map is sorted by user ID, so first belongs to the player with the lower ID, whoever
        // answered sooner.
        const std::vector<GameStateTermHistory::Term>& first = m_exchange.terms.begin()->second;
        const std::vector<GameStateTermHistory::Term>& second = std::next(m_exchange.terms.begin())->second;
        std::size_t i = 0;
        std::size_t j = 0;
        if (!first.empty() && !second.empty() && GameStateTermHistory::FindFirstDifference(first, second, i, j)) {
            // One list may end before the other: with three terms in first and i at 3, the
            // differing term is taken from second at j.
            const GameStateTermHistory::Term& term = i < first.size() ? first[i] : second[j];
            detail += ": " + (m_termNamer ? m_termNamer(term) : DescribeTerm(term));
        }
    }
    m_exchange.terms.clear();
    Halt(kSyncLostText, detail);
}
