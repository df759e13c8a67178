#pragma once

// Test support of the game client and server: a host (the game server, with a
// listener on this machine, and its own client through the local pair) that
// joiners reach over TCP or locally, and an observer that keeps what a client
// tells.

#include "NetTransportTestSupport.h"

#include "foundation/FPObserver.h"
#include "net/GNClient.h"
#include "net/GNServer.h"
#include "net/GNServerUser.h"
#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"

#include <memory>
#include <string>
#include <vector>

// What one game client has told its observers.
class GNTestWatcher final : public FPObserver
{
public:
    explicit GNTestWatcher(GNClient& client) : m_client(client) { client.Attach(this); }
    ~GNTestWatcher() override { StopObserving(); }

    void Update(std::int32_t code, void* data) override
    {
        switch (code) {
        case GNClient::kChatNotification:
            chat.push_back(*static_cast<const GNClient::ChatLine*>(data));
            break;
        case GNClient::kUserUpdateNotification:
            updates.push_back(*static_cast<const GNClient::UserUpdate*>(data));
            break;
        case GNClient::kDisconnectedNotification:
            disconnects.push_back(*static_cast<const bool*>(data));
            break;
        default:
            break;
        }
    }

    // The logged-in users as "id name", in ID order.
    std::vector<std::string> LoggedIn() const
    {
        std::vector<std::string> users;
        for (std::int32_t id : m_client.GetUsers().GetIds()) {
            const GNUser& user = m_client.GetUsers().GetUser(id);
            if (user.GetState() == GNUser::kLoggedIn)
                users.push_back(std::to_string(id) + " " + user.GetName());
        }
        return users;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const GNClient::ChatLine& line : chat)
            lines.push_back(line.line);
        return lines;
    }

    std::vector<GNClient::ChatLine> chat;
    std::vector<GNClient::UserUpdate> updates;
    std::vector<bool> disconnects;

private:
    GNClient& m_client;
};

// The host: the game server listening on this machine and its own client
// "Anna" (user 0) through the local pair.
class GNTestHost
{
public:
    explicit GNTestHost(std::uint32_t helloTimeLimit = GNServer::kDefaultHelloTimeLimitMilliseconds)
    {
        server.SetHelloTimeLimit(helloTimeLimit);
        auto listener = std::make_unique<Win32TCPIPListener>();
        listener->SetPort(0);
        listener->SetAddress("127.0.0.1");
        m_listener = listener.get();
        server.AddListener(std::move(listener));
        client.SetPlayerName("Anna");
        client.ConnectLocal(server);
    }

    std::int32_t GetPort() const { return m_listener->GetBoundPort(); }

    // Connects the client over TCP under the name.
    void Join(GNClient& joiner, const std::string& name) const
    {
        joiner.SetPlayerName(name);
        auto* connection = new Win32TCPIPClientConnection();
        connection->SetAddress("127.0.0.1", GetPort());
        joiner.Connect(connection);
    }

    // The server's user of the ID, or null.
    GNServerUser* FindUser(std::int32_t id) const
    {
        for (NetServerConnection* connection : server.GetConnections())
            if (GNServerUser* user = GNServer::GetUser(connection); user != nullptr && user->GetId() == id)
                return user;
        return nullptr;
    }

    GNServer server;
    GNClient client;
    GNTestWatcher watcher{client};

private:
    Win32TCPIPListener* m_listener = nullptr;
};
