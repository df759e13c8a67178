#pragma once

class NetServer;

// What accepts new connections for a server.
class NetServerListener
{
public:
    NetServerListener();
    virtual ~NetServerListener();
    NetServerListener(const NetServerListener&) = delete;
    NetServerListener& operator=(const NetServerListener&) = delete;

    // Asks the player for the listener's settings; true when confirmed.
    virtual bool Configure() = 0;
    // Starts accepting for the server; throws Win32NetException.
    virtual void Listen(NetServer& server) = 0;
    virtual void Close() = 0;

    // The server accepted connections go to; null before Listen. Not owned.
    NetServer* GetServer() const noexcept { return m_server; }

protected:
    void SetServer(NetServer* server) noexcept { m_server = server; }

private:
    NetServer* m_server = nullptr;
};
