#include "net/GNMultiPlayerNetwork.h"

#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNDesyncTermsMessage.h"
#include "net/GNGameSettings.h"
#include "net/GNKeepAliveMessage.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNMinuteChecksumsMessage.h"
#include "net/GNPlayerAction.h"
#include "net/GNStartingNextMinuteMessage.h"
#include "net/NetClientConnection.h"

#include <memory>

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
    if (m_silenceWatch)
        m_silenceWatch->Stop();
    GNNetwork::Leave();
    // The simulation thread may be taking meanwhile: the queue ends, and a
    // waiter at tick 0 wakes.
    if (m_actionManager != nullptr)
        m_actionManager->Clear();
    GNClient::Leave();
}

void GNMultiPlayerNetwork::SendAction(GNAction& action)
{
    if (!IsConnected())
        return;
    CPtr<NetMessage> copy = CopyMessage(action, GNMessageRoles::Actions());
    Send(copy.Get());
}

void GNMultiPlayerNetwork::SetSpeed(std::int32_t speed)
{
    if (IsConnected())
        Send(new GNChangeGameSpeedMessage(GetLocalUserId(), speed));
}

bool GNMultiPlayerNetwork::MayStartMinute()
{
    return m_actionManager != nullptr && m_actionManager->WaitForStepMarker(kStepWaitMilliseconds);
}

void GNMultiPlayerNetwork::AfterTick()
{
    if (m_tickChecksumSource)
        m_minuteChecksums.push_back(m_tickChecksumSource());
}

void GNMultiPlayerNetwork::MinuteDone()
{
    std::vector<std::int32_t> checksums;
    checksums.swap(m_minuteChecksums);
    if (m_actionManager == nullptr)
        return;
    // However this ends, the minute has: a halted game may stop before the next.
    struct MinuteEnd
    {
        GNClientActionManager& manager;
        ~MinuteEnd() { manager.EndMinute(); }
    } minuteEnd{*m_actionManager};
    if (IsConnected()) {
        const MinuteState state = m_minuteStateSource ? m_minuteStateSource() : MinuteState{};
        Send(new GNStartingNextMinuteMessage(state.randomState, state.objectCount, state.eventCount, state.time));
        if (m_tickChecksumSource)
            Send(new GNMinuteChecksumsMessage(state.time, std::move(checksums)));
    }
    // The minute's step is used up with or without a connection: a machine
    // whose host has gone plays the steps it was given, each once, and the
    // actions that came with them.
    std::vector<CPtr<GNAction>> actions;
    m_actionManager->TakeActionsUntilStep(actions);
    for (const CPtr<GNAction>& action : actions) {
        // Read on the connection's thread, perhaps before this machine's game
        // was open: the player is found now, in the game that plays the
        // action, as on the machine that sent it.
        if (auto* playerAction = dynamic_cast<GNPlayerAction*>(action.Get()))
            playerAction->ResolvePlayerAgain();
        QueueAction(action.Get());
    }
}

void GNMultiPlayerNetwork::StartActionManager(GNClientActionManager::SpeedHandler speedHandler,
                                              GNClientActionManager::PasswordHandler passwordHandler)
{
    if (m_actionManager != nullptr)
        return;
    auto manager = std::make_unique<GNClientActionManager>();
    manager->SetSpeedHandler(std::move(speedHandler));
    manager->SetPasswordHandler(std::move(passwordHandler));
    manager->SetSyncLostHandler(
        [this](std::uint32_t minuteEnd, std::int32_t tick) { OnSynchronisationLost(minuteEnd, tick); });
    m_actionManager = manager.get();
    GetHookManager().AddHook(std::move(manager));
    // The host's own client speaks to its server in this process.
    if (IsSlave()) {
        m_silenceWatch = std::make_unique<NetSilenceWatch>(
            [this] {
                std::vector<NetConnection*> watched;
                if (NetClientConnection* connection = GetConnection())
                    watched.push_back(connection);
                return watched;
            },
            [] { return new GNKeepAliveMessage(); },
            [](NetConnection& connection, std::int64_t silent) {
                connection.LogClosing(NetSilenceWatch::DescribeSilence(silent));
                connection.CloseNow();
            });
        m_silenceWatch->Start(m_silenceLimit);
    }
}

void GNMultiPlayerNetwork::OnSynchronisationLost(std::uint32_t minuteEnd, std::int32_t tick)
{
    // The host says it once; a second word changes nothing.
    if (m_synchronisationLost)
        return;
    m_synchronisationLost = true;
    std::vector<GameStateTermHistory::Term> terms;
    if (!m_termsSource || !m_termsSource(minuteEnd, tick, terms))
        terms.clear();
    // Too many to send: the host names nothing rather than half a list.
    if (terms.size() > static_cast<std::size_t>(GNDesyncTermsMessage::kMaxTerms))
        terms.clear();
    if (IsConnected())
        Send(new GNDesyncTermsMessage(FPDateTime::FromMinutes(minuteEnd), tick, terms));
    if (m_syncLostHandler)
        m_syncLostHandler(minuteEnd, tick, terms);
}
