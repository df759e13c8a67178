#pragma once

#include <cstdint>

// Class IDs of the messages of the game layer. They are the wire format of the
// two-player protocol and of game recordings: fixed here once.
namespace GNMessageId
{
inline constexpr std::int32_t kGNMessage = 1;
inline constexpr std::int32_t kGNClientHelloMessage = 10;
inline constexpr std::int32_t kGNClientAcceptedMessage = 11;
inline constexpr std::int32_t kGNClientRejectedMessage = 12;
inline constexpr std::int32_t kGNUserUpdateMessage = 13;
inline constexpr std::int32_t kGNChatMessage = 25;
inline constexpr std::int32_t kGNScenarioDetailsMessage = 30;
inline constexpr std::int32_t kGNScenarioAckMessage = 31;
inline constexpr std::int32_t kGNUpdatePlayerMessage = 32;
inline constexpr std::int32_t kGNGameSetupLockMessage = 33;
inline constexpr std::int32_t kGNDownloadOrDieMessage = 34;
inline constexpr std::int32_t kGNStartGameMessage = 35;
inline constexpr std::int32_t kGNTweakScenarioMessage = 36;
inline constexpr std::int32_t kGNChangeCommandMessage = 37;
inline constexpr std::int32_t kGNFileRequestMessage = 40;
inline constexpr std::int32_t kGNFileTransferMessage = 41;
inline constexpr std::int32_t kGNFileHeaderMessage = 42;
inline constexpr std::int32_t kGNFileChunkMessage = 43;
inline constexpr std::int32_t kGNFileAckMessage = 44;
inline constexpr std::int32_t kGNFileCancelMessage = 45;
inline constexpr std::int32_t kGNStepNextMinuteMessage = 50;
inline constexpr std::int32_t kGNStartingNextMinuteMessage = 51;
inline constexpr std::int32_t kGNChangeGameSpeedMessage = 52;
inline constexpr std::int32_t kGNNewPasswordMessage = 53;
// The game's own: the checksum of every tick of a minute, beside its report.
inline constexpr std::int32_t kGNMinuteChecksumsMessage = 54;
// The game's own: a machine's checksum terms at the tick where the machines
// parted, and the host telling every machine where they parted.
inline constexpr std::int32_t kGNDesyncTermsMessage = 55;
inline constexpr std::int32_t kGNSynchronisationLostMessage = 56;
// The game's own: a quiet machine is still there.
inline constexpr std::int32_t kGNKeepAliveMessage = 57;
// The game's own: the host's gameplay options, before the game starts.
inline constexpr std::int32_t kGNGameplayOptionsMessage = 58;
inline constexpr std::int32_t kGNAction = 100;
inline constexpr std::int32_t kGNPlayerAction = 101;
inline constexpr std::int32_t kGNChangeStaffSupportAction = 102;
inline constexpr std::int32_t kGNSendOrdersAction = 104;
inline constexpr std::int32_t kGNRequestStrikeAction = 105;
inline constexpr std::int32_t kGNOfferSurrenderAction = 106;
inline constexpr std::int32_t kGNAcceptSurrenderAction = 107;
inline constexpr std::int32_t kGNChangePreferencesAction = 108;
inline constexpr std::int32_t kGNSendLocationAdjustedReportAction = 120;
inline constexpr std::int32_t kGNSendTargetOutOfRangeReportAction = 121;
inline constexpr std::int32_t kGNSendObjectiveAchievedReportAction = 122;
} // namespace GNMessageId
