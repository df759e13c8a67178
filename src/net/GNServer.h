#pragma once

#include "net/NetServer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>

class GNChatMessage;
class GNClientHelloMessage;
class GNServerUser;

// The game server of a two-player game, on the host: it numbers its users from
// 0 (the host's own client), accepts their hellos, tells every logged-in user
// who comes and goes, and relays chat.
//
// A peer must say hello within the hello time limit, and at most
// kMaxPendingUsers peers may wait to do so; beyond either the peer's
// connection is closed with a line in the game log.
class GNServer : public NetServer
{
public:
    class NoSuchUserException : public std::out_of_range
    {
    public:
        explicit NoSuchUserException(std::int32_t id);
    };

    static constexpr std::uint32_t kDefaultHelloTimeLimitMilliseconds = 10000;
    static constexpr std::size_t kMaxPendingUsers = 8;

    GNServer();
    ~GNServer() override;

    // Hello (10) and chat (25); the rest as the message layer's server.
    bool OnMessage(NetMessage* message) override;
    // The message layer's handling; an accepted user is announced to all.
    bool OnUserJoined(NetServerConnection* connection) override;
    // The user is gone (state 2), announced to all, then forgotten.
    void OnUserLeft(NetServerConnection* connection) override;
    // A GNServerUser with the next user ID.
    std::unique_ptr<NetUser> CreateUser() override;

    // Sends the message to every logged-in user (state 1), the sender too.
    void SendToAll(NetMessage* message);
    // Sends the message on the connection the received one came from.
    void ReplyTo(NetMessage* received, NetMessage* message);
    std::int32_t CountLoggedInUsers() const;
    // Throws NoSuchUserException.
    NetServerConnection* FindConnection(std::int32_t userId) const;
    // Tells every logged-in user the connection's user's ID, state and name.
    void BroadcastUserUpdate(NetServerConnection* connection);

    void SetHelloTimeLimit(std::uint32_t milliseconds) noexcept { m_helloTimeLimit = milliseconds; }
    std::uint32_t GetHelloTimeLimit() const noexcept { return m_helloTimeLimit; }

    static GNServerUser* GetUser(const NetServerConnection* connection);

private:
    void OnHello(GNClientHelloMessage& hello);
    void OnChat(GNChatMessage& chat);
    void OnHelloTimeUp(NetServerConnection* connection);
    void CancelHelloTimer(NetServerConnection* connection);
    std::size_t CountPendingUsers() const;

    std::int32_t m_nextUserId = 0;
    std::uint32_t m_helloTimeLimit = kDefaultHelloTimeLimitMilliseconds;
    // The time limit of each connection that has not yet said hello.
    std::map<NetServerConnection*, std::uint64_t> m_helloTimers;
};
