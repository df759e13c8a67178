/*
 * Builds the sets of message classes that each reader accepts and hands them out by const
 * reference. The helpers fill a set from class IDs; each accessor keeps its result in a
 * function-local static, built at the first call and shared by later ones. The nine actions go
 * into the action set, the client set and the running server's set, so a change in GNAddActions
 * reaches all three.
 */
#include "net/GNMessageRoles.h"

#include "net/GNMessageIds.h"

namespace
{
// Changes the set it is given and returns that same set, so callers can go on chaining or return
// it.
NetReceivableClasses& GNAddActions(NetReceivableClasses& classes)
{
    using namespace GNMessageId;
    return classes.Add(kGNChangeStaffSupportAction)
        .Add(kGNSendOrdersAction)
        .Add(kGNRequestStrikeAction)
        .Add(kGNOfferSurrenderAction)
        .Add(kGNAcceptSurrenderAction)
        .Add(kGNChangePreferencesAction)
        .Add(kGNSendLocationAdjustedReportAction)
        .Add(kGNSendTargetOutOfRangeReportAction)
        .Add(kGNSendObjectiveAchievedReportAction);
}

NetReceivableClasses GNMakeServerClasses(bool gameRunning)
{
    using namespace GNMessageId;
    NetReceivableClasses classes{kGNClientHelloMessage, kGNChatMessage,         kGNScenarioAckMessage,
                                 kGNUpdatePlayerMessage, kGNChangeCommandMessage, kGNNewPasswordMessage};
    // During set-up the actions and minute messages stay out of the set, so a server reading with
    // it refuses them.
    if (gameRunning) {
        classes.Add(kGNStartingNextMinuteMessage)
            .Add(kGNChangeGameSpeedMessage)
            .Add(kGNMinuteChecksumsMessage)
            .Add(kGNDesyncTermsMessage)
            .Add(kGNKeepAliveMessage);
        GNAddActions(classes);
    }
    return classes;
}

NetReceivableClasses GNMakeClientClasses()
{
    using namespace GNMessageId;
    NetReceivableClasses classes{kGNClientAcceptedMessage,  kGNClientRejectedMessage, kGNUserUpdateMessage,
                                 kGNChatMessage,            kGNScenarioDetailsMessage, kGNUpdatePlayerMessage,
                                 kGNGameSetupLockMessage,   kGNDownloadOrDieMessage,  kGNStartGameMessage,
                                 kGNTweakScenarioMessage,   kGNStepNextMinuteMessage, kGNChangeGameSpeedMessage,
                                 kGNNewPasswordMessage,     kGNFileHeaderMessage,     kGNFileChunkMessage,
                                 kGNSynchronisationLostMessage, kGNKeepAliveMessage,
                                 kGNGameplayOptionsMessage};
    // The helper returns a reference to the local set, but this function returns by value, so the
    // caller gets a copy that outlives it.
    return GNAddActions(classes);
}
} // namespace

namespace GNMessageRoles
{
const NetReceivableClasses& Actions()
{
    static const NetReceivableClasses classes = [] {
        NetReceivableClasses actions;
        return GNAddActions(actions);
    }();
    return classes;
}

const NetReceivableClasses& Server(bool gameRunning)
{
    // Both sets are built at the first call, whichever is asked for, and a reference to either
    // stays valid when the game starts running.
    static const NetReceivableClasses setup = GNMakeServerClasses(false);
    static const NetReceivableClasses running = GNMakeServerClasses(true);
    return gameRunning ? running : setup;
}

const NetReceivableClasses& Client()
{
    static const NetReceivableClasses classes = GNMakeClientClasses();
    return classes;
}
} // namespace GNMessageRoles
