#pragma once

#include "net/NetMessageHandler.h"

// A handler installed in another handler's hook manager, which sees the
// messages before its owner; it may have hooks of its own. It ends itself by
// Remove: its manager destroys it at the next dispatch that reaches it.
class NetMessageHook : public NetMessageHandler
{
public:
    NetMessageHook();
    ~NetMessageHook() override;

    void Remove() noexcept { m_removed = true; }
    bool IsRemoved() const noexcept { return m_removed; }

private:
    bool m_removed = false;
};
