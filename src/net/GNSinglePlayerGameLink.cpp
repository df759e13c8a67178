/*
 * Joins a game document and its run loop to a single-player network that the link owns. Player
 * actions wait in the network's queue until TakeNextAction takes them out, drops those of other
 * players and wraps the rest for recording. The network's settings hold the random seed, and the
 * same settings are written to a recording or replaced from one. Minute and tick calls are passed
 * straight to the network.
 */
#include "net/GNSinglePlayerGameLink.h"

#include "app/GameLog.h"
#include "net/GNAction.h"
#include "net/GNGameSettings.h"
#include "net/GNPlayerAction.h"
#include "net/NetClass.h"
#include "scenario/ScenHumanPlayer.h"

#include <string>

GNSinglePlayerGameLink::GNSinglePlayerGameLink(GameDocument& document, std::int32_t seed, bool savedGame)
    : m_document(document), m_context(document), m_network(savedGame)
{
    // Reading the settings first and changing only the seed keeps the saved-game flag that the
    // network's constructor set.
    GNGameSettings settings;
    m_network.GetGameSettings(settings);
    settings.randomSeed = seed;
    m_network.SetGameSettings(settings);
}

GNSinglePlayerGameLink::~GNSinglePlayerGameLink()
{
    m_network.Leave();
}

void GNSinglePlayerGameLink::Install()
{
    GameDocument::SetSinglePlayerOutletMaker([](GameDocument& document, std::int32_t seed, bool savedGame) {
        return std::unique_ptr<GameActionOutlet>(std::make_unique<GNSinglePlayerGameLink>(document, seed, savedGame));
    });
}

void GNSinglePlayerGameLink::SetSpeed(std::int32_t speed)
{
    m_network.SetSpeed(speed);
}

std::int32_t GNSinglePlayerGameLink::GetRandomSeed() const
{
    GNGameSettings settings;
    m_network.GetGameSettings(settings);
    return settings.randomSeed;
}

std::unique_ptr<GameRecordedAction> GNSinglePlayerGameLink::TakeNextAction()
{
    // Refused actions are skipped within the same call, so a null result means that the queue is
    // empty.
    while (CPtr<GNAction> action = m_network.TakeNextAction()) {
        // The one user of a single-player game plays the local player: an
        // action in any other player's name changes nothing and is not recorded.
        auto* playerAction = dynamic_cast<GNPlayerAction*>(action.Get());
        // An action that is not a GNPlayerAction passes without this test; a player action with no
        // player is refused.
        if (playerAction != nullptr &&
            (playerAction->GetPlayer() == nullptr || playerAction->GetPlayer() != static_cast<CPodPersistent*>(m_document.GetPlayer()))) {
            ++m_refusedActions;
            GetGameLog().WriteLine(std::string("Refused an action of another player: ") +
                                   action->GetClass().GetName());
            continue;
        }
        return MakeRecordedAction(std::move(action));
    }
    return nullptr;
}

bool GNSinglePlayerGameLink::MayStartNextMinute()
{
    return m_network.MayStartMinute();
}

void GNSinglePlayerGameLink::AfterTick()
{
    m_network.AfterTick();
}

void GNSinglePlayerGameLink::MinuteDone()
{
    m_network.MinuteDone();
}

void GNSinglePlayerGameLink::WriteGameSettings(std::vector<std::uint8_t>& bytes) const
{
    GNGameSettings settings;
    m_network.GetGameSettings(settings);
    WriteSettings(settings, bytes);
}

std::size_t GNSinglePlayerGameLink::ReadGameSettings(const std::uint8_t* data, std::size_t size)
{
    GNGameSettings settings;
    const std::size_t used = ReadSettings(data, size, settings);
    // Replaces the seed from the constructor too, so GetRandomSeed then gives the recording's
    // seed. The returned size is what ReadSettings reported as used.
    m_network.SetGameSettings(settings);
    return used;
}

std::unique_ptr<GameRecordedAction> GNSinglePlayerGameLink::ReadFramedAction(const std::uint8_t* data,
                                                                             std::size_t size) const
{
    return ReadRecordedAction(data, size);
}
