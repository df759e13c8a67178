/*
 * Runs the host's set-up: it keeps the offered game, admits users, gives each a command and starts
 * the game once all is ready. SetScenario raises m_serial with each offer, and acknowledgements
 * and side choices count only for the current serial. Users' messages come in through OnMessage,
 * change the user's settings or acknowledgement, and go back out as updates made by BuildUpdate.
 * The start needs both RequestStart and a true CanStart, in either order, so the steps that may
 * complete the conditions end with TryStart. Once m_started is set, acknowledgements and side
 * choices are ignored.
 */
#include "net/GNServerGameSetupManager.h"

#include "net/GNChangeCommandMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNClientRejectedMessage.h"
#include "net/GNDownloadOrDieMessage.h"
#include "net/GNGameSetupLockMessage.h"
#include "net/GNNetwork.h"
#include "net/GNPackVersion.h"
#include "net/GNScenarioAckMessage.h"
#include "net/GNScenarioDetailsMessage.h"
#include "net/GNServer.h"
#include "net/GNServerUser.h"
#include "net/GNTweakScenarioMessage.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/NetServerConnection.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstdio>

// The top 8 bits are the first number, the next 8 the second and the low 16 the third: 0x01020003
// gives "1.2.3". The longest result, "255.255.65535", fits the buffer easily.
std::string GNServerGameSetupManager::FormatVersion(std::uint32_t version)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u", version >> 24, (version >> 16) & 0xFFu, version & 0xFFFFu);
    return text;
}

std::string GNServerGameSetupManager::DescribeIncompatibleVersion(std::uint32_t clientVersion,
                                                                  std::uint32_t hostVersion)
{
    return "Your version of the game (" + FormatVersion(clientVersion) + ")" +
           " is incompatible with the version running on the host (" + FormatVersion(hostVersion) + ").";
}

void GNServerGameSetupManager::SetScenario(const std::filesystem::path& path, const std::filesystem::path& folder,
                                           bool savedGame, const GNScenarioDetails& details,
                                           const GNScenarioOptions& options,
                                           const std::vector<std::int32_t>& savedHumanCommands, FPDateTime startTime)
{
    // Built in a local before any member changes: when the file can't be read this throws, and the
    // earlier offer stays as it was.
    GNFileSpec spec;
    spec.SetFromPath(path, folder);
    m_path = path;
    m_savedGame = savedGame;
    m_fileSpec = spec;
    m_details = details;
    m_options = options;
    // Emptied for a new game, so that CanStart demands no particular commands; the other overload
    // passes the list in either case.
    m_savedHumanCommands = savedGame ? savedHumanCommands : std::vector<std::int32_t>{};
    m_startTime = startTime;
    m_chosen = true;
    // Makes every earlier acknowledgement out of date: a user who acknowledged serial 3 is not
    // ready for serial 4, even with an acknowledge state still at 2.
    ++m_serial;
    m_playerCommands.clear();
    // Takes the first command of each side and skips a side without commands, so the list can be
    // shorter than the list of sides, or empty.
    for (const GNSideDescription& side : m_details.sides) {
        if (side.commands.GetSize() > 0)
            m_playerCommands.push_back(side.commands[0].commandID);
    }
    // Sent after all the members are set, since BuildDetails reads them, and before the updates
    // below, which already carry the new serial.
    m_server.SendToAll(BuildDetails());
    for (NetServerConnection* connection : m_server.GetConnections()) {
        GNServerUser* user = GNServer::GetUser(connection);
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
            continue;
        // A user keeps its command if the new offer still has it and nobody else holds it;
        // otherwise it gets the first free one.
        AssignCommand(*user);
        m_server.SendToAll(BuildUpdate(*user));
    }
    TryStart();
}

void GNServerGameSetupManager::SetScenario(const ScenScenario& scenario, const std::filesystem::path& path,
                                           const std::filesystem::path& folder, bool savedGame)
{
    // A new game offers every command; a saved game those a person played.
    GNScenarioDetails details;
    details.ReadFromScenario(scenario, savedGame);
    GNScenarioOptions options;
    // A saved game goes on with the options stored in it, while a new game starts from those reset
    // for its scenario.
    if (savedGame)
        options.ReadFromScenario(scenario);
    else
        options.ResetForScenario(scenario);
    std::vector<std::int32_t> humans;
    for (CPodObjectIterator<ScenHumanPlayer> human(scenario.GetDatabase()); !human.AtEnd(); human.Next()) {
        const ScenHumanPlayer* player = human.Current();
        // A human player without a command adds nothing, as there would be no command for a user
        // to take.
        if (const ScenCommand* command = player != nullptr ? player->GetCommand() : nullptr)
            humans.push_back(command->GetObjectID());
    }
    SetScenario(path, folder, savedGame, details, options, humans, scenario.GetCurrentTime());
}

