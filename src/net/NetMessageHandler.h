#pragma once

#include "net/NetMessageHookManager.h"

class NetMessage;

// Something that handles messages: every message is first offered to its
// hooks, in order, and only then to its own OnMessage.
class NetMessageHandler
{
public:
    NetMessageHandler();
    virtual ~NetMessageHandler();
    NetMessageHandler(const NetMessageHandler&) = delete;
    NetMessageHandler& operator=(const NetMessageHandler&) = delete;

    // The hooks first; then OnMessage. True when handled.
    virtual bool Handle(NetMessage* message);
    // The handler's own handling; the base handles nothing.
    virtual bool OnMessage(NetMessage* message);

    NetMessageHookManager& GetHookManager() noexcept { return m_hooks; }

private:
    NetMessageHookManager m_hooks;
};
