#pragma once

#include "net/NetMessageHandler.h"
#include "net/NetReceivableClasses.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetClassRegistry;
class NetMessage;
class NetServerConnection;
class NetServerListener;
class NetUser;

// The message layer's server: the connections of its clients, one user each,
// and the listeners that accept new ones. Every message from a client goes
// through the hooks and then OnMessage; a message nobody handles closes that
// client's connection once what is queued for it has been sent. Interface
// thread only.
class NetServer : public NetMessageHandler
{
public:
    NetServer();
    // Closes and destroys the listeners, asks every connection to close after
    // sending what is queued, forgets them (their disconnect events destroy
    // them later) and drops any accepted peer still waiting in the queue.
    ~NetServer() override;

    bool Handle(NetMessage* message) override;
    // The disconnect message: OnUserLeft. Anything else is not handled.
    bool OnMessage(NetMessage* message) override;
    // Closes the connection once its queued messages have been sent.
    virtual void DropConnection(NetServerConnection* connection);
    // A new connection: its user is made (CreateUser) and it joins the list;
    // false, with the connection closed at once, when refused.
    virtual bool OnUserJoined(NetServerConnection* connection);
    // A connection has ended: it is forgotten.
    virtual void OnUserLeft(NetServerConnection* connection);
    // A failure on a connection: it is dropped. The code does not matter.
    virtual void OnConnectionError(std::int32_t code, NetServerConnection* connection);
    // Every message a connection delivers, its disconnect message included.
    virtual void OnConnectionMessage(NetMessage* message);
    // The user of a new connection; null refuses it.
    virtual std::unique_ptr<NetUser> CreateUser();

    // Takes the listener and makes it listen for this server; on failure the
    // listener is destroyed and the Win32NetException passes on.
    void AddListener(std::unique_ptr<NetServerListener> listener);
    // Closes and destroys the listener.
    void RemoveListener(NetServerListener* listener);
    // Forgets the connection and clears its server.
    void RemoveConnection(NetServerConnection* connection);

    const std::vector<NetServerConnection*>& GetConnections() const noexcept { return m_connections; }
    const std::vector<std::unique_ptr<NetServerListener>>& GetListeners() const noexcept { return m_listeners; }

    // What the server takes from its clients (nothing until set) and the
    // registry the messages are made from (the program's when null); given to
    // every connection it accepts afterwards.
    void SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry = nullptr);

private:
    std::vector<NetServerConnection*> m_connections;
    std::vector<std::unique_ptr<NetServerListener>> m_listeners;
    NetReceivableClasses m_receivable;
    const NetClassRegistry* m_registry = nullptr;
};
