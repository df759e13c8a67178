/*
 * Turns a local player's commands into network actions, and actions and settings into bytes for a
 * recording and back. Each Send method fills in an action on the stack, player first, and hands it
 * to the game network's SendAction. For recordings, GNGameLinkRecordedAction wraps an action so
 * that it can be applied or written out, and ReadRecordedAction rebuilds the same wrapper from
 * those bytes. Archive and network errors met while reading come out as GameRecordingError.
 */
#include "net/GNGameLink.h"

#include "app/GamePlan.h"
#include "foundation/ByteBuffer.h"
#include "net/GNAcceptSurrenderAction.h"
#include "net/GNAction.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNNetwork.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNPlan.h"
#include "net/GNRequestStrikeAction.h"
#include "net/GNSendLocationAdjustedReportAction.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSendTargetOutOfRangeReportAction.h"
#include "net/NetException.h"
#include "pod/CPodException.h"

#include <string>

namespace
{
// A decoded action on its way through the run loop and the recording.
class GNGameLinkRecordedAction final : public GameRecordedAction
{
public:
    explicit GNGameLinkRecordedAction(CPtr<GNAction> action) : m_action(std::move(action)) {}

    void Apply() override { m_action->Apply(); }

    // Appends to framed and leaves what is already there. The message framing written here is what
    // ReadRecordedAction expects.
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

void GNGameLink::SendOrders(CPodPersistent& player, const GamePlan& plan)
{
    // The caller holds the simulation's state lock: the plan's units are
    // read here, once, and the action carries only their bytes.
    GNSendOrdersAction action;
    action.SetPlayer(&player);
    GNPlan copy;
    // The plan is copied into a GNPlan first, because that is the form the action takes.
    plan.CopyForSending(copy);
    action.SetPlan(copy);
    GetGameNetwork().SendAction(action);
}

// Any nonzero value is sent as 1. Cutting the value down to a byte instead would turn 256 into 0.
void GNGameLink::SendLocationAdjustedReport(CPodPersistent& player, std::int32_t forceID, std::int32_t value)
{
    GNSendLocationAdjustedReportAction action;
    action.SetPlayer(&player);
    action.SetForceID(forceID);
    // The action carries the flag in one byte.
    action.SetFlag(value != 0 ? 1 : 0);
    GetGameNetwork().SendAction(action);
}

void GNGameLink::SendTargetOutOfRangeReport(CPodPersistent& player, std::int32_t forceID)
{
    GNSendTargetOutOfRangeReportAction action;
    action.SetPlayer(&player);
    action.SetForceID(forceID);
    GetGameNetwork().SendAction(action);
}

void GNGameLink::SendStrikeRequest(CPodPersistent& player, const FPPoint<std::int32_t>& target)
{
    GNRequestStrikeAction action;
    action.SetPlayer(&player);
    action.SetTarget(target);
    GetGameNetwork().SendAction(action);
}

void GNGameLink::SendStaffSupport(CPodPersistent& player, std::int32_t level)
{
    GNChangeStaffSupportAction action;
    action.SetPlayer(&player);
    action.SetLevel(level);
    GetGameNetwork().SendAction(action);
}

// Offering and accepting are separate action classes, not one class with a flag, so each branch
// builds and sends its own.
void GNGameLink::SendSurrender(CPodPersistent& player, bool accept)
{
    if (accept) {
        GNAcceptSurrenderAction action;
        action.SetPlayer(&player);
        GetGameNetwork().SendAction(action);
    } else {
        GNOfferSurrenderAction action;
        action.SetPlayer(&player);
        GetGameNetwork().SendAction(action);
    }
}

// For actions the caller has already filled in; nothing is added here, not even the player.
void GNGameLink::SendAction(GNAction& action)
{
    GetGameNetwork().SendAction(action);
}

std::unique_ptr<GameRecordedAction> GNGameLink::MakeRecordedAction(CPtr<GNAction> action)
{
    return std::make_unique<GNGameLinkRecordedAction>(std::move(action));
}

// The data must hold exactly one action. Damaged bytes, a message of another kind and leftover
// bytes all end in GameRecordingError.
std::unique_ptr<GameRecordedAction> GNGameLink::ReadRecordedAction(const std::uint8_t* data, std::size_t size)
{
    ByteBuffer buffer;
    buffer.Append(data, size);
    CPtr<NetMessage> message;
    // Reading can fail in the network layer or in the archive layer, so both exception types are
    // caught and turned into the one that recording code handles.
    try {
        message = ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
    } catch (const NetException& error) {
        throw GameRecordingError(std::string("An action record is damaged: ") + error.what());
    } catch (const CPodException& error) {
        throw GameRecordingError(std::string("An action record is damaged: ") + error.what());
    }
    // The cast gives null when the message is readable but is not an action.
    CPtr<GNAction> action(dynamic_cast<GNAction*>(message.Get()));
    if (!action)
        throw GameRecordingError("An action record holds no action");
    // A 40-byte record whose action takes 36 bytes leaves 4 unread and is refused.
    if (buffer.GetRemaining() != 0)
        throw GameRecordingError("An action record has bytes after its action");
    return MakeRecordedAction(std::move(action));
}

void GNGameLink::WriteSettings(const GNGameSettings& settings, std::vector<std::uint8_t>& bytes)
{
    // Serialize serves both directions and so is not const; the copy leaves the caller's settings
    // untouched.
    GNGameSettings copy = settings;
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    copy.Serialize(archive);
    bytes.insert(bytes.end(), buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// Returns how many bytes the settings took, so the caller can go on from there: of 100 bytes
// given, settings of 60 return 60. Unlike in ReadRecordedAction, bytes left over are no error.
std::size_t GNGameLink::ReadSettings(const std::uint8_t* data, std::size_t size, GNGameSettings& settings)
{
    ByteBuffer buffer;
    buffer.Append(data, size);
    try {
        GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
        // Reads straight into the caller's object, so after an exception it may be partly
        // overwritten.
        settings.Serialize(archive);
    } catch (const NetException& error) {
        throw GameRecordingError(std::string("The game settings are damaged: ") + error.what());
    } catch (const CPodException& error) {
        throw GameRecordingError(std::string("The game settings are damaged: ") + error.what());
    }
    return buffer.GetReadPosition();
}
