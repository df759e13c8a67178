#pragma once

#include <cstddef>
#include <list>
#include <memory>

class NetMessage;
class NetMessageHook;

// The ordered hooks of a handler, owned. A hook marked removed is destroyed
// when the next dispatch reaches it.
class NetMessageHookManager
{
public:
    NetMessageHookManager();
    // Destroys every hook still listed.
    ~NetMessageHookManager();
    NetMessageHookManager(const NetMessageHookManager&) = delete;
    NetMessageHookManager& operator=(const NetMessageHookManager&) = delete;

    // Appends the hook; owned from then on.
    void AddHook(std::unique_ptr<NetMessageHook> hook);
    // Offers the message to each hook not removed, front to back, until one
    // handles it; destroys each removed hook it passes. True when handled.
    bool Dispatch(NetMessage* message);
    std::size_t GetHookCount() const noexcept { return m_hooks.size(); }

private:
    std::list<std::unique_ptr<NetMessageHook>> m_hooks;
};
