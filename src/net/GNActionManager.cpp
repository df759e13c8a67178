/*
 * Sorts messages by dynamic type: an action goes to OnAction and counts as handled.
 */
#include "net/GNActionManager.h"

#include "net/GNAction.h"

bool GNActionManager::Handle(NetMessage* message)
{
    if (auto* action = dynamic_cast<GNAction*>(message)) {
        OnAction(*action);
        return true;
    }
    return NetMessageHook::Handle(message);
}
