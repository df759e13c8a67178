#include "net/GNSinglePlayerGameLink.h"

#include "app/GameLog.h"
#include "app/GamePlan.h"
#include "foundation/ByteBuffer.h"
#include "net/GNAction.h"
#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNPlan.h"
#include "net/GNPlayerAction.h"
#include "net/GNAcceptSurrenderAction.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNRequestStrikeAction.h"
#include "net/GNSendLocationAdjustedReportAction.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSendTargetOutOfRangeReportAction.h"
#include "net/NetClass.h"
#include "net/NetException.h"
#include "pod/CPodException.h"
#include "scenario/ScenHumanPlayer.h"

#include <string>

namespace
{
// A decoded action on its way through the run loop and the recording.
class GNSinglePlayerLinkRecordedAction final : public GameRecordedAction
{
public:
    explicit GNSinglePlayerLinkRecordedAction(CPtr<GNAction> action) : m_action(std::move(action)) {}

    void Apply() override { m_action->Apply(); }

    void WriteFramed(std::vector<std::uint8_t>& framed) const override
    {
        ByteBuffer buffer;
        WriteMessageToBuffer(buffer, *m_action);
        framed.insert(framed.end(), buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }

private:
    CPtr<GNAction> m_action;
};
} // namespace

GNSinglePlayerGameLink::GNSinglePlayerGameLink(GameDocument& document, std::int32_t seed, bool savedGame)
    : m_document(document), m_context(document), m_network(savedGame)
{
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

void GNSinglePlayerGameLink::SendOrders(CPodPersistent& player, const GamePlan& plan)
{
    GNSendOrdersAction action;
    action.SetPlayer(&player);
    auto copy = std::make_unique<GNPlan>();
    plan.CopyForSending(*copy);
    action.SetPlan(std::move(copy));
    m_network.SendAction(action);
}

void GNSinglePlayerGameLink::SendLocationAdjustedReport(CPodPersistent& player, std::int32_t forceID,
                                                        std::int32_t value)
{
    GNSendLocationAdjustedReportAction action;
    action.SetPlayer(&player);
    action.SetForceID(forceID);
    // The action carries the flag in one byte.
    action.SetFlag(value != 0 ? 1 : 0);
    m_network.SendAction(action);
}

void GNSinglePlayerGameLink::SendTargetOutOfRangeReport(CPodPersistent& player, std::int32_t forceID)
{
    GNSendTargetOutOfRangeReportAction action;
    action.SetPlayer(&player);
    action.SetForceID(forceID);
    m_network.SendAction(action);
}

void GNSinglePlayerGameLink::SendStrikeRequest(CPodPersistent& player, const FPPoint<std::int32_t>& target)
{
    GNRequestStrikeAction action;
    action.SetPlayer(&player);
    action.SetTarget(target);
    m_network.SendAction(action);
}

void GNSinglePlayerGameLink::SendStaffSupport(CPodPersistent& player, std::int32_t level)
{
    GNChangeStaffSupportAction action;
    action.SetPlayer(&player);
    action.SetLevel(level);
    m_network.SendAction(action);
}

void GNSinglePlayerGameLink::SendSurrender(CPodPersistent& player, bool accept)
{
    if (accept) {
        GNAcceptSurrenderAction action;
        action.SetPlayer(&player);
        m_network.SendAction(action);
    } else {
        GNOfferSurrenderAction action;
        action.SetPlayer(&player);
        m_network.SendAction(action);
    }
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

void GNSinglePlayerGameLink::SendAction(GNAction& action)
{
    m_network.SendAction(action);
}

std::unique_ptr<GameRecordedAction> GNSinglePlayerGameLink::TakeNextAction()
{
    while (CPtr<GNAction> action = m_network.TakeNextAction()) {
        // The one user of a single-player game plays the local player: an
        // action in any other player's name changes nothing and is not recorded.
        auto* playerAction = dynamic_cast<GNPlayerAction*>(action.Get());
        if (playerAction != nullptr &&
            (playerAction->GetPlayer() == nullptr || playerAction->GetPlayer() != static_cast<CPodPersistent*>(m_document.GetPlayer()))) {
            ++m_refusedActions;
            GetGameLog().WriteLine(std::string("Refused an action of another player: ") +
                                   action->GetClass().GetName());
            continue;
        }
        return std::make_unique<GNSinglePlayerLinkRecordedAction>(std::move(action));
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
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    settings.Serialize(archive);
    bytes.insert(bytes.end(), buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

std::size_t GNSinglePlayerGameLink::ReadGameSettings(const std::uint8_t* data, std::size_t size)
{
    ByteBuffer buffer;
    buffer.Append(data, size);
    GNGameSettings settings;
    try {
        GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
        settings.Serialize(archive);
    } catch (const NetException& error) {
        throw GameRecordingError(std::string("The game settings are damaged: ") + error.what());
    } catch (const CPodException& error) {
        throw GameRecordingError(std::string("The game settings are damaged: ") + error.what());
    }
    m_network.SetGameSettings(settings);
    return buffer.GetReadPosition();
}

std::unique_ptr<GameRecordedAction> GNSinglePlayerGameLink::ReadFramedAction(const std::uint8_t* data,
                                                                             std::size_t size) const
{
    ByteBuffer buffer;
    buffer.Append(data, size);
    CPtr<NetMessage> message;
    try {
        message = ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
    } catch (const NetException& error) {
        throw GameRecordingError(std::string("An action record is damaged: ") + error.what());
    } catch (const CPodException& error) {
        throw GameRecordingError(std::string("An action record is damaged: ") + error.what());
    }
    CPtr<GNAction> action(dynamic_cast<GNAction*>(message.Get()));
    if (!action)
        throw GameRecordingError("An action record holds no action");
    if (buffer.GetRemaining() != 0)
        throw GameRecordingError("An action record has bytes after its action");
    return std::make_unique<GNSinglePlayerLinkRecordedAction>(std::move(action));
}
