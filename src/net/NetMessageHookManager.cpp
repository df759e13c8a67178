/*
 * Keeps the owned hooks in a list and offers them a message front to back until one handles it.
 */
#include "net/NetMessageHookManager.h"

#include "net/NetMessageHook.h"

NetMessageHookManager::NetMessageHookManager() = default;

NetMessageHookManager::~NetMessageHookManager() = default;

void NetMessageHookManager::AddHook(std::unique_ptr<NetMessageHook> hook)
{
    if (hook)
        m_hooks.push_back(std::move(hook));
}

bool NetMessageHookManager::Dispatch(NetMessage* message)
{
    for (auto it = m_hooks.begin(); it != m_hooks.end();) {
        bool handled = false;
        if (!(*it)->IsRemoved())
            handled = (*it)->Handle(message);
        // Asked again after Handle, since a hook may call Remove on itself while handling; erase
        // destroys it and gives the next one.
        if ((*it)->IsRemoved())
            it = m_hooks.erase(it);
        else
            ++it;
        if (handled)
            return true;
    }
    return false;
}
