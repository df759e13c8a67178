#pragma once

// The server's record of one connected client; the game server derives its
// own. Belongs to its server connection and is destroyed with it.
class NetUser
{
public:
    NetUser() = default;
    virtual ~NetUser();
    NetUser(const NetUser&) = delete;
    NetUser& operator=(const NetUser&) = delete;
};
