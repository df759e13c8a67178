#pragma once

#include "net/NetEvent.h"

class NetConnection;

// A writer has written everything queued before a close request: the
// connection may now close.
class NetConnectionTimeToDieEvent final : public NetEvent
{
public:
    explicit NetConnectionTimeToDieEvent(NetConnection& connection);

    // CloseNow of the connection.
    void Dispatch() override;
    bool RefersTo(const void* object) const override;

private:
    NetConnection& m_connection;
};