// The serial stays the same, so users need not acknowledge again and their sides are kept. A user
// who joins later gets the new options with BuildDetails.
void GNServerGameSetupManager::SetOptions(const GNScenarioOptions& options)
{
    m_options = options;
    m_server.SendToAll(new GNTweakScenarioMessage(options));
}

// Setting the same state again sends nothing. While locked, OnHello turns newcomers away and users
// can't change their settings, but acknowledgements still count, so a locked game can become ready
// and start.
void GNServerGameSetupManager::SetLock(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    m_server.SendToAll(new GNGameSetupLockMessage(locked));
}

void GNServerGameSetupManager::RequestStart()
{
    m_server.SendToAll(new GNDownloadOrDieMessage());
    // Stays set when the start isn't possible yet, so a later acknowledgement or choice of side
    // can start the game without another request.
    m_startRequested = true;
    TryStart();
}

// Appends to problems without clearing it, so the caller should pass an empty list. Go by the
// result and not by the list alone: a saved game's command that nobody holds gives false without
// adding a text.
bool GNServerGameSetupManager::CanStart(std::vector<std::string>& problems) const
{
    if (!m_chosen)
        problems.emplace_back(kNoScenarioText);
    std::int32_t users = 0;
    for (NetServerConnection* connection : m_server.GetConnections()) {
        const GNServerUser* user = GNServer::GetUser(connection);
        if (user == nullptr || user->GetState() == GNUser::kGone)
            continue;
        // A user still logging in counts as well, so with one such user beside the host's the list
        // says that not all have logged in, not that an opponent is awaited.
        ++users;
        if (user->GetState() != GNUser::kLoggedIn) {
            problems.emplace_back(kNotLoggedInText);
        } else if (m_chosen) {
            // State 2 alone is not enough, because it may belong to an earlier offer. A missing
            // file is reported before a missing side, so each user adds one problem at most.
            if (user->GetAcknowledgeState() != 2 || user->GetAcknowledgedSerial() != m_serial)
                problems.push_back(user->GetName() + " doesn't have this " +
                                   (m_savedGame ? "saved game." : "scenario."));
            else if (user->GetSettings().commandID == GNPlayerSettings::kNoCommand)
                problems.push_back(user->GetName() + " needs to choose a side.");
        }
    }
    if (users <= 1) {
        problems.emplace_back(kWaitingText);
        return false;
    }
    if (!m_chosen)
        return false;
    // Each command a person played in the saved game must be held by a logged-in user: with 10 and
    // 20 in the list and only 10 taken, the game can't start. For a new game the list is empty and
    // the loop does nothing.
    for (const std::int32_t command : m_savedHumanCommands) {
        bool held = false;
        for (NetServerConnection* connection : m_server.GetConnections()) {
            const GNServerUser* user = GNServer::GetUser(connection);
            held = held || (user != nullptr && user->GetState() == GNUser::kLoggedIn &&
                            user->GetSettings().commandID == command);
        }
        if (!held)
            return false;
    }
    return problems.empty();
}

// Can be called at any time: it does nothing before a request, after the start or while CanStart
// is false. The problems are dropped here, as only the result matters.
void GNServerGameSetupManager::TryStart()
{
    std::vector<std::string> problems;
    if (m_startRequested && !m_started && CanStart(problems))
        DoStart();
}

void GNServerGameSetupManager::DoStart()
{
    // Set before the start itself, so that a TryStart reached from the handler can't start the
    // game a second time.
    m_started = true;
    if (!m_savedGame)
        StoreOrdersDelay(m_options);
    // A handler replaces the server's own start entirely, so it must start the game itself, with
    // its own start time and seed.
    if (m_startHandler)
        m_startHandler();
    else
        m_server.StartServerGame(m_startTime, MakeRandomSeed());
}

bool GNServerGameSetupManager::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (GetClassID(*message)) {
    // Handled ahead of the m_started test, so a hello is still answered while the game runs;
    // OnHello decides whether its sender may join.
    case GNClientHelloMessage::kClassID:
        OnHello(*static_cast<GNClientHelloMessage*>(message));
        return true;
    case GNScenarioAckMessage::kClassID:
    case GNUpdatePlayerMessage::kClassID:
    case GNChangeCommandMessage::kClassID:
        // Once the game runs, who commands what is settled.
        if (m_started)
            return true;
        break;
    default:
        return false;
    }
    switch (GetClassID(*message)) {
    case GNScenarioAckMessage::kClassID:
        OnAcknowledge(*static_cast<GNScenarioAckMessage*>(message));
        return true;
    case GNUpdatePlayerMessage::kClassID:
        OnUpdatePlayer(*static_cast<GNUpdatePlayerMessage*>(message));
        return true;
    case GNChangeCommandMessage::kClassID:
        OnChangeCommand(*static_cast<GNChangeCommandMessage*>(message));
        return true;
    default:
        return false;
    }
}

