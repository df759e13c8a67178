/*
 * Offers a message to the hooks and falls back to the virtual OnMessage when none of them handles
 * it.
 */
#include "net/NetMessageHandler.h"

NetMessageHandler::NetMessageHandler() = default;

NetMessageHandler::~NetMessageHandler() = default;

bool NetMessageHandler::Handle(NetMessage* message)
{
    if (m_hooks.Dispatch(message))
        return true;
    return OnMessage(message);
}

bool NetMessageHandler::OnMessage(NetMessage*)
{
    return false;
}
