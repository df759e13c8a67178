/*
 * Follows the game set-up on a client, from the offered scenario to the start of play. OnMessage
 * sorts each message: details go to OnDetails, which finds the local file and answers the host,
 * and the start goes to OnStart, which needs the path OnDetails left in m_localPath. User, option
 * and lock messages only update state, most of it held by the client, and those about users and
 * options are passed on through Notify. A file's begin header adds a separate hook that does the
 * receiving. OnStart ends by removing this hook, whether or not the game started.
 */
#include "net/GNClientGameSetupManager.h"

#include "foundation/FPContentFolders.h"
#include "net/GNClient.h"
#include "net/GNFileHeaderMessage.h"
#include "net/GNFileReceive.h"
#include "net/GNGameSetupLockMessage.h"
#include "net/GNScenarioAckMessage.h"
#include "net/GNScenarioDetailsMessage.h"
#include "net/GNStartGameMessage.h"
#include "net/GNTweakScenarioMessage.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/GNDownloadOrDieMessage.h"

#include <memory>

GNClientGameSetupManager::GNClientGameSetupManager(GNClient& client, Folders folders)
    : m_client(client), m_folders(std::move(folders))
{
    m_client.SetSetupManager(this);
}

GNClientGameSetupManager::~GNClientGameSetupManager()
{
    // m_clientGone is tested first because m_client may already be destroyed, and even asking it
    // for its manager would then be invalid. The second test leaves a manager that has since taken
    // this one's place registered.
    if (!m_clientGone && m_client.GetSetupManager() == this)
        m_client.SetSetupManager(nullptr);
}

std::filesystem::path GNClientGameSetupManager::GetScenariosFolder() const
{
    return m_folders.scenarios.empty() ? FPContentFolders::GetContentRoot() : m_folders.scenarios;
}

std::filesystem::path GNClientGameSetupManager::GetSavedGamesFolder() const
{
    return m_folders.savedGames.empty() ? FPContentFolders::GetFolder("Saved Games") : m_folders.savedGames;
}

std::filesystem::path GNClientGameSetupManager::GetDownloadsFolder() const
{
    return m_folders.downloads.empty() ? FPContentFolders::GetUserDataRoot() / "Downloads" : m_folders.downloads;
}

bool GNClientGameSetupManager::OnMessage(NetMessage* message)
{
    if (message == nullptr || IsRemoved())
        return false;
    switch (GetClassID(*message)) {
    case GNScenarioDetailsMessage::kClassID:
        OnDetails(*static_cast<GNScenarioDetailsMessage*>(message));
        return true;
    case GNUpdatePlayerMessage::kClassID: {
        auto& update = *static_cast<GNUpdatePlayerMessage*>(message);
        GNUser* user = m_client.FindUserForUpdate(update.GetUserId());
        // An unknown user is reported, yet the message still counts as handled, so the answer is
        // true.
        if (user == nullptr) {
            m_client.ReportError(GNClient::kUnknownUserText);
            return true;
        }
        GNPlayerSettings& settings = user->GetSettings();
        settings.commandID = update.GetCommandId();
        settings.staffSupport = update.GetStaffSupport();
        settings.skillLevel = update.GetSkillLevel();
        m_client.Notify(GNClient::kPlayerUpdateNotification, &update);
        return true;
    }
    case GNGameSetupLockMessage::kClassID:
        m_locked = static_cast<GNGameSetupLockMessage*>(message)->IsLocked();
        return true;
    case GNDownloadOrDieMessage::kClassID:
        return true;
    case GNStartGameMessage::kClassID:
        OnStart(*static_cast<GNStartGameMessage*>(message));
        return true;
    case GNTweakScenarioMessage::kClassID: {
        GNScenarioOptions options = static_cast<GNTweakScenarioMessage*>(message)->GetOptions();
        m_client.GetGameSettings().options = options;
        m_client.Notify(GNClient::kScenarioOptionsNotification, &options);
        return true;
    }
    case GNFileHeaderMessage::kClassID: {
        const auto& header = *static_cast<GNFileHeaderMessage*>(message);
        // Only a begin header opens a transfer here; any other kind is consumed without effect.
        if (header.GetKind() != GNFileHeaderMessage::kBegin)
            return true;
        auto receive =
            std::make_unique<GNFileReceive>(message->GetConnection(), header.GetTransferId(), GetDownloadsFolder());
        std::string reason;
        if (!receive->Begin(header.GetFileName(), reason)) {
            m_client.ReportError("A file from the host was refused: " + reason);
            return true;
        }
        // The receiver is handed over only after Begin succeeds; on a refusal the unique_ptr
        // destroys it on return.
        m_client.GetHookManager().AddHook(std::move(receive));
        return true;
    }
    default:
        return false;
    }
}

void GNClientGameSetupManager::OnDetails(GNScenarioDetailsMessage& message)
{
    bool hasFile = false;
    // User 0 with a host path set takes that path as it is, without a search. Everyone else looks
    // the file up by its identity, in the folder that suits a saved game or a scenario.
    if (m_client.GetLocalUserId() == 0 && !m_hostPath.empty()) {
        hasFile = true;
        m_localPath = m_hostPath;
    } else {
        std::filesystem::path found;
        hasFile = message.fileSpec.Locate(message.savedGame != 0 ? GetSavedGamesFolder() : GetScenariosFolder(), found);
        // A failed search empties the path, so a file found for an earlier offer cannot be started
        // in place of this one.
        m_localPath = hasFile ? found : std::filesystem::path();
    }
    // The answer carries the offer's own serial, which ties it to this offer and not to an earlier
    // one.
    m_client.Send(new GNScenarioAckMessage(message.serial, hasFile));
    m_serial = message.serial;
    m_details = message.details;
    GNGameSettings& settings = m_client.GetGameSettings();
    settings.options = message.options;
    settings.savedGame = message.savedGame;
    DetailsNews news{&message, hasFile};
    m_client.Notify(GNClient::kScenarioDetailsNotification, &news);
    GNScenarioOptions options = message.options;
    m_client.Notify(GNClient::kScenarioOptionsNotification, &options);
}

void GNClientGameSetupManager::OnStart(GNStartGameMessage& message)
{
    m_client.Notify(GNClient::kGameStartingNotification, nullptr);
    GNGameSettings& settings = m_client.GetGameSettings();
    settings.randomSeed = message.GetSeed();
    // This machine's player first, then the others by user ID.
    settings.players.clear();
    const GNUserList& users = m_client.GetUsers();
    if (const GNUser* local = users.FindUser(m_client.GetLocalUserId()))
        settings.players.push_back(local->GetSettings());
    // With users 0, 1 and 2 logged in and 1 the local user, the list becomes 1, 0, 2. The others
    // count only when logged in; the local user is added whatever its state.
    for (const std::int32_t id : users.GetIds()) {
        const GNUser& user = users.GetUser(id);
        if (id != m_client.GetLocalUserId() && user.GetState() == GNUser::kLoggedIn)
            settings.players.push_back(user.GetSettings());
    }
    // Nothing here can start a game without the handler of whoever runs it.
    m_started = !m_localPath.empty() && m_startHandler && m_startHandler(m_localPath);
    // Reached with false when no local file was found, no handler is set, or the handler itself
    // refused; the first two skip the handler call.
    if (!m_started)
        m_client.ReportError("The game could not start on this machine.");
    Remove();
}
