/*
 * Stands in for a network when one user plays alone, with 0 as the only user ID. SendAction turns
 * each action into a decoded copy and queues that copy, not the caller's object. Scenario options
 * live inside the game settings, so setting either one changes what both getters return.
 */
#include "net/GNSinglePlayerNetwork.h"

#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/NetDataErrorException.h"

GNSinglePlayerNetwork::GNSinglePlayerNetwork(bool savedGame)
{
    m_settings.networkGame = 0;
    m_settings.savedGame = savedGame ? 1 : 0;
}

bool GNSinglePlayerNetwork::IsSavedGame() const
{
    return m_settings.savedGame != 0;
}

bool GNSinglePlayerNetwork::IsMultiplayer() const
{
    return false;
}

std::int32_t GNSinglePlayerNetwork::GetLocalUserId() const
{
    return 0;
}

void GNSinglePlayerNetwork::GetUserIds(std::vector<std::int32_t>& ids) const
{
    // Appends to the caller's list without clearing it.
    ids.push_back(0);
}

void GNSinglePlayerNetwork::GetScenarioOptions(GNScenarioOptions& options) const
{
    options = m_settings.options;
}

void GNSinglePlayerNetwork::SetScenarioOptions(const GNScenarioOptions& options)
{
    m_settings.options = options;
}

void GNSinglePlayerNetwork::GetGameSettings(GNGameSettings& settings) const
{
    settings = m_settings;
}

void GNSinglePlayerNetwork::SendAction(GNAction& action)
{
    // Decoded like any received action, so a single-player game and a recording
    // apply exactly what a two-player game would.
    CPtr<NetMessage> copy = CopyMessage(action, GNMessageRoles::Actions());
    // A copy that did not decode to an action is refused before it reaches the queue.
    auto* copied = dynamic_cast<GNAction*>(copy.Get());
    if (copied == nullptr)
        throw NetDataErrorException();
    QueueAction(copied);
}

bool GNSinglePlayerNetwork::MayStartMinute()
{
    return true;
}

void GNSinglePlayerNetwork::SetGamePath(std::string path)
{
    m_gamePath = std::move(path);
    // Set by the call itself, so even an empty path counts as preset.
    m_pathPreset = true;
}

void GNSinglePlayerNetwork::SetGameSettings(const GNGameSettings& settings)
{
    m_settings = settings;
    // Settings from outside may carry another value, so the flag is cleared after each copy.
    m_settings.networkGame = 0;
}
