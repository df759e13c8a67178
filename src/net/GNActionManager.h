#pragma once

#include "net/NetMessageHook.h"

class GNAction;

// A hook that takes every player action out of the normal path of messages
// and gives it to OnAction; other messages go on to its own hooks and then
// to OnMessage.
class GNActionManager : public NetMessageHook
{
public:
    bool Handle(NetMessage* message) override;

protected:
    virtual void OnAction(GNAction& action) = 0;
};
