#pragma once

#include "net/NetMessageHandler.h"
#include "net/NetReceivableClasses.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class NetClassRegistry;
class NetClientConnection;
class NetClientRemoteConnection;
class NetMessage;
class NetServer;

// The message layer's client: one connection to a server. Every message the
// connection delivers goes through the hooks and then OnMessage; a message
// nobody handles closes the connection. Interface thread only, apart from
// Send and IsConnected, which any thread may call: the simulation sends on
// the connection while the interface thread may be detaching it.
class NetClient : public NetMessageHandler
{
public:
    NetClient();
    // Shuts the connection, drops the queued events that name the client, then
    // the hooks go.
    ~NetClient() override;

    bool Handle(NetMessage* message) override;
    // The disconnect message: OnDisconnected. Anything else is not handled.
    bool OnMessage(NetMessage* message) override;
    // After a connection has been attached; the base does nothing.
    virtual void OnConnected();
    // The connection has ended: the base detaches it.
    virtual void OnDisconnected();
    // A failure on the connection: closed at once. The code does not matter.
    virtual void OnConnectionError(std::int32_t code);
    // Every message the connection delivers, its disconnect message included.
    virtual void OnConnectionMessage(NetMessage* message);

    bool IsConnected() const noexcept { return m_connection.load() != nullptr; }
    NetClientConnection* GetConnection() const noexcept { return m_connection.load(); }
    // Sends on the connection; nothing once the client has been detached from it.
    void Send(NetMessage* message);
    // Attaches the connection: its handler becomes this client and its data
    // version the connected one.
    void SetConnection(NetClientConnection* connection);
    // Connects to a server of this process through a local pair; the server
    // takes its half before OnConnected.
    void ConnectLocal(NetServer& server);
    // Connects a remote connection and attaches it. On failure the connection
    // is destroyed, the client stays unconnected and the Win32NetException
    // passes on.
    void Connect(NetClientRemoteConnection* connection);
    // Closes and forgets the connection.
    void Shutdown();

    // What this client takes from its server (nothing until set) and the
    // registry the messages are made from (the program's when null); given to
    // every connection attached afterwards.
    void SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry = nullptr);

private:
    NetReceivableClasses m_receivable;
    const NetClassRegistry* m_registry = nullptr;
    // The connection's disconnect event owns and destroys it, right after
    // this client has detached it. Changed on the interface thread only, under
    // the lock, which a sender holds for its whole send: a connection being
    // sent on is never destroyed under the sender.
    std::atomic<NetClientConnection*> m_connection{nullptr};
    std::mutex m_connectionLock;
};