void GNServerGameSetupManager::Reject(NetServerConnection* connection, const std::string& reason)
{
    // The reason goes out before the connection is dropped, so that the user can be told why.
    connection->Send(new GNClientRejectedMessage(reason));
    connection->LogClosing("rejected: " + reason);
    m_server.DropConnection(connection);
}

// The checks run from game to version, number of players and lock, and the first that fails gives
// the reason sent. A hello from a user who is no longer logging in is ignored, so a repeated one
// changes nothing.
void GNServerGameSetupManager::OnHello(GNClientHelloMessage& hello)
{
    auto* connection = static_cast<NetServerConnection*>(hello.GetConnection());
    GNServerUser* user = GNServer::GetUser(connection);
    if (user == nullptr || user->GetState() != GNUser::kLoggingIn)
        return;
    if (hello.GetMagic() != GNClientHelloMessage::kMagic) {
        Reject(connection, kNotSameGameText);
        return;
    }
    // Each side must be recent enough for the other. If the host were at 5 and accepted 3 or
    // later, a client at 6 that accepts only 6 or later would pass the first test but fail the
    // second, since 5 is below 6.
    if (hello.GetVersion() < kGNOldestNetworkVersion || kGNNetworkVersion < hello.GetOldestVersion()) {
        Reject(connection, DescribeIncompatibleVersion(hello.GetVersion(), kGNNetworkVersion));
        return;
    }
    // The sender is still logging in and isn't counted: with one user logged in it may join, with
    // two it is rejected.
    if (m_server.CountLoggedInUsers() > 1) {
        Reject(connection, kTooManyPlayersText);
        return;
    }
    if (m_locked) {
        Reject(connection, kLockedText);
        return;
    }
    if (!m_server.AcceptHello(hello))
        return;
    // The details go before any update, as in SetScenario, and the command is assigned before the
    // loop below so that the newcomer's update already carries it.
    if (m_chosen) {
        connection->Send(BuildDetails());
        AssignCommand(*user);
    }
    for (NetServerConnection* other : m_server.GetConnections()) {
        const GNServerUser* known = GNServer::GetUser(other);
        if (known == nullptr || known->GetState() == GNUser::kLoggingIn)
            continue;
        // Everyone must learn of the newcomer, but the updates of the others go to the newcomer
        // alone.
        if (known == user)
            m_server.SendToAll(BuildUpdate(*known));
        else
            connection->Send(BuildUpdate(*known));
    }
}

void GNServerGameSetupManager::OnAcknowledge(GNScenarioAckMessage& ack)
{
    auto* connection = static_cast<NetServerConnection*>(ack.GetConnection());
    GNServerUser* user = GNServer::GetUser(connection);
    // A serial above the current one was never offered, so such an acknowledgement is ignored.
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn || ack.GetSerial() > m_serial)
        return;
    user->SetAcknowledgedSerial(ack.GetSerial());
    // With m_serial at 4, an acknowledgement of 3 gives 0, one of 4 without the file gives 1 and
    // one of 4 with it gives 2, the only state CanStart accepts.
    user->SetAcknowledgeState(ack.GetSerial() != m_serial ? 0 : ack.HasFile() ? 2 : 1);
    m_server.SendToAll(BuildUpdate(*user));
    TryStart();
}

void GNServerGameSetupManager::OnUpdatePlayer(GNUpdatePlayerMessage& update)
{
    auto* connection = static_cast<NetServerConnection*>(update.GetConnection());
    GNServerUser* user = GNServer::GetUser(connection);
    // A user speaks for itself only.
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn || update.GetUserId() != user->GetId())
        return;
    // A command that is not offered gets the sender refused, while one that is offered but held by
    // another user only leaves the sender's side unchanged. kNoCommand is allowed and gives the
    // side up.
    const std::int32_t command = update.GetCommandId();
    if (command != GNPlayerSettings::kNoCommand &&
        std::find(m_playerCommands.begin(), m_playerCommands.end(), command) == m_playerCommands.end()) {
        m_server.RefusePeer(connection, "it chose command " + std::to_string(command) +
                                            ", which the scenario does not offer");
        return;
    }
    GNPlayerSettings& settings = user->GetSettings();
    bool changed = false;
    if (!m_locked && update.GetSerial() == m_serial && command != settings.commandID &&
        (command == GNPlayerSettings::kNoCommand || !IsHeldByOther(command, *user))) {
        settings.commandID = command;
        changed = true;
    }
    // These two settings don't depend on the offered scenario, so only the lock is tested and not
    // the serial.
    if (!m_locked &&
        (update.GetStaffSupport() != settings.staffSupport || update.GetSkillLevel() != settings.skillLevel)) {
        settings.staffSupport = update.GetStaffSupport();
        settings.skillLevel = update.GetSkillLevel();
        changed = true;
    }
    // When nothing changed, only the sender gets an answer. It carries the settings as the host
    // holds them, so a choice that was not taken is corrected there.
    if (changed)
        m_server.SendToAll(BuildUpdate(*user));
    else
        m_server.ReplyTo(&update, BuildUpdate(*user));
    TryStart();
}

