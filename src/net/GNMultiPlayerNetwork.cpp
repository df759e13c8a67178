#include "net/GNMultiPlayerNetwork.h"

#include "net/GNGameSettings.h"

bool GNMultiPlayerNetwork::IsSavedGame() const
{
    return false;
}

bool GNMultiPlayerNetwork::IsMultiplayer() const
{
    return true;
}

std::int32_t GNMultiPlayerNetwork::GetLocalUserId() const
{
    return GNClient::GetLocalUserId();
}

void GNMultiPlayerNetwork::GetUserIds(std::vector<std::int32_t>& ids) const
{
    for (std::int32_t id : GetUsers().GetIds())
        ids.push_back(id);
}

void GNMultiPlayerNetwork::GetScenarioOptions(GNScenarioOptions& options) const
{
    options = GNClient::GetGameSettings().options;
}

void GNMultiPlayerNetwork::SetScenarioOptions(const GNScenarioOptions&) {}

void GNMultiPlayerNetwork::GetGameSettings(GNGameSettings& settings) const
{
    settings = GNClient::GetGameSettings();
}

void GNMultiPlayerNetwork::Leave()
{
    GNNetwork::Leave();
    GNClient::Leave();
}

void GNMultiPlayerNetwork::SendAction(GNAction&) {}

bool GNMultiPlayerNetwork::MayStartMinute()
{
    return false;
}
