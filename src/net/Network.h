#pragma once

#include <memory>
#include <string>
#include <vector>

class NetClientRemoteConnection;
class NetServerListener;

// A transport the game can play over: its name and description, and its
// listeners and client connections. Every one joins the process's list of
// transports when it is made; the game makes its listeners and connections
// directly and does not look transports up there.
class Network
{
public:
    Network();
    virtual ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    virtual std::string GetName() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::unique_ptr<NetServerListener> CreateListener() const = 0;
    virtual std::unique_ptr<NetClientRemoteConnection> CreateClientConnection() const = 0;

    // The transports of the process, in the order they were made.
    static std::vector<Network*> GetNetworks();
};