// Moves the user to the next command in the list, going round at the end, and swaps with whoever
// holds it. With commands 10 and 20, a user on 10 whose opponent has 20 gets 20, and the opponent
// gets 10.
void GNServerGameSetupManager::OnChangeCommand(GNChangeCommandMessage& change)
{
    auto* connection = static_cast<NetServerConnection*>(change.GetConnection());
    GNServerUser* user = GNServer::GetUser(connection);
    // The test for an empty list is needed as well, since front() below requires at least one
    // command.
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn || change.GetUserId() != user->GetId() ||
        !m_chosen || m_locked || change.GetSerial() != m_serial || m_playerCommands.empty())
        return;
    GNPlayerSettings& settings = user->GetSettings();
    const auto current = std::find(m_playerCommands.begin(), m_playerCommands.end(), settings.commandID);
    const std::int32_t next = current == m_playerCommands.end() || current + 1 == m_playerCommands.end()
                                  ? m_playerCommands.front()
                                  : *(current + 1);
    GNServerUser* other = FindHolder(next, *user);
    // Done before this user's own command is overwritten, because the holder takes over the one
    // being given up.
    if (other != nullptr)
        other->GetSettings().commandID = settings.commandID;
    settings.commandID = next;
    m_server.SendToAll(BuildUpdate(*user));
    if (other != nullptr)
        m_server.SendToAll(BuildUpdate(*other));
    TryStart();
}

// Changes only the settings and sends nothing, so the caller has to send the update. A command
// that is still offered and free of other holders is kept.
void GNServerGameSetupManager::AssignCommand(GNServerUser& user)
{
    GNPlayerSettings& settings = user.GetSettings();
    if (!m_chosen) {
        settings.commandID = GNPlayerSettings::kNoCommand;
        return;
    }
    if (std::find(m_playerCommands.begin(), m_playerCommands.end(), settings.commandID) != m_playerCommands.end() &&
        !IsHeldByOther(settings.commandID, user))
        return;
    // Cleared first, so that a user who finds every command taken ends with none, which CanStart
    // reports as a side still to be chosen.
    settings.commandID = GNPlayerSettings::kNoCommand;
    for (const std::int32_t command : m_playerCommands) {
        if (!IsHeldByOther(command, user)) {
            settings.commandID = command;
            return;
        }
    }
}

bool GNServerGameSetupManager::IsHeldByOther(std::int32_t command, const GNServerUser& user) const
{
    return FindHolder(command, user) != nullptr;
}

// Only logged-in users count as holders, so the command of one who has gone is free again. The
// user in except is recognised by address, so it must be the server's own object and not a copy.
GNServerUser* GNServerGameSetupManager::FindHolder(std::int32_t command, const GNServerUser& except) const
{
    for (NetServerConnection* connection : m_server.GetConnections()) {
        GNServerUser* other = GNServer::GetUser(connection);
        if (other != nullptr && other != &except && other->GetState() == GNUser::kLoggedIn &&
            other->GetSettings().commandID == command)
            return other;
    }
    return nullptr;
}

// Makes a new message on each call, stamped with the current serial, the value that OnUpdatePlayer
// and OnChangeCommand compare a user's choice with.
GNUpdatePlayerMessage* GNServerGameSetupManager::BuildUpdate(const GNServerUser& user) const
{
    const GNPlayerSettings& settings = user.GetSettings();
    return new GNUpdatePlayerMessage(m_serial, user.GetId(), settings.commandID, settings.staffSupport,
                                     settings.skillLevel);
}

// Copies the offer as it stands now, including options changed since SetScenario. Callers use it
// only once a game is chosen.
NetMessage* GNServerGameSetupManager::BuildDetails() const
{
    auto* message = new GNScenarioDetailsMessage();
    message->fileSpec = m_fileSpec;
    message->savedGame = m_savedGame ? 1 : 0;
    message->serial = m_serial;
    message->details = m_details;
    message->options = m_options;
    return message;
}
