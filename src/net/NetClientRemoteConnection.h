#pragma once

#include "net/NetClientConnection.h"

// A client connection to a server on another machine, through a transport
// that must be configured and connected first.
class NetClientRemoteConnection : public NetClientConnection
{
public:
    // Asks the player for the server's address; true when confirmed.
    virtual bool Configure() = 0;
    // Connects; throws Win32NetException when it cannot.
    virtual void Connect() = 0;
};
